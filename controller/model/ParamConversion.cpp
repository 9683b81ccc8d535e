/*
 * Converts parameter values to and from host floats and MIDI controller values by looking up a
 * small rule and running its formula. FindRule picks a group function, which returns a pair: one
 * rule for the host, one for the controller. ConvertParamHostValue passes its half to ToHost or
 * FromHost, and ConvertParamCcValue passes the other to ToController or FromController. Those four
 * hold the arithmetic in matching pairs, so a formula changed in one direction must change in the
 * other too. The conversions keep no state between calls.
 */
#include "controller/model/ParamConversion.h"

#include <algorithm>
#include <cmath>

#include "common/ParamCatalogue.h"

namespace {

// The kinds without a helper of their own carry their constants inside ToHost and FromHost; the
// linear, centred, switch and steps kinds serve many parameters.
enum class HostKind : uint8_t {
  kNone,
  kLinear,
  kCentred,
  kSwitch,
  kSteps,
  kMasterTune,
  kEqGain,
  kChorusType,
  kDelayTime,
  kDampGain,
  kDelayFeedback,
};

// Bounded and clamped differ in what happens outside the range: bounded refuses the controller
// value, clamped pulls it to the nearest end.
enum class CcKind : uint8_t {
  kNone,
  kIdentity,
  kCentred,
  kSwitch,
  kBounded,
  kClamped,
  kMasterTune,
  kStereo,
  kToneStep,
  kDelayTime,
  kDelayFeedback,
};

// Steps: N, base, lo, hi. Centred: lo, hi.
struct HostRule {
  HostKind kind = HostKind::kNone;
  // n is the divisor of the host span and base the value at 0.0. lo and hi limit only the way back
  // from the host; ToHost does not look at them.
  int32_t n = 0, base = 0, lo = 0, hi = 0;
};

// Centred: lo, hi. Bounded: lo, hi, offset. Clamped: hi.
struct CcRule {
  CcKind kind = CcKind::kNone;
  // For a bounded rule lo and hi are controller values, tested before offset is added; for a
  // centred rule they are parameter values, applied after 64 is subtracted.
  int32_t lo = 0, hi = 0, offset = 0;
};

// The halves are independent, and either may be kNone: tone steps have no host rule, the simple
// effect groups no controller rule.
struct Rule {
  HostRule host;
  CcRule cc;
};

constexpr HostRule HLinear() { return {HostKind::kLinear}; }
constexpr HostRule HCentred(int32_t lo, int32_t hi) { return {HostKind::kCentred, 0, 0, lo, hi}; }
constexpr HostRule HSwitch() { return {HostKind::kSwitch}; }
// With n equal to the number of values, the highest value sits below 1.0 and the clamp catches the
// top: for 17 values from 0, 16 gives 16/17, and 1.0 gives 17, cut to 16. With n one less than
// that number, as in PanKeyfollow, the highest value sits exactly at 1.0.
constexpr HostRule HSteps(int32_t n, int32_t base, int32_t lo, int32_t hi) {
  return {HostKind::kSteps, n, base, lo, hi};
}
// Stereo off (1) and on (2) at the two halves of the host's span.
constexpr HostRule HStereo() { return HSteps(1, 1, 1, 2); }
constexpr HostRule H(HostKind kind) { return {kind}; }
constexpr HostRule HNone() { return {}; }

constexpr CcRule CIdentity() { return {CcKind::kIdentity}; }
constexpr CcRule CCentred(int32_t lo, int32_t hi) { return {CcKind::kCentred, lo, hi}; }
constexpr CcRule CSwitch() { return {CcKind::kSwitch}; }
constexpr CcRule CBounded(int32_t lo, int32_t hi, int32_t offset) { return {CcKind::kBounded, lo, hi, offset}; }
constexpr CcRule CClamped(int32_t hi) { return {CcKind::kClamped, 0, hi}; }
constexpr CcRule C(CcKind kind) { return {kind}; }
constexpr CcRule CNone() { return {}; }

// A number without a case gets an empty rule, which both conversions report as unknown. This holds
// for the other group functions as well.
Rule SystemRule(uint32_t n) {
  using namespace SystemParam;
  switch (n) {
    case MasterVolume: return {HLinear(), CIdentity()};
    case MasterTuning: return {H(HostKind::kMasterTune), C(CcKind::kMasterTune)};
    case MasterKeyShift: return {HCentred(-36, 36), CCentred(-36, 36)};
    case ScaleTuningSwitch: return {HSwitch(), CSwitch()};
    default: return {};
  }
}

Rule PartRule(uint32_t n) {
  using namespace PartParam;
  switch (n) {
    case Volume:
    case ChorusSend:
    case ReverbSend:
    case PortamentoTime:
    case ModDepth: return {HLinear(), CIdentity()};
    // The host's whole span reaches the setters' -63..63: 0.0 gives -63, not a refused -64.
    case Pan:
    case FilterCutoff:
    case FilterResonance:
    case EnvAttack:
    case EnvDecay:
    case EnvRelease:
    case VibratoRate:
    case VibratoDepth:
    case VibratoDelay:
    case ModRate:
    case TremoloDepth:
    case TremoloRate:
    case VelDynamicsSens: return {HCentred(-63, 63), CCentred(-63, 63)};
    case Character: return {HCentred(-36, 36), CCentred(-36, 36)};
    case EqSwitch:
    case PortamentoSw:
    case SoloSwitch: return {HSwitch(), CSwitch()};
    case LowGain:
    case MidGain:
    case HighGain: return {H(HostKind::kEqGain), CCentred(-12, 12)};
    case MidFrequency: return {HSteps(17, 0, 0, 16), CBounded(0, 16, 0)};
    case MidQ: return {HSteps(5, 0, 0, 4), CBounded(0, 4, 0)};
    case CoarseTuning: return {HCentred(-48, 48), CCentred(-48, 48)};
    case FineTuning: return {HCentred(-50, 50), CCentred(-50, 50)};
    // Controller values above 24 still act here, as 24, while the bounded parameters nearby ignore
    // values beyond their range.
    case BendRange: return {HSteps(25, 0, 0, 24), CClamped(24)};
    // Controller 0..4 stands for -2..2, so 3 gives 1 and 5 is refused.
    case VelCurve: return {HSteps(5, -2, -2, 2), CBounded(0, 4, -2)};
    case SoloRetrigger: return {HSwitch(), CSwitch()};
    case VelSwitchSens:
    case VelAttackSens:
    case RandModRate:
    case RandModDepth: return {HCentred(-63, 63), CCentred(-63, 63)};
    // Only controller values 54..74 move this one; the centred clamp holds -10 below them and 10
    // above.
    case PanKeyfollow: return {HSteps(20, -10, -10, 10), CCentred(-10, 10)};
    case Stereo: return {HStereo(), C(CcKind::kStereo)};
    // A step acts on every value written, so the host cannot hold one.
    case ToneInc:
    case ToneDec: return {HNone(), C(CcKind::kToneStep)};
    default: return {};
  }
}

Rule RhythmKeyRule(uint32_t n) {
  using namespace RhythmKeyParam;
  switch (n) {
    case InstLevel:
    case InstRevSend:
    case InstChoSend: return {HLinear(), CIdentity()};
    // The host reaches -64, but controller 0 stops at -63, so the two ranges differ on purpose of
    // their separate limits.
    case InstPan: return {HCentred(-64, 63), CCentred(-63, 63)};
    case InstCoarseTune: return {HCentred(-48, 48), CCentred(-48, 48)};
    case InstFineTune: return {HCentred(-50, 50), CCentred(-50, 50)};
    case InstStereo: return {HStereo(), C(CcKind::kStereo)};
    default: return {};
  }
}

Rule ScaleTuneRule(uint32_t n) {
  // The parameter number is the note index itself, so one range check replaces a switch.
  if (n >= ScaleTuneParam::kNoteCount) return {};
  return {HCentred(-63, 63), CCentred(-63, 63)};
}

Rule ReverbRule(uint32_t n) {
  using namespace ReverbParam;
  switch (n) {
    case Switch: return {HSwitch(), CSwitch()};
    case Level:
    case Type1Time:
    case Type1DelayFeedback:
    case Time:
    case Density:
    case Diffusion: return {HLinear(), CIdentity()};
    // The controller counts from 0 and the parameter from 1: controller 0..3 gives 1..4.
    case Type: return {HSteps(4, 1, 1, 4), CBounded(0, 3, 1)};
    case Type1Character: return {HSteps(8, 0, 0, 7), CBounded(0, 7, 0)};
    case Type1Damping: return {HSteps(18, 0, 0, 17), CBounded(0, 17, 0)};
    case PreDly: return {HSteps(126, 0, 0, 125), CBounded(0, 125, 0)};
    // Here the controller value is the parameter value, so controller 0 is refused.
    case Size: return {HSteps(8, 1, 1, 8), CBounded(1, 8, 0)};
    case HighCut: return {HSteps(21, 0, 0, 20), CBounded(0, 20, 0)};
    case LfDampFreq: return {HSteps(20, 0, 0, 19), CBounded(0, 19, 0)};
    case LfDampGain:
    // Controller 0..36 maps to -36..0; 37 and above are refused.
    case HfDampGain: return {H(HostKind::kDampGain), CBounded(0, 36, -36)};
    case HfDampFreq: return {HSteps(6, 0, 0, 5), CBounded(0, 5, 0)};
    case Preset: return {HSteps(16, 0, 0, 15), CBounded(0, 15, 0)};
    default: return {};
  }
}

Rule ChorusRule(uint32_t n) {
  using namespace ChorusParam;
  switch (n) {
    case Switch: return {HSwitch(), CSwitch()};
    case ReverbSendLevel:
    case Level:
    case Rate:
    case Depth:
    case Feedback:
    case DelayLevelLeft:
    case DelayLevelCenter:
    case DelayLevelRight: return {HLinear(), CIdentity()};
    case Type: return {H(HostKind::kChorusType), CBounded(0, 1, 1)};
    case PreDly: return {HSteps(126, 0, 0, 125), CBounded(0, 125, 0)};
    case Phase: return {HSteps(91, 0, 0, 90), CBounded(0, 90, 0)};
    case FilterType: return {HSteps(3, 0, 0, 2), CBounded(0, 2, 0)};
    case CutoffFreq: return {HSteps(17, 0, 0, 16), CBounded(0, 16, 0)};
    case DelayTimeLeft:
    case DelayTimeCenter:
    case DelayTimeRight: return {H(HostKind::kDelayTime), C(CcKind::kDelayTime)};
    case DelayFeedback: return {H(HostKind::kDelayFeedback), C(CcKind::kDelayFeedback)};
    case DelayHfDamp: return {HSteps(18, 0, 0, 17), CBounded(0, 17, 0)};
    case Preset: return {HSteps(16, 0, 0, 15), CBounded(0, 15, 0)};
    default: return {};
  }
}

// The two reserved effect groups know host values only.
Rule SimpleReverbRule(uint32_t n) {
  switch (n) {
    case SimpleReverbParam::Type: return {HSteps(6, 0, 0, 5), CNone()};
    case SimpleReverbParam::Time: return {HLinear(), CNone()};
    default: return {};
  }
}

Rule SimpleChorusRule(uint32_t n) {
  using namespace SimpleChorusParam;
  switch (n) {
    case Type: return {HSteps(6, 0, 0, 5), CNone()};
    case Rate:
    case Depth:
    case Feedback: return {HLinear(), CNone()};
    default: return {};
  }
}

// A new group needs a case here besides its own rule function; without one, its parameters count
// as unknown.
Rule FindRule(ParamId id) {
  const uint32_t n = ParamNumberOf(id);
  switch (ParamGroupOf(id)) {
    case kGroupSystem: return SystemRule(n);
    case kGroupPart: return PartRule(n);
    case kGroupRhythmKey: return RhythmKeyRule(n);
    case kGroupScaleTune: return ScaleTuneRule(n);
    case kGroupReverb: return ReverbRule(n);
    case kGroupChorus: return ChorusRule(n);
    case kGroupSimpleReverb: return SimpleReverbRule(n);
    case kGroupSimpleChorus: return SimpleChorusRule(n);
    default: return {};
  }
}

// Nearest-float factors, as the host side has always used them.
float Inverse(int32_t n) { return 1.0f / static_cast<float>(n); }

// Cuts toward zero. The host formulas that use it see a limited, non-negative input, so the cut
// acts as a floor there.
int32_t Trunc(float x) { return static_cast<int32_t>(x); }

// No parameter value or controller value comes near this; limiting to it keeps
// the offsets below from overflowing on a value that is plainly wrong.
constexpr int32_t kValueLimit = 1 << 20;
int32_t Limit(int32_t v) { return std::clamp(v, -kValueLimit, kValueLimit); }

// The result can leave 0..1 for an out-of-range value; ConvertParamHostValue clamps it. Kinds
// whose factor is a power of two come back exactly by truncation, while those using Inverse need
// the added half in FromHost.
float ToHost(const HostRule& r, int32_t e) {
  switch (r.kind) {
    case HostKind::kLinear: return static_cast<float>(e) * (1.0f / 128.0f);
    case HostKind::kCentred: return static_cast<float>(e + 64) * (1.0f / 128.0f);
    case HostKind::kSwitch: return e == 0 ? 0.0f : 1.0f;
    case HostKind::kSteps: return static_cast<float>(e - r.base) * Inverse(r.n);
    // 4400 gives 247/510, about 0.484, and FromHost turns that back into 4400.
    case HostKind::kMasterTune: return static_cast<float>(e - 4153) * Inverse(510);
    case HostKind::kEqGain: return static_cast<float>(e + 16) * (1.0f / 32.0f);
    case HostKind::kChorusType: return e == 1 ? 0.0f : 1.0f;
    case HostKind::kDelayTime: return static_cast<float>(static_cast<double>(e) * (1.0 / 1024.0));
    case HostKind::kDampGain: return static_cast<float>(e + 36) * Inverse(37);
    case HostKind::kDelayFeedback: return static_cast<float>(e + 15) * (1.0f / 128.0f);
    case HostKind::kNone: break;
  }
  return 0.0f;
}

// Expects h already limited to 0..1 and not NaN, because the cast in Trunc is undefined for a
// float that does not fit an int32_t.
int32_t FromHost(const HostRule& r, float h) {
  switch (r.kind) {
    // 100 travels as 0.78125 and returns as 100; the top clamp is needed because 1.0 gives 128.
    case HostKind::kLinear: return std::clamp(Trunc(128.0f * h), 0, 127);
    // With limits -36..36, a host value of 0.59375 gives 76 - 64 = 12, while 0.0 gives -64 and is
    // raised to -36.
    case HostKind::kCentred: return std::clamp(Trunc(128.0f * h) - 64, r.lo, r.hi);
    case HostKind::kSwitch: return h >= 0.5f ? 1 : 0;
    // The half rounds to the nearest step; without it, a product just under a whole number would
    // fall one step short. With n = 25 and base 0, 0.52 gives 13.
    case HostKind::kSteps: return std::clamp(Trunc(static_cast<float>(r.n) * h + 0.5f) + r.base, r.lo, r.hi);
    case HostKind::kMasterTune: return std::clamp(Trunc(510.0f * h + 0.5f) + 4153, 4153, 4662);
    case HostKind::kEqGain: return std::clamp(Trunc(32.0f * h) - 16, -12, 12);
    case HostKind::kChorusType: return h >= 0.5f ? 2 : 1;
    // The host value is the time over 1024, so the ends of its span are flat: below about 0.195 it
    // stays at 200, and above about 0.977 at 1000.
    case HostKind::kDelayTime: return std::clamp(Trunc(1024.0f * h), 200, 1000);
    case HostKind::kDampGain: return std::clamp(Trunc(37.0f * h + 0.5f) - 36, -36, 0);
    case HostKind::kDelayFeedback: return std::clamp(Trunc(128.0f * h) - 15, 0, 98);
    case HostKind::kNone: break;
  }
  return 0;
}

// Apart from master tuning, the results are not limited to 0..127, so the parameter value should
// be in its own range.
int32_t ToController(const CcRule& r, int32_t e) {
  switch (r.kind) {
    case CcKind::kIdentity: return e;
    case CcKind::kCentred: return e + 64;
    case CcKind::kSwitch: return e == 0 ? 0 : 127;
    case CcKind::kBounded: return e - r.offset;
    case CcKind::kClamped: return e;
    // A controller covers only 4336..4463 of the wider range the host reaches; tunings outside
    // that window report 0 or 127.
    case CcKind::kMasterTune: return std::clamp(e - 4336, 0, 127);
    case CcKind::kStereo: return e == 2 ? 127 : 0;
    case CcKind::kToneStep: return 127;
    case CcKind::kDelayTime:
      // 0.00125 is 1/800, so the 800 units above 200 spread over 0..127: 603 gives 63.98, rounded
      // to 64.
      return static_cast<int32_t>(std::floor(static_cast<double>(e - 200) * 127.0 * 0.00125 + 0.5));
    case CcKind::kDelayFeedback: return e + 15;
    case CcKind::kNone: break;
  }
  return 0;
}

// False when a bounded parameter does not accept the controller value.
bool FromController(const CcRule& r, int32_t c, int32_t& e) {
  switch (r.kind) {
    case CcKind::kIdentity: e = c; return true;
    case CcKind::kCentred: e = std::clamp(c - 64, r.lo, r.hi); return true;
    case CcKind::kSwitch: e = c >= 64 ? 1 : 0; return true;
    case CcKind::kBounded:
      if (c < r.lo || c > r.hi) return false;
      e = c + r.offset;
      return true;
    case CcKind::kClamped: e = std::clamp(c, 0, r.hi); return true;
    case CcKind::kMasterTune: e = c + 4336; return true;
    case CcKind::kStereo: e = c < 64 ? 1 : 2; return true;
    // Value 0 is refused so that a button's release does not step the tone a second time.
    case CcKind::kToneStep:
      if (c == 0) return false;
      e = c;
      return true;
    case CcKind::kDelayTime:
      // Controller 64 gives 403.15, rounded to 403, plus 200 = 603. One controller step is about
      // 6.3 units, so times in between cannot be reached this way.
      e = std::clamp(static_cast<int32_t>(std::floor(static_cast<double>(c) * 800.0 / 127.0 + 0.5)) + 200, 200, 1000);
      return true;
    // Controller 0..15 all give 0 and 113..127 all give 98; 64 gives 49.
    case CcKind::kDelayFeedback: e = std::clamp(c - 15, 0, 98); return true;
    case CcKind::kNone: break;
  }
  return false;
}

}  // namespace

