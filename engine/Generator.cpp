#include "engine/Generator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "common/EngineClient.h"
#include "engine/FloatConvert.h"
#include "engine/GeneratorTables.h"
#include "engine/WaveMemory.h"

namespace {

bool IsSupportedRate(uint32_t rate) { return rate == 32000 || rate == 44100 || rate == 48000; }

int32_t Clamp16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Pan position -32768..32767 to the two gains of the pan law.
void PanGains(int32_t p, float panGain, float& left, float& right) {
  const int32_t i = std::clamp(p >> 9, -63, 63) + 63;
  left = kPanLaw[126 - i] * panGain;
  right = kPanLaw[i] * panGain;
}

float LevelCodeFactor(uint32_t code) {
  switch (code) {
    case 0: return 0.5f;
    case 2: return 2.0f;
    case 3: return 4.0f;
    default: return 1.0f;
  }
}

// A sample position from the wave tables, as the decoder's signed position.
int32_t Position(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); }

}  // namespace

CGenerator::CGenerator() {
  for (CLinearRamp& glide : m_glides) glide.Reset();
  m_pending = &m_paramBlocks[0];
  m_inUse = &m_paramBlocks[1];
}

CGenerator::~CGenerator() {}

bool CGenerator::Init(CWaveMemory* waveMemory, uint32_t index, uint32_t rate, uint32_t block,
                      IEngineClient* controller) {
  // The streams of this index must exist in the wave memory.
  if (waveMemory == nullptr || waveMemory->Streams() == nullptr) return false;
  if (static_cast<uint64_t>(index) * kStreamsPerGenerator + kStreamsPerGenerator > waveMemory->GetStreamCount()) return false;
  if (block == 0) return false;
  m_waveMemory = waveMemory;
  m_index = index;
  m_streams = waveMemory->Streams() + static_cast<size_t>(index) * kStreamsPerGenerator;
  m_streamsWithDeltas = kAllStreams;
  m_decoderStates = waveMemory->DecoderStates() + static_cast<size_t>(index) * kStreamsPerGenerator;
  if (!IsSupportedRate(rate)) return false;

  m_rate = rate;
  m_block = block;
  m_inverseBlock = 1.0f / static_cast<float>(block);
  m_controller = controller;
  m_paramBlocks[0] = GeneratorParams{};
  m_paramBlocks[1] = GeneratorParams{};
  m_pending = &m_paramBlocks[0];
  m_inUse = &m_paramBlocks[1];
  const float fr = static_cast<float>(rate), fb = static_cast<float>(block);
  for (int t = 0; t < kPartialCount; ++t) {
    m_pitchEnvs[t].SetTiming(fb, fr, false);
    m_filterEnvs[t].SetTiming(fb, fr, false);
    m_ampEnvs[t].SetTiming(fb, fr, true);
    m_glides[t].SetTiming(fr, fb);
    m_delays[t] = PartialDelayState{};
    m_delays[t].blocksPerSecond = fr / fb;
    m_delays[t].block = fb;
  }
  for (CLfo& lfo : m_lfos) lfo.SetTiming(fr, fb);
  m_maxStep = 9.0f;
  m_crossfade.Init(fr, fb);
  return true;
}

bool CGenerator::SetSampleRate(uint32_t rate) {
  if (!IsSupportedRate(rate)) return false;
  m_rate = rate;
  const float fr = static_cast<float>(rate);
  for (int t = 0; t < kPartialCount; ++t) {
    m_pitchEnvs[t].SetSampleRate(fr);
    m_filterEnvs[t].SetSampleRate(fr);
    m_ampEnvs[t].SetSampleRate(fr);
    m_glides[t].SetSampleRate(fr);
    if (m_delays[t].block > 0.0f) m_delays[t].blocksPerSecond = fr / m_delays[t].block;
  }
  for (CLfo& lfo : m_lfos) lfo.SetSampleRate(fr);
  m_crossfade.SetSampleRate(fr);
  return true;
}

float CGenerator::GetGlideValue(int partial) const { return m_glides[partial & 3].GetCurrent(); }

int CGenerator::PartialCount() const { return IsPatch() ? kPartialCount : 1; }

// ---------------------------------------------------------------------------
// Commands

