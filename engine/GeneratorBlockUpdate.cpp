/*
 * Each block, control runs from the voice down to single streams: the note ends if nothing plays
 * or waits, otherwise each switched-on partial counts its delays, starts its streams when due,
 * advances its modulators and then writes targets. The pitch, filter and amplitude helpers read
 * the in-use parameters and the current envelope, LFO and glide values, so the ticks must come
 * before the writes. Every stream value gets a target plus a delta, the remaining distance times
 * the inverse block, which lets it glide over the block.
 */
#include "engine/Generator.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/EngineClient.h"
#include "engine/FloatConvert.h"
#include "engine/GeneratorTables.h"

// The generator's per-block update: the end-of-note test, the delay counts,
// and the pitch, filter, amplitude, pan and send targets written into the
// streams of a sounding note.

namespace {

// Takes 64 bits so that the sum of two 32-bit values cannot wrap before it is limited.
int32_t Clamp16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Pan position -32768..32767 to the two gains of the pan law.
void PanGains(int32_t p, float panGain, float& left, float& right) {
  // The shift gives -64..63; clamping to -63 makes the range symmetrical, so the index runs 0..126
  // with the centre at 63. Full left gives 0: left reads entry 126 and right entry 0.
  const int32_t i = std::clamp(p >> 9, -63, 63) + 63;
  left = kPanLaw[126 - i] * panGain;
  right = kPanLaw[i] * panGain;
}

// Code 1 and unknown codes leave the level unchanged.
float LevelCodeFactor(uint32_t code) {
  switch (code) {
    case 0: return 0.5f;
    case 2: return 2.0f;
    case 3: return 4.0f;
    default: return 1.0f;
  }
}

}  // namespace

// True while a partial may still start streams later, which keeps a silent note alive. A cancelled
// partial will not start, so it does not count; one in key-off mode waits until the release even
// with both counts at zero.
bool CGenerator::IsPartialWaiting(int t) const {
  if (m_inUse->partials[t].on == 0) return false;
  const PartialDelayState& d = m_delays[t];
  if (d.cancelled) return false;
  if (d.keyOnCount != 0 || d.keyOffCount != 0) return true;
  return d.mode == kDelayKeyOff && d.released == 0;
}

bool CGenerator::AnyPartialWaiting() const {
  const int partials = PartialCount();
  for (int t = 0; t < partials; ++t)
    if (IsPartialWaiting(t)) return true;
  return false;
}

bool CGenerator::AnyStreamActive() const {
  for (int i = 0; i < kStreamsPerGenerator; ++i)
    if (m_streams[i].active != 0) return true;
  return false;
}

void CGenerator::EndNote() {
  m_status = 0;
  if (m_controller != nullptr) m_controller->ResetVoice(static_cast<int>(m_index));
}

void CGenerator::RunPerBlockUpdate() {
  m_command = GeneratorCommand::Clear;
  // Both tests are needed: a delayed partial has no active stream yet, and a sounding one is no
  // longer waiting.
  if (!AnyPartialWaiting() && !AnyStreamActive()) {
    EndNote();
    return;
  }
  m_crossfade.Tick();
  // Restarted each block; UpdateAmpPan raises it to the largest amplitude among the slots written.
  m_peakLevel = 0.0f;
  const int partials = PartialCount();
  for (int t = 0; t < partials; ++t) {
    if (m_inUse->partials[t].on != 0) UpdatePartial(t);
  }
}

void CGenerator::ActivateSlot(int t, int s, bool checkOneShot) {
  const WaveSlot& slot = m_inUse->partials[t].waveSlots[s];
  if (slot.firstWave.start == 0) return;
  const bool stereo = slot.secondWave.start != 0;
  for (int k = 0; k < (stereo ? 2 : 1); ++k) {
    SampleStream* st = StreamOf(t, s, k);
    // Skips a one-shot wave that has already run past its length, so that a start at key-off does
    // not play it again. A length of 0 means there is no such limit.
    if (checkOneShot && st->oneShotLength != 0 && st->oneShotLength < st->consumed) continue;
    ActivateStream(m_waveMemory, m_inUse->part & 15, st);
  }
}

