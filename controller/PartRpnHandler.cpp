/*
 * Turns data entry for registered and non-registered parameters into changes of one part, its
 * rhythm keys, the effects or the master settings. A value arrives in halves, with isMsb telling
 * which, and a parameter either combines both or uses the MSB alone. OnNrpn sends the system group
 * to NrpnSystem, where lsb picks the parameter, and the per-key group to NrpnRhythmKey, where lsb
 * is the key. Tuning values outside their range leave the setting alone but are still announced.
 */
#include "controller/PartRpnHandler.h"

#include <algorithm>

#include "common/MidiNumbers.h"
#include "common/ParamCatalogue.h"
#include "controller/MasterSettings.h"
#include "controller/MidiRouter.h"
#include "controller/Part.h"
#include "controller/SynthController.h"

namespace {

constexpr int kMaxBendRange = 24;
constexpr int kMaxCoarseTune = 48;
constexpr int kMaxKeyShift = 24;

// The range test rests on the numbers from coarse tune to chorus send lying together; one inside
// it without a case in NrpnRhythmKey is ignored there.
bool IsRhythmKeyNrpn(int msb) {
  return (msb >= MidiNrpn::kRhythmKeyCoarse && msb <= MidiNrpn::kRhythmKeyChorusSend) ||
         msb == MidiNrpn::kRhythmKeyStereoOff;
}

// Either half of a 14-bit value completes the value in force.
uint32_t Complete14(uint32_t old, int value, int isMsb) {
  // The mask keeps the result within 0..16383. From 8192, an MSB of 65 gives 65 x 128 + 0 = 8320,
  // and an LSB of 5 after it gives 8320 + 5 = 8325; the halves may come in either order.
  const uint32_t v = static_cast<uint32_t>(value & 127);
  return isMsb != 0 ? v * 128 + (old & 127) : (old & 0x3F80) + v;
}

}  // namespace

void CPartRpnHandler::OnRpn(int msb, int lsb, int value, int isMsb) {
  if (msb != 0) return;
  switch (lsb) {
    case MidiRpn::kPitchBendSensitivity:
      if (isMsb == 0) return;
      // Too large a range is clamped, so 30 becomes 24, whereas too large a coarse tune is
      // dropped.
      m_part.SetBendRangeDirect(std::min(std::max(value, 0), kMaxBendRange));
      NotifyPart(PartParam::BendRange);
      return;
    case MidiRpn::kFineTune:
      if (!m_part.IsTonePart()) return;
      RpnFineTune(value, isMsb);
      NotifyPart(PartParam::FineTuning);
      return;
    case MidiRpn::kCoarseTune: {
      if (!m_part.IsTonePart() || isMsb == 0) return;
      CPartParams& params = m_part.GetParams();
      const int c = value - MidiValue::kCentre;
      // With the centre at 64, 16..112 covers -48..48; a value of 10 would be -54 and leaves the
      // old tuning in place. An equal value is skipped because a successful setter marks the
      // record modified.
      if (c != params.GetCoarseTune() && c >= -kMaxCoarseTune && c <= kMaxCoarseTune) params.SetCoarseTune(c);
      m_part.MarkDirtyBits(kDirtyPitch);
      NotifyPart(PartParam::CoarseTuning);
      return;
    }
    case MidiRpn::kModulationDepthRange:
      if (!m_part.IsTonePart()) return;
      RpnModulationDepth(value, isMsb);
      NotifyPart(PartParam::ModDepth);
      return;
    default: return;
  }
}

void CPartRpnHandler::RpnFineTune(int value, int isMsb) {
  CPartParams& params = m_part.GetParams();
  params.SetFineTuneRpnValue(Complete14(params.GetFineTuneRpnValue(), value, isMsb));
  m_part.MarkDirtyBits(kDirtyPitch);
}