void CGenerator::Post(int32_t code, uintptr_t argument) {
  m_command = code;
  m_status |= kStatusPending;
  m_argument = argument;
  m_releaseAfterGlide = 0;
}

bool CGenerator::PostCommand(int32_t code, uintptr_t argument) {
  m_forcedRelease = 0;
  if (code == kCmdForcedRelease) {
    code = kCmdRelease;
    m_forcedRelease = 1;
  }
  if (code > kCmdGlide || code < 0) {
    m_status |= kStatusPending;
    m_argument = argument;
    return true;
  }
  const bool sounding = (m_status & kStatusSounding) != 0;
  const bool pending = (m_status & kStatusPending) != 0;
  // A take-over linked to this very generator continues its own state: no
  // fade first (it would silence the state it is to continue), and with
  // nothing sounding it is a plain start.
  const bool selfLink = (code == kCmdTakeOver || code == kCmdTakeOverReleased) &&
                        argument == reinterpret_cast<uintptr_t>(this);
  if (selfLink && !sounding) code = code == kCmdTakeOver ? kCmdStart : kCmdStartReleased;

  switch (code) {
    case kCmdClear:
      m_command = kCmdClear;
      break;
    case kCmdStart:
      if (sounding) {
        Post(kCmdFadeThenStart, argument);
      } else if (pending) {
        m_command = kCmdStart;
      } else {
        Post(kCmdStart, argument);
      }
      break;
    case kCmdRelease:
      PostRelease();
      break;
    case kCmdStartReleased:
      // A sounding note fades out first, as for a plain start: starting takes
      // its streams out of their lists, which would cut it off mid-wave.
      Post(sounding ? kCmdFadeThenStartReleased : kCmdStartReleased, argument);
      break;
    case kCmdResume:
      if (!sounding) break;
      if (!pending) {
        Post(kCmdResume, argument);
        break;
      }
      m_status |= kStatusPending;
      m_argument = argument;
      break;
    case kCmdTakeOver:
      Post(sounding && !selfLink ? kCmdFadeThenTakeOver : kCmdTakeOver, argument);
      break;
    case kCmdTakeOverReleased:
      // Fades first like a plain take-over (12): the linked generator's
      // records replace this one's, so a note of its own that still sounds
      // (a stolen voice) would stop dead mid-wave, an audible click. The
      // release is carried out with the take-over a block later.
      Post(sounding && !selfLink ? kCmdFadeThenTakeOverReleased : kCmdTakeOverReleased, argument);
      break;
    case kCmdStop:
      PostStop(argument);
      break;
    case kCmdGlide:
      if (sounding) Post(kCmdGlide, argument);
      break;
    default:
      break;
  }
  return true;
}

void CGenerator::PostRelease() {
  const bool sounding = (m_status & kStatusSounding) != 0;
  const bool pending = (m_status & kStatusPending) != 0;
  if (!sounding) {
    if (!pending) return;
    if (m_command == kCmdStart) {
      Post(kCmdStartReleased, m_argument);
    } else if (m_command == kCmdTakeOver) {
      m_command = kCmdTakeOverReleased;
    }
    return;
  }
  if (!pending) {
    Post(kCmdRelease, 0);
    return;
  }
  switch (m_command) {
    case kCmdFadeThenStart:
      Post(kCmdFadeThenStartReleased, m_argument);
      break;
    case kCmdFadeThenTakeOver:
      Post(kCmdFadeThenTakeOverReleased, m_argument);
      break;
    case kCmdClear:
    case kCmdResume:
      // Nothing else pending, or a resume the release undoes: the release
      // itself must not be lost, or the note hangs.
      Post(kCmdRelease, 0);
      break;
    case kCmdGlide:
      // The glide stays and the release follows it in the same block.
      m_releaseAfterGlide = m_forcedRelease != 0 ? 2 : 1;
      break;
    default:
      break;  // a release or stop is pending already
  }
}

