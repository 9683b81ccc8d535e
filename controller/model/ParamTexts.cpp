/*
 * Formats parameter values as display text, with one function per group that switches on the
 * parameter number. A value goes through a printf format, through a table of texts that it
 * indexes, or through a piecewise scale that turns it into milliseconds or hertz. The text is
 * written by Print, which returns the length that fitted. A number or value without a text gives
 * -1 before Print is reached, so the buffer then keeps its old content.
 */
#include "controller/model/ParamTexts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Serves part parameter 17, chorus parameter 11 and, through DampingWithBypass, reverb 6 and
// chorus 19, so a changed entry shows in all four.
constexpr const char* kMidFrequencyTexts[17] = {" 200", " 250", " 315", " 400", " 500", " 630",
                                                 " 800", "1000", "1250", "1600", "2000", "2500",
                                                 "3150", "4000", "5000", "6300", "8000"};
constexpr const char* kMidQTexts[5] = {"0.5", "1.0", "2.0", "4.0", "8.0"};
// Bypass is an ordinary entry here, index 20, so FromTable is enough and no special case is
// needed.
constexpr const char* kReverbHighCutTexts[21] = {"  160", "  200", "  250", "  320", "  400", "  500", "  640",
                                                  "  800", " 1000", " 1250", " 1600", " 2000", " 2500", " 3200",
                                                  " 4000", " 5000", " 6400", " 8000", "10000", "12500", "BYP."};
constexpr const char* kReverbLowDampTexts[20] = {"  50", "  64", "  80", " 100", " 125", " 160", " 200",
                                                 " 250", " 320", " 400", " 500", " 640", " 800", "1000",
                                                 "1250", "1600", "2000", "2500", "3200", "4000"};
constexpr const char* kReverbHighDampTexts[8] = {" 4000", " 5000", " 6400", " 8000",
                                                 "10000", "12500", "16000", "20000"};
// Must equal the size of kMidFrequencyTexts, because DampingWithBypass checks its index against
// this count and not against the table.
constexpr int32_t kMidFrequencyCount = 17;
constexpr int32_t kBypassIndex = 17;  // the damping table with bypass: the 17 frequencies, then "BYP."

// The attribute lets the compiler check the arguments against the format: parameter 3 is the
// format and 4 the first value.
int32_t Print(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// vsnprintf returns the length the full text would need, so the result is cut to what fits:
// "10000" in a buffer of 4 bytes is stored as "100" and gives 3.
int32_t Print(char* buffer, size_t size, const char* format, ...) {
  if (buffer == nullptr || size == 0) return -1;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (n < 0) return -1;
  return std::min(n, static_cast<int>(size) - 1);
}

int32_t Plain(int32_t value, char* buffer, size_t size) { return Print(buffer, size, "%3d", value); }

// Offsets: 0 shows without a sign, in the width of the signed form.
int32_t Signed(int32_t value, char* buffer, size_t size) {
  // A nonzero value shows its sign: 5 gives " +5" and -12 gives "-12".
  return value == 0 ? Print(buffer, size, " %3d", 0) : Print(buffer, size, "%+3d", value);
}

// Negative is left: -12 gives "L12". The centre text is itself a format and must take exactly one
// int, because parts show the middle as " 0" and rhythm keys as "0".
int32_t Pan(int32_t value, char* buffer, size_t size, const char* centre) {
  if (value < 0) return Print(buffer, size, "L%d", -value);
  if (value > 0) return Print(buffer, size, "R%d", value);
  return Print(buffer, size, centre, 0);
}

template <size_t N>
int32_t FromTable(const char* const (&table)[N], int32_t value, char* buffer, size_t size) {
  // The lower bound needs its own test, as the values are signed and would otherwise index before
  // the table.
  if (value < 0 || value >= static_cast<int32_t>(N)) return -1;
  return Print(buffer, size, "%s", table[value]);
}

// 0 to 16 index the frequencies and 17 is bypass. Bypass comes first because the range check would
// refuse it.
int32_t DampingWithBypass(int32_t value, char* buffer, size_t size) {
  if (value == kBypassIndex) return Print(buffer, size, "%s", "BYP.");
  if (value < 0 || value >= kMidFrequencyCount) return -1;
  return Print(buffer, size, "%s", kMidFrequencyTexts[value]);
}

// Part asks this before its own switch, so a number accepted here does not reach a case there.
bool IsSignedPartParam(uint32_t number) {
  switch (number) {
    case 11: case 12: case 13: case 15: case 16: case 19: case 32: case 33: case 34: case 36: return true;
    default: return (number >= 20 && number <= 27) || (number >= 45 && number <= 49);
  }
}

// Three straight pieces: 0 to 99 run from 0.05 to 5.00 in steps of 0.05, 100 to 119 from 5.10 to
// 7.00 in steps of 0.1, and 120 to 127 from 7.50 to 11.00 in steps of 0.5. For example, 110 gives
// 11 * 0.1 + 5, shown as "6.10".
int32_t ChorusRate(int32_t v, char* buffer, size_t size) {
  if (v < 0 || v >= 128) return -1;
  float hz = 0.0f;
  if (v < 100) {
    hz = static_cast<float>(v + 1) * 0.05f;
  } else if (v < 120) {
    hz = static_cast<float>(v - 99) * 0.1f + 5.0f;
  } else {
    hz = static_cast<float>(v - 119) * 0.5f + 7.0f;
  }
  return Print(buffer, size, "%2.2f", static_cast<double>(hz));
}

}  // namespace