// The MSB gives the semitones with fine 0, the LSB the fine on top of the semitones in force.
void CPartRpnHandler::RpnModulationDepth(int value, int isMsb) {
  CPartParams& params = m_part.GetParams();
  // Unlike Complete14, an MSB discards the other half: MSB 2 then LSB 64 stores (2, 64), and a
  // further MSB 3 makes it (3, 0). A sender must therefore give the MSB first.
  if (isMsb != 0) {
    params.StoreModDepthRpn(value, 0);
  } else {
    params.StoreModDepthRpn(params.GetModDepthSemitones(), value);
  }
  m_part.MarkDirtyBits(kDirtyModulation);
}

void CPartRpnHandler::OnNrpn(int msb, int lsb, int value, int isMsb) {
  if (msb == MidiNrpn::kSystem) {
    NrpnSystem(lsb, value, isMsb);
    return;
  }
  // The system group is handed over before this test because its master tune and delay times need
  // the LSB; the per-key settings use the MSB alone.
  if (isMsb == 0) return;
  if (IsRhythmKeyNrpn(msb)) NrpnRhythmKey(msb, lsb, value);
}

void CPartRpnHandler::NrpnRhythmKey(int msb, int key, int value) {
  if (key < CPart::kFirstRhythmKey || key > CPart::kLastRhythmKey) return;
  const uint32_t part = static_cast<uint32_t>(m_part.GetIndex());
  const uint32_t k = static_cast<uint32_t>(key);
  // Handled ahead of the tone part test, so it reaches tone parts as well as rhythm parts. The
  // sense is inverted: 0..63 sets the off flag to 1 and 64..127 clears it.
  if (msb == MidiNrpn::kRhythmKeyStereoOff) {
    m_part.SetRhythmKeyStereoOff(key, value < MidiValue::kCentre ? 1 : 0);
    Notify(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstStereo, part, k));
    return;
  }
  if (m_part.IsTonePart()) return;
  switch (msb) {
    case MidiNrpn::kRhythmKeyCoarse: {
      CPartParams& params = m_part.GetParams();
      const int c = value - MidiValue::kCentre;
      if (c >= -kMaxCoarseTune && c <= kMaxCoarseTune && params.SetRhythmKeyCoarse(key, c)) params.MarkModified();
      Notify(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstCoarseTune, part, k));
      return;
    }
    case MidiNrpn::kRhythmKeyFine:
      if (m_part.SetRhythmKeyFine(key, value - MidiValue::kCentre)) m_part.MarkDirtyBits(kDirtyPitch);
      Notify(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstFineTune, part, k));
      return;
    case MidiNrpn::kRhythmKeyLevel:
      m_part.SetRhythmKeyValue(CPart::kKeyLevel, key, value);
      Notify(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstLevel, part, k));
      return;
    case MidiNrpn::kRhythmKeyPan:
      m_part.SetRhythmKeyValue(CPart::kKeyPan, key, value);
      Notify(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstPan, part, k));
      return;
    case MidiNrpn::kRhythmKeyReverbSend:
      m_part.SetRhythmKeyValue(CPart::kKeyReverbSend, key, value);
      Notify(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstRevSend, part, k));
      return;
    case MidiNrpn::kRhythmKeyChorusSend:
      m_part.SetRhythmKeyValue(CPart::kKeyChorusSend, key, value);
      Notify(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstChoSend, part, k));
      return;
    default: return;
  }
}

void CPartRpnHandler::ApplyMasterTune14(uint32_t value14) {
  CSynthController* controller = m_part.GetController();
  // The product is exact in integers and only the division is in floating point. A value of 12288
  // gives 4096 x 100 / 8192 = 50 cents, 0 gives -100 and 16383 just under 100.
  const int cents100 = (static_cast<int>(value14) - MidiValue::kCentre14) * 100;
  controller->GetMaster().SetTuneCents(static_cast<float>(cents100) / static_cast<float>(MidiValue::kCentre14));
  CPart::MarkDirtyAll(controller, kDirtyPitch);
  Notify(MakeParamId(kGroupSystem, SystemParam::MasterTuning));
}