void CGenerator::PostStop(uintptr_t argument) {
  const bool sounding = (m_status & kStatusSounding) != 0;
  const bool pending = (m_status & kStatusPending) != 0;
  if (sounding) {
    Post(kCmdStop, argument);
    return;
  }
  if (!pending) return;
  const bool linkedStart = m_command == kCmdTakeOver || m_command == kCmdTakeOverReleased;
  CGenerator* linked = reinterpret_cast<CGenerator*>(m_argument);
  // Cleared before the linked generator hears of it, so a link that points
  // back here cannot bounce the stop to and fro.
  m_status = 0;
  m_command = kCmdClear;
  m_releaseAfterGlide = 0;
  if (!linkedStart) return;
  if (linked != nullptr && linked != this) linked->PostCommand(kCmdStop, 0);
  m_status |= kStatusPending;
  m_argument = argument;
}

int32_t CGenerator::GetVoiceCount() const {
  const bool sounding = (m_status & kStatusSounding) != 0;
  const bool pending = (m_status & kStatusPending) != 0;
  if (!sounding && !pending) return 0;
  if (sounding && !pending) return static_cast<int32_t>(m_inUse->voiceCount);
  switch (m_command) {
    case kCmdStart:
    case kCmdStartReleased:
    case kCmdTakeOver:
    case kCmdTakeOverReleased:
      return static_cast<int32_t>(m_pending->voiceCount);
    case kCmdFadeThenStart:
    case kCmdFadeThenStartReleased:
    case kCmdFadeThenTakeOver:
    case kCmdFadeThenTakeOverReleased:
      return sounding ? static_cast<int32_t>(m_pending->voiceCount) : 0;
    case kCmdRelease:
    case kCmdForcedRelease:
    case kCmdResume:
    case kCmdGlide:
      return sounding ? static_cast<int32_t>(m_inUse->voiceCount) : 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Block update: the command step

void CGenerator::UpdateBlock() {
  if (m_streams == nullptr) return;
  // The renderer has set every current value to its target; deltas that
  // stayed would be replayed on a stream this block does not write.
  if (m_keepDeltasOnce != 0) {
    m_keepDeltasOnce = 0;
  } else {
    ClearStreamDeltas();
  }
  const int32_t code = m_command;
  m_command = kCmdClear;
  m_status &= static_cast<uint16_t>(~kStatusPending);
  const bool sounding = (m_status & kStatusSounding) != 0;

  switch (code) {
    case kCmdClear:
      if (m_status == 0) {
        if (IsPatch())
          for (CLinearRamp& glide : m_glides) glide.Tick();
        return;
      }
      RunPerBlockUpdate();
      return;
    case kCmdStart:
    case kCmdStartReleased:
      RunStart(code == kCmdStartReleased);
      return;
    case kCmdRelease:
    case kCmdForcedRelease:
      if (!sounding) return;
      RunRelease(m_forcedRelease != 0);
      return;
    case kCmdResume:
      RunResume();
      return;
    case kCmdTakeOver:
    case kCmdTakeOverReleased:
      RunTakeOver(code == kCmdTakeOverReleased);
      return;
    case kCmdStop:
      if (sounding) FadeOutStreams();
      m_status = 0;
      m_command = kCmdClear;
      return;
    case kCmdGlide:
      RunGlide();
      return;
    case kCmdFadeThenStart:
      RunFadeThen(kCmdStart);
      return;
    case kCmdFadeThenStartReleased:
      RunFadeThen(kCmdStartReleased);
      return;
    case kCmdFadeThenTakeOver:
      RunFadeThen(kCmdTakeOver);
      return;
    case kCmdFadeThenTakeOverReleased:
      RunFadeThen(kCmdTakeOverReleased);
      return;
    default:
      if (sounding) RunPerBlockUpdate();
      return;
  }
}

void CGenerator::RunFadeThen(int32_t next) {
  if ((m_status & kStatusSounding) != 0) FadeOutStreams();
  m_status = 0;
  m_command = kCmdClear;
  const uintptr_t argument = (next == kCmdStart || next == kCmdStartReleased) ? 0 : m_argument;
  const uint32_t forced = m_forcedRelease;
  PostCommand(next, argument);
  m_forcedRelease = forced;
}

void CGenerator::InitDelayState(int t) {
  PartialDelayState& d = m_delays[t];
  const PartialParams& p = m_inUse->partials[t];
  d.released = 0;
  d.startedAtKeyOn = 0;
  d.startedAtKeyOff = 0;
  d.cancelled = 0;
  if (!IsPatch()) {
    d.mode = kDelayKeyOn;
    d.keyOnCount = 0;
    d.keyOffCount = 0;
    return;
  }
  d.mode = p.delayMode <= kDelayNone ? p.delayMode : kDelayNone;
  // Mode 3 does not use the delay time: a count would only re-run the
  // key-on start of streams that may have ended by then.
  const uint32_t count =
      d.mode == kDelayNone ? 0 : TruncToU32(static_cast<double>(p.delayTime) * d.blocksPerSecond);
  d.keyOnCount = count;
  d.keyOffCount = (d.mode == kDelayKeyOnCancel || d.mode == kDelayNone) ? 0 : count;
}

void CGenerator::InitEnvelopes(int t) {
  PartialParams& p = m_inUse->partials[t];
  const uint8_t mode = p.sustainSwitch == 0 ? CEnvelope::kModeOneShot : CEnvelope::kModeSustain;
  p.ampEnvLevels[0] = 0.0f;
  p.ampEnvLevels[4] = 0.0f;
  m_pitchEnvs[t].Init(p.pitchEnvLevels, p.pitchEnvTimes, mode);
  m_filterEnvs[t].Init(p.filterEnvLevels, p.filterEnvTimes, mode);
  m_ampEnvs[t].Init(p.ampEnvLevels, p.ampEnvTimes, mode);
}

void CGenerator::StartGlide(int t) {
  const PartialParams& p = m_inUse->partials[t];
  m_glides[t].Start(p.glideFrom, p.glideTo, p.glideTime);
  m_glides[t].Tick();
}

void CGenerator::ReleasePartial(int t, bool forced) {
  const PartialParams& p = m_inUse->partials[t];
  m_pitchEnvs[t].NoteOff(p.pitchEnvTimes[3], forced);
  m_filterEnvs[t].NoteOff(p.filterEnvTimes[3], forced);
  m_ampEnvs[t].NoteOff(p.ampEnvTimes[3], forced);
  if (IsPatch()) {
    m_lfos[2 * t].KeyTrigger();
    m_lfos[2 * t + 1].KeyTrigger();
  }
}

void CGenerator::TickPartialAtStart(int t, bool released) {
  m_pitchEnvs[t].Tick();
  m_filterEnvs[t].Tick();
  m_ampEnvs[t].Tick();
  if (released) {
    const PartialParams& p = m_inUse->partials[t];
    m_pitchEnvs[t].NoteOff(p.pitchEnvTimes[3], m_forcedRelease != 0);
    m_filterEnvs[t].NoteOff(p.filterEnvTimes[3], m_forcedRelease != 0);
    m_ampEnvs[t].NoteOff(p.ampEnvTimes[3], m_forcedRelease != 0);
  }
  if (!IsPatch()) return;
  m_lfos[2 * t].Tick();
  m_lfos[2 * t + 1].Tick();
  if (released) {
    m_lfos[2 * t].KeyTrigger();
    m_lfos[2 * t + 1].KeyTrigger();
  }
}

bool CGenerator::ShouldActivateAtStart(int t) const {
  const PartialDelayState& d = m_delays[t];
  if (d.cancelled) return false;
  if (d.mode == kDelayNone) return true;
  if (d.released) return d.keyOffCount == 0;
  return d.mode != kDelayKeyOff && d.keyOnCount == 0;
}

// Kind, part, read position, loop countdown, one-shot length, decoder state
// and filter state of a slot's streams; their levels are set elsewhere.
void CGenerator::SetUpSlotStreams(int t, int s) {
  const WaveSlot& slot = m_inUse->partials[t].waveSlots[s];
  const bool stereo = slot.secondWave.start != 0;
  for (int k = 0; k < (stereo ? 2 : 1); ++k) {
    const WaveAddress& w = k == 0 ? slot.firstWave : slot.secondWave;
    SampleStream* st = StreamOf(t, s, k);
    StreamDecoderState* ds = DecoderOf(t, s, k);
    st->kind = m_inUse->kind;
    st->part = m_inUse->part & 15;
    st->phase = 0;
    // The loop field is the countdown the renderer runs increment A for.
    const int64_t loopField = (static_cast<int64_t>(w.loopStart) - w.start) * 4096;
    st->loopField = static_cast<uint32_t>(std::clamp<int64_t>(loopField, INT32_MIN, INT32_MAX));
    st->countdown = static_cast<int32_t>(std::clamp<int64_t>(loopField, INT32_MIN, INT32_MAX));
    const int64_t length = static_cast<int64_t>(w.end) - w.start;
    st->oneShotLength = (w.loopMode & kLoopModeOneShot) != 0 ? static_cast<uint32_t>(std::max<int64_t>(length, 0)) : 0;
    st->consumed = 0;
    st->bandState = 0.0f;
    st->lowState = 0.0f;
    ds->writeIndex = 0;
    ds->accumulator = 0;
    ds->romIndex = w.romIndex;
    ds->position = Position(w.start);
    ds->loopLength = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(w.end) - w.loopStart, INT32_MIN, INT32_MAX));
    ds->endPosition = Position(w.end);
    ds->direction = 1;
    ds->loopMode = w.loopMode;
    if ((w.loopMode & kLoopModeBackward) != 0) std::swap(ds->position, ds->endPosition);
  }
}

