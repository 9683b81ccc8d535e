#pragma once

// Two float lanes, left and right, for the portable ("3DNow!") builds of the
// reverb loops.
struct FloatPair {
  float l, r;
};
inline FloatPair operator+(FloatPair a, FloatPair b) { return FloatPair{a.l + b.l, a.r + b.r}; }
inline FloatPair operator*(FloatPair a, FloatPair b) { return FloatPair{a.l * b.l, a.r * b.r}; }
