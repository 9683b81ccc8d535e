#pragma once
#include <cstdint>

// The temperaments of the scale-tune panel: offsets in cents of the 12
// degrees of the scale counted from the key (degree 0 is the key's own note).
constexpr int kTemperamentCount = 8;
constexpr int kScaleDegrees = 12;

extern const int16_t kTemperamentTable[kTemperamentCount][kScaleDegrees];
extern const char* const kTemperamentNames[kTemperamentCount];

// The scale-tune offsets of notes C to B for temperament t on key k, moved so
// that A keeps offset 0 and clamped to -63..+63. False (nothing written) for a
// temperament outside 0..7 or a key outside 0..11.
bool ComputeTemperament(int32_t temperament, int32_t key, int32_t out[kScaleDegrees]);