void CGenerator::WriteStartValues(int t, int s, bool stereo) {
  const uint32_t packed = UpdateFilter(t);
  const float f = static_cast<float>(packed & 0xFFFFu) / 32768.0f;
  const float q = static_cast<float>(packed >> 16) / 16384.0f;
  const AmpPan ap = UpdateAmpPan(t, s, stereo);
  const PartialParams& p = m_inUse->partials[t];
  for (int k = 0; k < (stereo ? 2 : 1); ++k) {
    SampleStream* st = StreamOf(t, s, k);
    st->filterFreq = f;
    st->filterDamping = q;
    st->amplitude = ap.amplitude;
    st->leftGain = k == 0 ? ap.left1 : ap.left2;
    st->rightGain = k == 0 ? ap.right1 : ap.right2;
    st->reverbSend = p.reverbSend;
    st->chorusSend = p.chorusSend;
  }
}

void CGenerator::RunStart(bool released) {
  m_status = kStatusSounding | (released ? kStatusReleased : 0);
  std::swap(m_pending, m_inUse);
  m_crossfade.SetDirection(CFadeRamp::kUp);
  m_crossfade.SetEnable(m_inUse->crossfadeSwitch);
  m_crossfade.Tick();
  const int partials = PartialCount();
  for (int t = 0; t < partials; ++t) {
    InitDelayState(t);
    InitEnvelopes(t);
    if (!IsPatch()) continue;
    StartGlide(t);
    m_lfos[2 * t].Init(&m_inUse->partials[t].lfo1);
    m_lfos[2 * t + 1].Init(&m_inUse->partials[t].lfo2);
  }
  if (!IsPatch()) {
    std::fill(std::begin(m_inUse->partials[0].lfo1Depths), std::end(m_inUse->partials[0].lfo1Depths), 0.0f);
    std::fill(std::begin(m_inUse->partials[0].lfo2Depths), std::end(m_inUse->partials[0].lfo2Depths), 0.0f);
  }
  RemoveAllStreams();
  for (int t = 0; t < partials; ++t) {
    if (m_inUse->partials[t].on == 0) continue;
    TickPartialAtStart(t, released);
    for (int s = 0; s < SlotCount(); ++s) {
      const WaveSlot& slot = m_inUse->partials[t].waveSlots[s];
      if (slot.firstWave.start == 0) continue;
      const bool stereo = slot.secondWave.start != 0;
      RemoveStream(StreamOf(t, s, 0));
      RemoveStream(StreamOf(t, s, 1));
      if (ShouldActivateAtStart(t)) {
        ActivateStream(m_waveMemory, m_inUse->part & 15, StreamOf(t, s, 0));
        if (stereo) ActivateStream(m_waveMemory, m_inUse->part & 15, StreamOf(t, s, 1));
      }
      SetUpSlotStreams(t, s);
      WriteStartValues(t, s, stereo);
    }
  }
  RunPerBlockUpdate();
}