void CGenerator::UpdatePartial(int t) {
  PartialDelayState& d = m_delays[t];
  const PartialParams& p = m_inUse->partials[t];
  // Only one count runs at a time, chosen by the release. It drops before the tests below, so a
  // count of 1 starts the streams in this same block.
  if (d.released == 0) {
    if (d.keyOnCount > 0) --d.keyOnCount;
  } else if (d.keyOffCount > 0) {
    --d.keyOffCount;
  }
  if (d.cancelled == 0) {
    const bool waiting = d.mode != kDelayNone && ((d.released != 0 && d.keyOffCount > 0) ||
                                                  (d.released == 0 && (d.mode == kDelayKeyOff || d.keyOnCount > 0)));
    // Returning here also holds the envelopes, LFOs and glide still, so they do not run ahead of a
    // partial that has yet to sound.
    if (waiting) return;
    if (d.released == 0 && d.startedAtKeyOn == 0 && d.keyOnCount == 0) {
      d.startedAtKeyOn = 1;
      for (int s = 0; s < SlotCount(); ++s) ActivateSlot(t, s, false);
    }
    // The flag makes this happen once per release, in the block where the key-off count reaches
    // zero.
    if (d.released != 0 && d.startedAtKeyOff == 0 && d.keyOffCount == 0) {
      d.startedAtKeyOff = 1;
      for (int s = 0; s < SlotCount(); ++s) ActivateSlot(t, s, true);
      ReleasePartial(t, m_forcedRelease != 0);
    }
  }
  m_pitchEnvs[t].Tick();
  m_filterEnvs[t].Tick();
  m_ampEnvs[t].Tick();
  // Only patches read LFOs and glides in the helpers below, so only they advance them. Partial t
  // owns LFOs 2t and 2t + 1.
  if (IsPatch()) {
    m_lfos[2 * t].Tick();
    m_lfos[2 * t + 1].Tick();
    m_glides[t].Tick();
  }
  const uint8_t ending = (m_ampEnvs[t].IsIdle() || m_ampEnvs[t].IsReleasing()) ? 1 : 0;
  for (int s = 0; s < SlotCount(); ++s) {
    const WaveSlot& slot = p.waveSlots[s];
    if (slot.firstWave.start == 0) continue;
    if (StreamOf(t, s, 0)->active == 0 && StreamOf(t, s, 1)->active == 0) continue;
    WriteSlotTargets(t, s, ending);
  }
}

void CGenerator::WriteSlotTargets(int t, int s, uint8_t ending) {
  const PartialParams& p = m_inUse->partials[t];
  const WaveSlot& slot = p.waveSlots[s];
  const bool stereo = slot.secondWave.start != 0;
  const float modulation = CalcPitchModulation(t);
  const uint32_t packed = UpdateFilter(t);
  const float f = static_cast<float>(packed & 0xFFFFu) / 32768.0f;
  // The upper half carries half the damping, so dividing by 16384 rather than 32768 restores the
  // scale: damping 65536 is packed as 32768 and becomes 2.0.
  const float q = static_cast<float>(packed >> 16) / 16384.0f;
  const uint32_t filterType = p.filterType <= 6 ? p.filterType : 0;
  const AmpPan ap = UpdateAmpPan(t, s, stereo);
  const float inv = m_inverseBlock;
  for (int k = 0; k < (stereo ? 2 : 1); ++k) {
    const WaveAddress& w = k == 0 ? slot.firstWave : slot.secondWave;
    SampleStream* st = StreamOf(t, s, k);
    // The bit number must match the index StreamOf uses: partial 1, slot 0, second stream is bit
    // 3.
    m_streamsWithDeltas |= static_cast<uint8_t>(1u << (2 * (t + s) + k));
    st->ending = ending;
    const float pitchA = modulation + w.pitchOffsetA;
    // Adding an offset B of 0 leaves the pitch as it is (or turns -0 into +0,
    // which gives the same increment).
    WriteIncrements(2 * (t + s) + k, pitchA, pitchA + w.pitchOffsetB, w.pitchOffsetB == 0.0f, st);
    st->filterType = filterType;
    st->filterFreqTarget = f;
    st->filterFreqDelta = (f - st->filterFreq) * inv;
    st->filterDampingTarget = q;
    st->filterDampingDelta = (q - st->filterDamping) * inv;
    st->amplitudeTarget = ap.amplitude;
    st->amplitudeDelta = (ap.amplitude - st->amplitude) * inv;
    const float left = k == 0 ? ap.left1 : ap.left2;
    const float right = k == 0 ? ap.right1 : ap.right2;
    st->leftGainTarget = left;
    st->leftGainDelta = (left - st->leftGain) * inv;
    st->rightGainTarget = right;
    st->rightGainDelta = (right - st->rightGain) * inv;
    st->reverbSendTarget = p.reverbSend;
    st->reverbSendDelta = (p.reverbSend - st->reverbSend) * inv;
    st->chorusSendTarget = p.chorusSend;
    st->chorusSendDelta = (p.chorusSend - st->chorusSend) * inv;
  }
}

