/*
 * Turns parameter numbers and values into short display strings. Each public routine picks a
 * format by parameter number and hands the value to a small helper, and the text ends up in Print,
 * which writes the caller's buffer and returns the stored length. A result of -1 means that no
 * text was made: the number has no case, a table index or curve input is out of range, or the
 * buffer is null or empty. The routines keep no state, so calls may come in any order.
 */
#include "controller/model/ParamTexts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "common/ParamCatalogue.h"

namespace {

// Indexed directly by the parameter value, so the order of the entries matters. The leading blanks
// are part of the text and pad the entries to four characters. The part's mid frequency, the
// chorus cutoff and the damping texts share this table, so a changed entry shows in all three.
constexpr const char* kMidFrequencyTexts[17] = {" 200", " 250", " 315", " 400", " 500", " 630", " 800", "1000", "1250",
                                                "1600", "2000", "2500", "3150", "4000", "5000", "6300", "8000"};
constexpr const char* kMidQTexts[5] = {"0.5", "1.0", "2.0", "4.0", "8.0"};
// Here the bypass text is an ordinary last entry, index 20, so FromTable handles it without a
// special case.
constexpr const char* kReverbHighCutTexts[21] = {"  160", "  200", "  250", "  320", "  400", "  500", "  640",
                                                 "  800", " 1000", " 1250", " 1600", " 2000", " 2500", " 3200",
                                                 " 4000", " 5000", " 6400", " 8000", "10000", "12500", "BYP."};
constexpr const char* kReverbLowDampTexts[20] = {"  50", "  64", "  80", " 100", " 125", " 160", " 200",
                                                 " 250", " 320", " 400", " 500", " 640", " 800", "1000",
                                                 "1250", "1600", "2000", "2500", "3200", "4000"};
constexpr const char* kReverbHighDampTexts[8] = {" 4000", " 5000", " 6400", " 8000",
                                                 "10000", "12500", "16000", "20000"};
// Must equal the length of kMidFrequencyTexts: DampingWithBypass checks its index against this
// count, not against the array.
constexpr int32_t kMidFrequencyCount = 17;
constexpr int32_t kBypassIndex = 17;  // the damping table with bypass: the 17 frequencies, then "BYP."

// The attribute lets the compiler check the arguments from the fourth on against the format
// string.
int32_t Print(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

int32_t Print(char* buffer, size_t size, const char* format, ...) {
  if (buffer == nullptr || size == 0) return -1;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (n < 0) return -1;
  // vsnprintf returns the length the full text would need, even when it cuts the text. The clamp
  // reports what was stored: "10000" in a buffer of 4 gives n = 5, stores "100" and returns 3.
  return std::min(n, static_cast<int>(size) - 1);
}

int32_t Plain(int32_t value, char* buffer, size_t size) { return Print(buffer, size, "%3d", value); }

// Offsets: 0 shows without a sign, in the width of the signed form.
int32_t Signed(int32_t value, char* buffer, size_t size) {
  return value == 0 ? Print(buffer, size, " %3d", 0) : Print(buffer, size, "%+3d", value);
}

// The side letter replaces the sign, so -12 gives "L12" and 12 gives "R12". The centre argument is
// itself a format and must take exactly one int, which is passed as 0.
int32_t PanText(int32_t value, char* buffer, size_t size, const char* centre) {
  if (value < 0) return Print(buffer, size, "L%d", -value);
  if (value > 0) return Print(buffer, size, "R%d", value);
  return Print(buffer, size, centre, 0);
}

// N is deduced from the array, so the bound follows the table's length. With the five Q texts, 4
// gives "8.0" and 5 gives -1.
template <size_t N>
int32_t FromTable(const char* const (&table)[N], int32_t value, char* buffer, size_t size) {
  if (value < 0 || value >= static_cast<int32_t>(N)) return -1;
  return Print(buffer, size, "%s", table[value]);
}

int32_t DampingWithBypass(int32_t value, char* buffer, size_t size) {
  // Tested before the range check, which would refuse 17: 16 gives "8000", 17 "BYP." and 18 gives
  // -1.
  if (value == kBypassIndex) return Print(buffer, size, "%s", "BYP.");
  if (value < 0 || value >= kMidFrequencyCount) return -1;
  return Print(buffer, size, "%s", kMidFrequencyTexts[value]);
}

// Part asks this before its own switch, so a number listed here never reaches a case there.
bool IsSignedPartParam(uint32_t number) {
  using namespace PartParam;
  switch (number) {
    case FilterCutoff:
    case FilterResonance:
    case Character:
    case LowGain:
    case MidGain:
    case HighGain:
    case EnvAttack:
    case EnvDecay:
    case EnvRelease:
    case VibratoRate:
    case VibratoDepth:
    case VibratoDelay:
    case CoarseTuning:
    case FineTuning:
    case ModRate:
    case TremoloDepth:
    case TremoloRate:
    case VelDynamicsSens:
    case VelSwitchSens:
    case VelAttackSens:
    case RandModRate:
    case RandModDepth:
    case PanKeyfollow: return true;
    default: return false;
  }
}

int32_t ChorusRate(int32_t v, char* buffer, size_t size) {
  if (v < 0 || v >= 128) return -1;
  float hz = 0.0f;
  // Three straight pieces with growing steps that meet without a jump: 0 gives 0.05, 99 gives
  // 5.00, 100 gives 5.10, 119 gives 7.00, 120 gives 7.50 and 127 gives 11.00.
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
  using namespace SystemParam;
  switch (number) {
    case MasterVolume:
    case PolyphonyLimit:
    case VoicesInUse:
    case PeakVoices: return Plain(value, buffer, size);
    // The value counts tenths: 4400 shows as "440.0".
    case MasterTuning: return Print(buffer, size, "%3.1f", static_cast<double>(static_cast<float>(value) * 0.1f));
    // Zero has its own format because "%+3d" would print it as "+0".
    case MasterKeyShift: return value == 0 ? Print(buffer, size, "%3d", 0) : Print(buffer, size, "%+3d", value);
    default: return -1;
  }
}

int32_t Part(uint32_t number, int32_t value, char* buffer, size_t size) {
  using namespace PartParam;
  if (IsSignedPartParam(number)) return Signed(value, buffer, size);
  switch (number) {
    // Stored from 0 but shown from 1: 0 gives "01" and 15 gives "16".
    case ReceiveChannel: return Print(buffer, size, "%02d", value + 1);
    case BankSelectMsb:
    case BankSelectLsb:
    case Program:
    // Printed as given: CPartParamAccess::Get has already added 1 to this value, and adding it
    // here would count it twice.
    case ProgramShown: return Print(buffer, size, "%03d", value);
    case Volume:
    case ChorusSend:
    case ReverbSend:
    case PortamentoTime:
    case ModDepth:
    case BendRange:
    case VelCurve: return Plain(value, buffer, size);
    // The centre shows as " 0" here, but as "0" for a rhythm key.
    case Pan: return PanText(value, buffer, size, " %d");
    case MidFrequency: return FromTable(kMidFrequencyTexts, value, buffer, size);
    case MidQ: return FromTable(kMidQTexts, value, buffer, size);
    case SoloSwitch: return Print(buffer, size, "%s", value < 1 ? "POLY" : "MONO");
    default: return -1;
  }
}

int32_t RhythmKey(uint32_t number, int32_t value, char* buffer, size_t size) {
  using namespace RhythmKeyParam;
  switch (number) {
    case InstLevel:
    case InstRevSend:
    case InstChoSend: return Plain(value, buffer, size);
    case InstPan: return PanText(value, buffer, size, "%d");
    case InstCoarseTune:
    case InstFineTune: return Signed(value, buffer, size);
    default: return -1;
  }
}

int32_t ScaleTune(int32_t value, char* buffer, size_t size) { return Signed(value, buffer, size); }

int32_t PreDelay(int32_t v, char* buffer, size_t size) {
  if (v < 0 || v > 125) return -1;
  // The top value is a fixed text without a decimal; the last piece of the curve would print
  // "100.0".
  if (v == 125) return Print(buffer, size, "%s", "100");
  float ms = 0.0f;
  // Steps of 0.1, 0.5, 1 and 2 ms, joined without a jump: 49 gives 4.9, 50 gives 5.0, 60 gives
  // 10.0, 100 gives 50.0 and 124 gives 98.0.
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
  using namespace ReverbParam;
  switch (number) {
    case Level:
    case Type1Time:
    case Type1DelayFeedback:
    case Time:
    case Size:
    case Density:
    case Diffusion: return Plain(value, buffer, size);
    case Type1Damping: return DampingWithBypass(value, buffer, size);
    case PreDly: return PreDelay(value, buffer, size);
    case HighCut: return FromTable(kReverbHighCutTexts, value, buffer, size);
    case LfDampFreq: return FromTable(kReverbLowDampTexts, value, buffer, size);
    case LfDampGain:
    case HfDampGain: return Signed(value, buffer, size);
    case HfDampFreq: return FromTable(kReverbHighDampTexts, value, buffer, size);
    default: return -1;
  }
}

int32_t Chorus(uint32_t number, int32_t value, char* buffer, size_t size) {
  using namespace ChorusParam;
  switch (number) {
    case ReverbSendLevel:
    case Level:
    case Depth:
    case Feedback:
    case DelayLevelLeft:
    case DelayLevelCenter:
    case DelayLevelRight: return Plain(value, buffer, size);
    case PreDly: return PreDelay(value, buffer, size);
    case Rate: return ChorusRate(value, buffer, size);
    // One step of the value is two in the text: 90 shows as "180".
    case Phase: return Plain(2 * value, buffer, size);
    case CutoffFreq: return FromTable(kMidFrequencyTexts, value, buffer, size);
    case DelayTimeLeft:
    case DelayTimeCenter:
    case DelayTimeRight: return Print(buffer, size, "%4d", value);
    case DelayFeedback: {
      // Steps of 2 centred on 49: 0 gives -98, 49 gives 0 and 50 gives +2.
      const int32_t percent = 2 * value - 98;
      return percent == 0 ? Print(buffer, size, "%3d", 0) : Print(buffer, size, "%+3d", percent);
    }
    case DelayHfDamp: return DampingWithBypass(value, buffer, size);
    default: return -1;
  }
}

// The simple groups hold no values: their parameters but the type show 0.
int32_t SimpleReverb(uint32_t number, char* buffer, size_t size) {
  // Takes no value, so the text is the same on every call; any other number, the type included,
  // gives -1.
  return number == SimpleReverbParam::Time ? Plain(0, buffer, size) : -1;
}

int32_t SimpleChorus(uint32_t number, char* buffer, size_t size) {
  using namespace SimpleChorusParam;
  switch (number) {
    case Rate:
    case Depth:
    case Feedback: return Plain(0, buffer, size);
    default: return -1;
  }
}

}  // namespace ParamTexts