void CGenerator::RunTakeOver(bool released) {
  CGenerator* linked = reinterpret_cast<CGenerator*>(m_argument);
  if (linked == nullptr || (linked->m_status & kStatusSounding) == 0) {
    m_status = 0;
    m_command = kCmdClear;
    if (m_controller != nullptr) m_controller->ResetVoice(static_cast<int>(m_index));
    return;
  }
  const bool other = linked != this;
  std::swap(m_pending, m_inUse);
  m_status = static_cast<uint16_t>((linked->m_status & ~kStatusPending) | kStatusSounding |
                                   (released ? kStatusReleased : 0));
  if (other) {
    // Own streams leave their lists before their records are overwritten,
    // since a record names the part list it sits in.
    RemoveAllStreams();
    for (int i = 0; i < kStreamsPerGenerator; ++i) m_streams[i] = linked->m_streams[i];
    m_streamsWithDeltas = kAllStreams;
    ClearStreamDeltas();
    m_crossfade.CopyFrom(linked->m_crossfade);
  }
  m_crossfade.SetEnable(m_inUse->crossfadeSwitch);
  m_crossfade.Tick();
  const int partials = PartialCount();
  for (int t = 0; t < partials; ++t) {
    InitDelayState(t);
    if (other) {
      m_pitchEnvs[t].CopyFrom(linked->m_pitchEnvs[t]);
      m_filterEnvs[t].CopyFrom(linked->m_filterEnvs[t]);
      m_ampEnvs[t].CopyFrom(linked->m_ampEnvs[t]);
    }
    if (!IsPatch()) continue;
    StartGlide(t);
    m_lfos[2 * t].CopyFrom(&m_inUse->partials[t].lfo1, linked->m_lfos[2 * t]);
    m_lfos[2 * t + 1].CopyFrom(&m_inUse->partials[t].lfo2, linked->m_lfos[2 * t + 1]);
  }
  if (!IsPatch()) {
    std::fill(std::begin(m_inUse->partials[0].lfo1Depths), std::end(m_inUse->partials[0].lfo1Depths), 0.0f);
    std::fill(std::begin(m_inUse->partials[0].lfo2Depths), std::end(m_inUse->partials[0].lfo2Depths), 0.0f);
  }
  // The copied records are not in any list yet; clear their activity.
  for (int i = 0; i < kStreamsPerGenerator; ++i) RemoveStream(&m_streams[i]);
  for (int t = 0; t < partials; ++t) {
    if (m_inUse->partials[t].on == 0) continue;
    TickPartialAtStart(t, released);
    for (int s = 0; s < SlotCount(); ++s) {
      const WaveSlot& slot = m_inUse->partials[t].waveSlots[s];
      if (slot.firstWave.start == 0) continue;
      const bool stereo = slot.secondWave.start != 0;
      if (ShouldActivateAtStart(t)) {
        ActivateStream(m_waveMemory, m_inUse->part & 15, StreamOf(t, s, 0));
        if (stereo) ActivateStream(m_waveMemory, m_inUse->part & 15, StreamOf(t, s, 1));
      }
      SetUpSlotStreams(t, s);
    }
  }
  if (other) {
    if ((linked->m_status & kStatusSounding) != 0) {
      linked->FadeOutStreams();
      linked->m_keepDeltasOnce = 1;
    }
    // A command posted to the linked generator in this block (its voice was
    // handed a new note) is kept, or that note would never start or end.
    if ((linked->m_status & kStatusPending) != 0) {
      linked->m_status = kStatusPending;
    } else {
      linked->m_status = 0;
      linked->m_command = kCmdClear;
    }
  }
  RunPerBlockUpdate();
}

