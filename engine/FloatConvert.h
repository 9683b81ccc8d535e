#pragma once
#include <cmath>
#include <cstdint>

// Float-to-integer conversions of the modulators. Every one goes through a
// 64-bit integer and is bounded, so very short periods, zero times and
// out-of-range values give defined results instead of undefined casts.

// trunc(x) limited to 0..2^32-1 (NaN and negative values give 0).
inline uint32_t TruncToU32(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(static_cast<uint64_t>(x));
}

// trunc(x) limited to 0..2^63-1, for sums that are checked against a bound.
inline uint64_t TruncToU64(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 9.2233720368547758e18) return 0x7FFFFFFFFFFFFFFFull;
  return static_cast<uint64_t>(x);
}

// trunc(x) limited to the range of a signed 32-bit integer (NaN gives 0).
inline int32_t TruncToI32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(static_cast<int64_t>(x));
}

// Nearest integer, limited to the range of a signed 32-bit integer.
inline int32_t RoundToI32(double x) { return TruncToI32(std::round(x)); }