// The memo compares float bits, so even a NaN pitch matches itself. The step limit is part of the
// key because SetMaxStep can change it while the pitch holds.
void CGenerator::WriteIncrements(int stream, float pitchA, float pitchB, bool sameB, SampleStream* st) {
  IncrementMemo& memo = m_incrementMemos[stream];
  const uint32_t centsA = std::bit_cast<uint32_t>(pitchA);
  const uint32_t centsB = sameB ? centsA : std::bit_cast<uint32_t>(pitchB);
  const uint32_t maxStep = std::bit_cast<uint32_t>(m_maxStep);
  if (!memo.valid || memo.centsA != centsA || memo.centsB != centsB || memo.maxStep != maxStep) {
    const uint32_t incrementA = PitchToIncrement(pitchA, m_maxStep);
    memo = {centsA, centsB, maxStep, incrementA, sameB ? incrementA : PitchToIncrement(pitchB, m_maxStep), true};
  }
  st->incrementA = memo.incrementA;
  st->incrementB = memo.incrementB;
}

float CGenerator::CalcPitchModulation(int t) const {
  const PartialParams& p = m_inUse->partials[t];
  float cents = m_pitchEnvs[t].GetOutput() * p.pitchEnvDepth + p.pitch;
  if (!IsPatch()) return cents;
  const CLfo& l1 = m_lfos[2 * t];
  const CLfo& l2 = m_lfos[2 * t + 1];
  const float lfo = l1.m_output * p.lfo1Depths[kLfoDepthPitch] + l1.m_value * p.lfo1Depths[kLfoDepthPitchUnfaded] +
                    l2.m_output * p.lfo2Depths[kLfoDepthPitch] + l2.m_value * p.lfo2Depths[kLfoDepthPitchUnfaded];
  // The LFO sum counts double: an output of 0.5 at depth 100 adds 100 cents.
  return cents + 2.0f * lfo + m_glides[t].GetCurrent();
}

uint32_t CGenerator::PitchToIncrement(float cents, float maxStep) {
  // Eight octaves either way, which bounds the octave index to 0..8 going up and 0..7 going down.
  const float clamped = std::clamp(cents, -9600.0f, 9600.0f);
  // NaN from a broken parameter plays at the unshifted pitch.
  const int32_t c = std::isnan(clamped) ? 0 : RoundToI32(static_cast<double>(clamped) * 10.0);
  float ratio;
  if (c >= 0) {
    const int32_t o = c / 12000, r = c % 12000;
    ratio = kPitchCoarse[r / 256] * kPitchFine[r % 256] * kOctaveUp[o];
  } else {
    // Whole octaves down take r = 0 of the octave above rather than r = 12000
    // of their own: the same ratio, but exact (c = -12000 gives 0.5).
    const int32_t o = (-c - 1) / 12000, r = c + (o + 1) * 12000;
    ratio = kPitchCoarse[r / 256] * kPitchFine[r % 256] * kOctaveDown[o];
  }
  if (ratio > maxStep) ratio = maxStep;
  const uint32_t whole = static_cast<uint32_t>(ratio);
  const uint32_t fraction = static_cast<uint32_t>((ratio - static_cast<float>(whole)) * 32768.0f);
  // 17.15 fixed point: a ratio of 1.5 gives 32768 + 16384 = 49152.
  return ((whole & 0xFFFFu) * 32768u) + (fraction & 0xFFFFu);
}