void CGenerator::RunRelease(bool forced) {
  m_status |= kStatusReleased;
  const int partials = PartialCount();
  for (int t = 0; t < partials; ++t) {
    PartialDelayState& d = m_delays[t];
    if (d.mode == kDelayKeyOnCancel && d.keyOnCount != 0) {
      d.cancelled = 1;
    } else {
      d.keyOnCount = 0;
      d.released = 1;
    }
    // A mode-0 partial that has already sounded releases now; only one
    // released during its delay waits a full delay time before it starts.
    if (d.mode == kDelayKeyOn && d.startedAtKeyOn != 0) d.keyOffCount = 0;
    // Released, held again by a resume, and released anew: the key-off step
    // will not run again, so the envelopes are released here.
    if (d.startedAtKeyOff != 0 && m_inUse->partials[t].on != 0) ReleasePartial(t, forced);
  }
  RunPerBlockUpdate();
}

void CGenerator::RunResume() {
  const bool sounding = (m_status & kStatusSounding) != 0;
  const bool released = (m_status & kStatusReleased) != 0;
  if (!sounding) return;
  if (released && IsPatch()) {
    m_status &= static_cast<uint16_t>(~kStatusReleased);
    for (int t = 0; t < kPartialCount; ++t) {
      const PartialParams& p = m_inUse->partials[t];
      m_pitchEnvs[t].Resume(p.pitchEnvTimes[2]);
      m_filterEnvs[t].Resume(p.filterEnvTimes[2]);
      m_ampEnvs[t].Resume(p.ampEnvTimes[2]);
    }
  }
  // A sounding note keeps its block update even when there was nothing to
  // resume, so its envelopes never stall for a block.
  RunPerBlockUpdate();
}