void CPartRpnHandler::NrpnSystem(int lsb, int value, int isMsb) {
  CMidiRouter* router = m_part.GetController()->GetRouter();
  // The message is claimed only for the master tune, since && stops at any other lsb. Delay times
  // need no claim here, as each part completes the MSB that its own m_effects remembered.
  if (isMsb == 0) {
    // Only the master tune's low bits and the delay times take a data entry LSB.
    if (lsb == MidiNrpn::kMasterTune && router->ClaimSharedMessage()) {
      ApplyMasterTune14(Complete14(m_part.GetController()->GetMaster().GetTuneValue14(), value, 0));
    }
    m_effects.CompleteDelayTime(lsb, value);
    return;
  }
  // Scale tune belongs to the part, so it must stay ahead of the claim; behind it, one of several
  // parts on the channel would be tuned and the others skipped. Note 0 is C, and the value gives
  // -64..63 cents.
  if (lsb >= MidiNrpn::kScaleTuneC && lsb <= MidiNrpn::kScaleTuneB) {
    const int note = lsb - MidiNrpn::kScaleTuneC;
    if (m_part.SetScaleTune(note, value - MidiValue::kCentre)) m_part.MarkDirtyBits(kDirtyPitch);
    Notify(MakeParamId(kGroupScaleTune, static_cast<uint32_t>(note), static_cast<uint32_t>(m_part.GetIndex())));
    return;
  }
  // A delay time is not finished by its MSB, which waits for the LSB to reach CompleteDelayTime.
  // This also precedes the claim, so that each receiving part remembers the MSB.
  if (m_effects.RememberDelayTimeMsb(lsb, value)) return;
  // Everything else acts on the whole instrument: once per message, however
  // many parts receive on the channel.
  if (!router->ClaimSharedMessage()) return;
  if (lsb >= MidiNrpn::kReverbSwitch && lsb <= MidiNrpn::kReverbPreset) {
    m_effects.Reverb(lsb, value);
    return;
  }
  if (lsb >= MidiNrpn::kChorusSwitch && lsb <= MidiNrpn::kChorusPreset) {
    m_effects.Chorus(lsb, value);
    return;
  }
  NrpnMaster(lsb, value);
}

void CPartRpnHandler::NrpnMaster(int lsb, int value) {
  CSynthController* controller = m_part.GetController();
  CMasterSettings& master = controller->GetMaster();
  switch (lsb) {
    case MidiNrpn::kMasterVolume:
      master.SetVolume(value);
      Notify(MakeParamId(kGroupSystem, SystemParam::MasterVolume));
      return;
    // The low seven bits in force are kept until an LSB replaces them.
    case MidiNrpn::kMasterTune: ApplyMasterTune14(Complete14(master.GetTuneValue14(), value, 1)); return;
    case MidiNrpn::kKeyShift: {
      const int shift = value - MidiValue::kCentre;
      // Values 40..88 give -24..24; 100 would be 36 and leaves the key shift as it was.
      if (shift >= -kMaxKeyShift && shift <= kMaxKeyShift) master.SetKeyShift(shift);
      Notify(MakeParamId(kGroupSystem, SystemParam::MasterKeyShift));
      return;
    }
    case MidiNrpn::kScaleTuningSwitch:
      master.SetScaleTuningSwitch(value >= MidiValue::kCentre ? 1 : 0);
      CPart::MarkDirtyAll(controller, kDirtyPitch);
      Notify(MakeParamId(kGroupSystem, SystemParam::ScaleTuningSwitch));
      return;
    case MidiNrpn::kSystemReset: controller->ResetAll(); return;
    default: return;
  }
}

// With no controller attached, the change goes unannounced.
void CPartRpnHandler::Notify(ParamId id) const {
  if (CSynthController* controller = m_part.GetController()) controller->NotifyParamChanged(id);
}

void CPartRpnHandler::NotifyPart(PartParam::Number number) const {
  Notify(MakeParamId(kGroupPart, number, static_cast<uint32_t>(m_part.GetIndex())));
}