namespace ParamTexts {

int32_t System(uint32_t number, int32_t value, char* buffer, size_t size) {
  switch (number) {
    case 0: case 3: case 4: case 5: return Plain(value, buffer, size);
    // The value counts tenths: 4400 shows as "440.0".
    case 1: return Print(buffer, size, "%3.1f", static_cast<double>(static_cast<float>(value) * 0.1f));
    // Zero has its own format because %+3d would print it as " +0".
    case 2: return value == 0 ? Print(buffer, size, "%3d", 0) : Print(buffer, size, "%+3d", value);
    default: return -1;
  }
}

int32_t Part(uint32_t number, int32_t value, char* buffer, size_t size) {
  if (IsSignedPartParam(number)) return Signed(value, buffer, size);
  switch (number) {
    // Counted from 0 but shown from 1: 0 gives "01".
    case 1: return Print(buffer, size, "%02d", value + 1);
    case 2: case 3: case 4: case 5: return Print(buffer, size, "%03d", value);
    case 7: case 9: case 10: case 29: case 31: case 35: case 37: return Plain(value, buffer, size);
    case 8: return Pan(value, buffer, size, " %d");
    case 17: return FromTable(kMidFrequencyTexts, value, buffer, size);
    case 18: return FromTable(kMidQTexts, value, buffer, size);
    case 30: return Print(buffer, size, "%s", value < 1 ? "POLY" : "MONO");
    default: return -1;
  }
}

int32_t RhythmKey(uint32_t number, int32_t value, char* buffer, size_t size) {
  switch (number) {
    case 1: case 5: case 6: return Plain(value, buffer, size);
    case 2: return Pan(value, buffer, size, "%d");
    case 3: case 4: return Signed(value, buffer, size);
    default: return -1;
  }
}

int32_t ScaleTune(int32_t value, char* buffer, size_t size) { return Signed(value, buffer, size); }

// The steps widen with the value: 0 to 49 give 0.0 to 4.9 by 0.1, 50 to 59 give 5.0 to 9.5 by 0.5,
// 60 to 99 give 10.0 to 49.0 by 1, and 100 to 124 give 50.0 to 98.0 by 2.
int32_t PreDelay(int32_t v, char* buffer, size_t size) {
  if (v < 0 || v > 125) return -1;
  // The last piece would also reach 100 here, but its format would print "100.0", wider than the
  // other texts.
  if (v == 125) return Print(buffer, size, "%s", "100");
  float ms = 0.0f;
  if (v < 50) {
    ms = static_cast<float>(v) * 0.1f;
  } else if (v < 60) {
    ms = static_cast<float>(v - 50) * 0.5f + 5.0f;
  } else if (v < 100) {
    ms = static_cast<float>(v - 60) + 10.0f;
  } else {
    ms = static_cast<float>(2 * v - 200) + 50.0f;
  }
  return Print(buffer, size, "%3.1f", static_cast<double>(ms));
}

int32_t Reverb(uint32_t number, int32_t value, char* buffer, size_t size) {
  switch (number) {
    case 1: case 5: case 7: case 9: case 10: case 12: case 13: return Plain(value, buffer, size);
    case 6: return DampingWithBypass(value, buffer, size);
    case 8: return PreDelay(value, buffer, size);
    case 11: return FromTable(kReverbHighCutTexts, value, buffer, size);
    case 14: return FromTable(kReverbLowDampTexts, value, buffer, size);
    case 15: case 17: return Signed(value, buffer, size);
    case 16: return FromTable(kReverbHighDampTexts, value, buffer, size);
    default: return -1;
  }
}

int32_t Chorus(uint32_t number, int32_t value, char* buffer, size_t size) {
  switch (number) {
    case 1: case 2: case 7: case 9: case 15: case 16: case 17: return Plain(value, buffer, size);
    case 5: return PreDelay(value, buffer, size);
    case 6: return ChorusRate(value, buffer, size);
    // Shown at twice the stored value: 90 gives "180".
    case 8: return Plain(2 * value, buffer, size);
    case 11: return FromTable(kMidFrequencyTexts, value, buffer, size);
    case 12: case 13: case 14: return Print(buffer, size, "%4d", value);
    case 18: {
      // 49 is the middle: 0 shows as -98, 49 as 0 and 98 as +98.
      const int32_t percent = 2 * value - 98;
      return percent == 0 ? Print(buffer, size, "%3d", 0) : Print(buffer, size, "%+3d", percent);
    }
    case 19: return DampingWithBypass(value, buffer, size);
    default: return -1;
  }
}

// The simple groups hold no values: their parameters show 0.
int32_t SimpleReverb(uint32_t number, char* buffer, size_t size) {
  return number == 1 ? Plain(0, buffer, size) : -1;
}

// Number 0 of this group shows no text.
int32_t SimpleChorus(uint32_t number, char* buffer, size_t size) {
  return number >= 1 && number <= 3 ? Plain(0, buffer, size) : -1;
}

}  // namespace ParamTexts