void CGenerator::RunGlide() {
  const bool sounding = (m_status & kStatusSounding) != 0;
  const uint8_t releaseAfter = m_releaseAfterGlide;
  m_releaseAfterGlide = 0;
  if (!sounding) return;
  if (IsPatch())
    for (int t = 0; t < kPartialCount; ++t) StartGlide(t);
  if (releaseAfter != 0) {
    if (releaseAfter == 2) m_forcedRelease = 1;
    RunRelease(releaseAfter == 2);
    return;
  }
  if (IsPatch()) RunPerBlockUpdate();
}

// ---------------------------------------------------------------------------
// Per-block update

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
  m_command = kCmdClear;
  if (!AnyPartialWaiting() && !AnyStreamActive()) {
    EndNote();
    return;
  }
  m_crossfade.Tick();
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
    if (checkOneShot && st->oneShotLength != 0 && st->oneShotLength < st->consumed) continue;
    ActivateStream(m_waveMemory, m_inUse->part & 15, st);
  }
}

void CGenerator::UpdatePartial(int t) {
  PartialDelayState& d = m_delays[t];
  const PartialParams& p = m_inUse->partials[t];
  if (d.released == 0) {
    if (d.keyOnCount > 0) --d.keyOnCount;
  } else if (d.keyOffCount > 0) {
    --d.keyOffCount;
  }
  if (d.cancelled == 0) {
    const bool waiting = d.mode != kDelayNone &&
                         ((d.released != 0 && d.keyOffCount > 0) ||
                          (d.released == 0 && (d.mode == kDelayKeyOff || d.keyOnCount > 0)));
    if (waiting) return;
    if (d.released == 0 && d.startedAtKeyOn == 0 && d.keyOnCount == 0) {
      d.startedAtKeyOn = 1;
      for (int s = 0; s < SlotCount(); ++s) ActivateSlot(t, s, false);
    }
    if (d.released != 0 && d.startedAtKeyOff == 0 && d.keyOffCount == 0) {
      d.startedAtKeyOff = 1;
      for (int s = 0; s < SlotCount(); ++s) ActivateSlot(t, s, true);
      ReleasePartial(t, m_forcedRelease != 0);
    }
  }
  m_pitchEnvs[t].Tick();
  m_filterEnvs[t].Tick();
  m_ampEnvs[t].Tick();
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
  const float q = static_cast<float>(packed >> 16) / 16384.0f;
  const uint32_t filterType = p.filterType <= 6 ? p.filterType : 0;
  const AmpPan ap = UpdateAmpPan(t, s, stereo);
  const float inv = m_inverseBlock;
  for (int k = 0; k < (stereo ? 2 : 1); ++k) {
    const WaveAddress& w = k == 0 ? slot.firstWave : slot.secondWave;
    SampleStream* st = StreamOf(t, s, k);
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
  return cents + 2.0f * lfo + m_glides[t].GetCurrent();
}

uint32_t CGenerator::PitchToIncrement(float cents, float maxStep) {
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
  return ((whole & 0xFFFFu) * 32768u) + (fraction & 0xFFFFu);
}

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
  c.f = std::min(c.f, 32768);
  c.q = std::max(38033 - c.f / 4, 32768);
  return c;
}