int32_t ConvertParamHostValue(ParamId id, int32_t* value, float* hostValue, int32_t toParameter) {
  if (value == nullptr || hostValue == nullptr) return 0;
  const HostRule rule = FindRule(id).host;
  // The output is zeroed even on failure, so a caller that ignores the result still reads a
  // defined value.
  if (rule.kind == HostKind::kNone) {
    if (toParameter != 0) {
      *value = 0;
    } else {
      *hostValue = 0.0f;
    }
    return 0;
  }
  if (toParameter != 0) {
    // Every rule ends in a clamp, so limiting the host value first changes no
    // result; it keeps a NaN or a huge value from reaching a float-to-int cut.
    const float h = *hostValue == *hostValue ? std::clamp(*hostValue, 0.0f, 1.0f) : 0.0f;
    *value = FromHost(rule, h);
    return 1;
  }
  // An out-of-range value still gives the host a value inside 0..1.
  *hostValue = std::clamp(ToHost(rule, Limit(*value)), 0.0f, 1.0f);
  return 1;
}

bool HasHostConversion(ParamId id) { return FindRule(id).host.kind != HostKind::kNone; }

int32_t ConvertParamCcValue(ParamId id, int32_t* ccValue, int32_t* value, int32_t toParameter) {
  if (ccValue == nullptr || value == nullptr) return 0;
  const CcRule rule = FindRule(id).cc;
  if (rule.kind == CcKind::kNone) {
    if (toParameter != 0) {
      *value = 0;
    } else {
      *ccValue = 0;
    }
    return 0;
  }
  if (toParameter == 0) {
    *ccValue = ToController(rule, Limit(*value));
    return 1;
  }
  // The result waits in a local, and the caller's value is written only once the rule has accepted
  // the controller value.
  int32_t e = 0;
  if (!FromController(rule, Limit(*ccValue), e)) return 0;
  *value = e;
  return 1;
}