// Interpolates between entries 256 units apart: s = 384 lies halfway between entries 1 and 2. The
// upper limit, 63 * 256, keeps i + 1 inside the table.
int32_t CGenerator::CutoffFromTable(int64_t s) const {
  const std::array<uint16_t, 64>& table = CutoffTableForRate(m_rate);
  if (s < 0) return table[0];
  if (s >= 16128) return table[63];
  const int32_t i = static_cast<int32_t>(s / 256), f = static_cast<int32_t>(s % 256);
  return table[i] + (table[i + 1] - table[i]) * f / 256;
}

FilterCoefficients CGenerator::CalcFilterTypes1To4(uint32_t cutoffValue, int32_t cutoffOffset, int32_t envelopeAmount,
                                                   uint32_t resonance) const {
  const int64_t s = int64_t(kCutoffScale[std::min<uint32_t>(cutoffValue, 127)]) + cutoffOffset + envelopeAmount;
  FilterCoefficients c{CutoffFromTable(s), 0};
  if (resonance > 0) {
    c.q = kResonanceDamping[std::min<uint32_t>(resonance, 127)];
    return c;
  }
  // Without resonance the damping follows the frequency: f = 8192 gives 38033 - 2048 = 35985, and
  // from about 21060 upwards it stays at 32768.
  c.f = std::min(c.f, 32768);
  c.q = std::max(38033 - c.f / 4, 32768);
  return c;
}

// A negative envelope lowers the cutoff before the table lookup. A positive one instead blends the
// frequency towards 32768 with weight w, 0..4096, and adds damping. For f0 = 16384 and an envelope
// of 4800, w is 2048, f becomes 24576 and q 49152; their sum passes 65536, so q is cut to 40960.
FilterCoefficients CGenerator::CalcFilterType5(uint32_t cutoffValue, int32_t cutoffOffset,
                                               int32_t envelopeAmount) const {
  int64_t s = int64_t(kCutoffScale[std::min<uint32_t>(cutoffValue, 127)]) + cutoffOffset;
  int32_t w = 0;
  if (envelopeAmount < 0) {
    s += envelopeAmount;
  } else {
    w = std::min(envelopeAmount, 9600) * 4096 / 9600;
  }
  const int32_t f0 = std::min(CutoffFromTable(s), 32768);
  FilterCoefficients c{f0 + (32768 - f0) * w / 4096, 0};
  c.q = std::max(38037 - c.f / 4, 32768) + w * 8;
  if (c.f + c.q >= 65536) c.q = 65536 - c.f;
  return c;
}

FilterCoefficients CGenerator::CalcFilterType6(uint32_t cutoffValue, int32_t cutoffOffset,
                                               int32_t envelopeAmount) const {
  const int64_t s = int64_t(kCutoffScale[std::min<uint32_t>(cutoffValue, 127)]) + cutoffOffset + envelopeAmount;
  FilterCoefficients c{CutoffFromTable(s), 0};
  if (c.f < 16385) {
    c.q = 65535;
  } else if (c.f >= 32768) {
    c.f = 32768;
    c.q = 32768;
  } else {
    // Keeps f * q near 2^30, making the damping the reciprocal of the frequency: f = 20000 gives
    // 53687. The branches above cover the ends, where q would exceed 16 bits or f would pass 1.0.
    c.q = (1 << 30) / c.f;
  }
  return c;
}