FilterCoefficients CGenerator::CalcFilterType5(uint32_t cutoffValue, int32_t cutoffOffset, int32_t envelopeAmount) const {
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

FilterCoefficients CGenerator::CalcFilterType6(uint32_t cutoffValue, int32_t cutoffOffset, int32_t envelopeAmount) const {
  const int64_t s = int64_t(kCutoffScale[std::min<uint32_t>(cutoffValue, 127)]) + cutoffOffset + envelopeAmount;
  FilterCoefficients c{CutoffFromTable(s), 0};
  if (c.f < 16385) {
    c.q = 65535;
  } else if (c.f >= 32768) {
    c.f = 32768;
    c.q = 32768;
  } else {
    c.q = (1 << 30) / c.f;
  }
  return c;
}

FilterCoefficients CGenerator::FilterFor(int t) const {
  const PartialParams& p = m_inUse->partials[t];
  if (p.filterType == 0 || p.filterType > 6) return {0, 0};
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
  const uint32_t q = static_cast<uint32_t>(std::clamp(c.q / 2, 0, 0xFFFF));
  const uint32_t f = static_cast<uint32_t>(std::clamp(c.f, 0, 32767));
  return f | (q << 16);
}

AmpPan CGenerator::UpdateAmpPan(int t, int s, bool stereo) {
  const PartialParams& p = m_inUse->partials[t];
  const WaveSlot& slot = p.waveSlots[s];
  float crossfade = 1.0f;
  if (m_inUse->crossfadeSwitch != 0) crossfade = m_crossfade.GetValue(t >= 2 ? 1 : 0);
  float a = crossfade * m_ampEnvs[t].GetOutput() * p.level;
  int32_t pan = p.pan;
  if (IsPatch()) {
    const CLfo& l1 = m_lfos[2 * t];
    const CLfo& l2 = m_lfos[2 * t + 1];
    a *= std::min(1.0f + l1.m_output * p.lfo1Depths[kLfoDepthAmplitude], 1.0f);
    a *= std::min(1.0f + l2.m_output * p.lfo2Depths[kLfoDepthAmplitude], 1.0f);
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
  const int32_t q1 = pan >= 0 ? 2 * pan - 32767 : -32767;
  const int32_t q2 = pan < 1 ? 2 * pan + 32767 : 32767;
  PanGains(q1, p.panGain, out.left1, out.right1);
  PanGains(q2, p.panGain, out.left2, out.right2);
  return out;
}

// ---------------------------------------------------------------------------
// Streams

void CGenerator::ActivateStream(CWaveMemory* waveMemory, uint32_t part, SampleStream* stream) {
  if (waveMemory->AddToPartList(part, stream)) ++waveMemory->m_started;
  stream->active = 1;
}

// Taking a stream out of its list counts it as stopped, so the count of
// streams in use stays right when a note restarts its own streams.
void CGenerator::RemoveStream(SampleStream* stream) {
  if (m_waveMemory->RemoveFromPartList(stream->part, stream)) ++m_waveMemory->m_stopped;
  stream->active = 0;
}

void CGenerator::RemoveAllStreams() {
  for (int i = 0; i < kStreamsPerGenerator; ++i) RemoveStream(&m_streams[i]);
}

void CGenerator::FadeOutStreams() {
  for (int i = 0; i < kStreamsPerGenerator; ++i) {
    SampleStream& st = m_streams[i];
    if (st.active == 0) continue;
    m_streamsWithDeltas |= static_cast<uint8_t>(1u << i);
    st.amplitudeTarget = 0.0f;
    st.amplitudeDelta = -st.amplitude * m_inverseBlock;
    st.filterFreqDelta = 0.0f;
    st.filterDampingDelta = 0.0f;
    st.ending = 1;
  }
}

void CGenerator::ClearStreamDeltas() {
  // Only records whose deltas were written since they were last cleared: a
  // silent generator, and a note's streams that do not sound, stay untouched.
  for (uint32_t bits = m_streamsWithDeltas; bits != 0; bits &= bits - 1) {
    SampleStream& st = m_streams[std::countr_zero(bits)];
    st.filterFreqDelta = 0.0f;
    st.filterDampingDelta = 0.0f;
    st.amplitudeDelta = 0.0f;
    st.leftGainDelta = 0.0f;
    st.rightGainDelta = 0.0f;
    st.reverbSendDelta = 0.0f;
    st.chorusSendDelta = 0.0f;
  }
  m_streamsWithDeltas = 0;
}