FilterCoefficients CGenerator::FilterFor(int t) const {
  const PartialParams& p = m_inUse->partials[t];
  if (p.filterType == 0 || p.filterType > 6) return {0, 0};
  // Kept apart from the offset because type 5 treats the envelope's sign specially.
  const int32_t e = TruncToI32(static_cast<double>(m_filterEnvs[t].GetOutput()) * p.filterEnvDepth);
  double offset = p.cutoffOffset;
  if (IsPatch()) {
    offset += 2.0 * (static_cast<double>(m_lfos[2 * t].m_output) * p.lfo1Depths[kLfoDepthFilter] +
                     static_cast<double>(m_lfos[2 * t + 1].m_output) * p.lfo2Depths[kLfoDepthFilter]);
  }
  const int32_t x = TruncToI32(offset);
  if (p.filterType <= 4) return CalcFilterTypes1To4(p.cutoffValue, x, e, p.resonance);
  if (p.filterType == 5) return CalcFilterType5(p.cutoffValue, x, e);
  return CalcFilterType6(p.cutoffValue, x, e);
}

uint32_t CGenerator::UpdateFilter(int t) const {
  FilterCoefficients c = FilterFor(t);
  // Halved so that 65536 fits in 16 bits. The frequency stops at 32767, so a full 32768 loses one
  // unit.
  const uint32_t q = static_cast<uint32_t>(std::clamp(c.q / 2, 0, 0xFFFF));
  const uint32_t f = static_cast<uint32_t>(std::clamp(c.f, 0, 32767));
  return f | (q << 16);
}

AmpPan CGenerator::UpdateAmpPan(int t, int s, bool stereo) {
  const PartialParams& p = m_inUse->partials[t];
  const WaveSlot& slot = p.waveSlots[s];
  float crossfade = 1.0f;
  // Partials 0 and 1 follow one side of the crossfade, 2 and 3 the other.
  if (m_inUse->crossfadeSwitch != 0) crossfade = m_crossfade.GetValue(t >= 2 ? 1 : 0);
  float a = crossfade * m_ampEnvs[t].GetOutput() * p.level;
  int32_t pan = p.pan;
  if (IsPatch()) {
    const CLfo& l1 = m_lfos[2 * t];
    const CLfo& l2 = m_lfos[2 * t + 1];
    // The cap means an LFO can only lower the level: a product of 0.25 leaves it alone, -0.25
    // scales it by 0.75.
    a *= std::min(1.0f + l1.m_output * p.lfo1Depths[kLfoDepthAmplitude], 1.0f);
    a *= std::min(1.0f + l2.m_output * p.lfo2Depths[kLfoDepthAmplitude], 1.0f);
    // Limited after each LFO, so the order counts: 30000 + 10000 stops at 32767, and a following
    // -10000 gives 22767.
    pan = Clamp16(int64_t(pan) + TruncToI32(static_cast<double>(l1.m_output) * p.lfo1Depths[kLfoDepthPan]));
    pan = Clamp16(int64_t(pan) + TruncToI32(static_cast<double>(l2.m_output) * p.lfo2Depths[kLfoDepthPan]));
  } else {
    a *= slot.level;
    pan = Clamp16(int64_t(pan) + slot.panOffset);
  }
  a *= LevelCodeFactor(slot.levelCode);
  if (a > m_peakLevel) m_peakLevel = a;

  AmpPan out{a, 0.0f, 0.0f, 0.0f, 0.0f};
  if (!stereo) {
    PanGains(pan, p.panGain, out.left1, out.right1);
    return out;
  }
  // At centre the two streams sit hard left and hard right. Panning right moves only the first
  // stream, panning left only the second, until both meet at the edge: pan 16384 gives 1 and
  // 32767. Pan -32768 makes q2 -32769, which PanGains clamps.
  const int32_t q1 = pan >= 0 ? 2 * pan - 32767 : -32767;
  const int32_t q2 = pan < 1 ? 2 * pan + 32767 : 32767;
  PanGains(q1, p.panGain, out.left1, out.right1);
  PanGains(q2, p.panGain, out.left2, out.right2);
  return out;
}
