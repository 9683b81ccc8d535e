/*
 * Runs the note of one generator, from posted command to the values its sample streams are
 * rendered with. PostCommand merges each request with the one already waiting, and UpdateBlock
 * carries out the result once per block. New parameters wait in one of two blocks, which trade
 * places when a start or take-over runs. The streams and decoder states belong to the wave memory;
 * the generator puts streams into part lists, takes them out and sets the ramps the renderer
 * follows. Init has to bind the streams before UpdateBlock does anything.
 */
#include "engine/Generator.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "common/EngineClient.h"
#include "engine/FloatConvert.h"
#include "engine/WaveMemory.h"

namespace {

bool IsSupportedRate(uint32_t rate) { return rate == 32000 || rate == 44100 || rate == 48000; }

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
  // The index is widened to 64 bits so that a huge one cannot wrap round and pass the test.
  if (static_cast<uint64_t>(index) * kStreamsPerGenerator + kStreamsPerGenerator > waveMemory->GetStreamCount())
    return false;
  if (block == 0) return false;
  m_waveMemory = waveMemory;
  m_index = index;
  m_streams = waveMemory->Streams() + static_cast<size_t>(index) * kStreamsPerGenerator;
  // Marks every stream, so the first UpdateBlock clears whatever deltas the shared records hold.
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
  // An unsupported rate is refused before anything changes. After a switch, a sounding note keeps
  // the envelope step counts worked out at its start; only a later release or resume counts with
  // the new rate.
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

// The mask wraps the index into 0..3, so 5 reads partial 1.
float CGenerator::GetGlideValue(int partial) const { return m_glides[partial & 3].GetCurrent(); }

// ---------------------------------------------------------------------------
// Commands: the merge is a look-up in the command table

void CGenerator::Post(GeneratorCommand command, uintptr_t argument) {
  m_command = command;
  m_status |= kStatusPending;
  m_argument = argument;
  // A newly posted command cancels a release that was waiting behind a glide.
  m_releaseAfterGlide = 0;
}

bool CGenerator::PostCommand(GeneratorCommand command, uintptr_t argument) {
  // A forced release merges as a release; the flag carries the difference.
  m_forcedRelease = command == GeneratorCommand::ForcedRelease ? 1 : 0;
  const bool sounding = (m_status & kStatusSounding) != 0;
  const bool pending = (m_status & kStatusPending) != 0;
  // The argument of a linked command is the address of another generator. When it is this
  // generator's own, the note carries on in the same voice and the merge table has to know.
  const bool selfLinked = TraitsOf(command).linked && argument == reinterpret_cast<uintptr_t>(this);
  ApplyMerge(MergeCommand(command, selfLinked, sounding, pending, m_command), argument);
  return true;
}

void CGenerator::ApplyMerge(CommandMerge merge, uintptr_t argument) {
  switch (merge.action) {
    case MergeAction::Keep: return;
    // Changes only the code; the pending flag and the argument of the earlier command stay.
    // PostStored below also keeps the argument but posts afresh, which cancels a release waiting
    // behind a glide.
    case MergeAction::SetCode: m_command = merge.code; return;
    case MergeAction::Post: Post(merge.code, argument); return;
    case MergeAction::PostStored: Post(merge.code, m_argument); return;
    case MergeAction::PostBare: Post(merge.code, 0); return;
    // The reverse of SetCode: the code stays and the argument is replaced.
    case MergeAction::Touch:
      m_status |= kStatusPending;
      m_argument = argument;
      return;
    // The command itself stays a glide; RunGlide reads 2 as a forced release and 1 as an ordinary
    // one.
    case MergeAction::ReleaseAfterGlide: m_releaseAfterGlide = m_forcedRelease != 0 ? 2 : 1; return;
    case MergeAction::Drop: DropPending(); return;
    case MergeAction::DropTakeOver: DropPendingTakeOver(argument); return;
  }
}

void CGenerator::DropPending() {
  // Clears the sounding flag as well as the pending one, so the next UpdateBlock treats the
  // generator as silent.
  m_status = 0;
  m_command = GeneratorCommand::Clear;
  m_releaseAfterGlide = 0;
}

void CGenerator::DropPendingTakeOver(uintptr_t argument) {
  CGenerator* linked = reinterpret_cast<CGenerator*>(m_argument);
  // Cleared before the linked generator hears of it, so a link that points
  // back here cannot bounce the stop to and fro.
  DropPending();
  if (linked != nullptr && linked != this) linked->PostCommand(GeneratorCommand::Stop, 0);
  m_status |= kStatusPending;
  m_argument = argument;
}

int32_t CGenerator::GetVoiceCount() const {
  const bool sounding = (m_status & kStatusSounding) != 0;
  if ((m_status & kStatusPending) == 0) return sounding ? static_cast<int32_t>(m_inUse->voiceCount) : 0;
  // With a command waiting, the count is that of the note the command leads to. The parameters of
  // a waiting start are still in m_pending, because the blocks are swapped only when the command
  // runs.
  const GeneratorCommandTraits& traits = TraitsOf(m_command);
  switch (sounding ? traits.soundingVoices : traits.silentVoices) {
    case VoiceCountSource::PendingBlock: return static_cast<int32_t>(m_pending->voiceCount);
    case VoiceCountSource::InUseBlock: return static_cast<int32_t>(m_inUse->voiceCount);
    case VoiceCountSource::Nothing: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Block update: the command step

void CGenerator::UpdateBlock() {
  if (m_streams == nullptr) return;
  // The renderer has set every current value to its target; deltas that
  // stayed would be replayed on a stream this block does not write.
  if (m_keepDeltasOnce != 0) {
    // RunTakeOver sets this on the generator it took the note from. If that generator updates
    // later in the same block, clearing here would wipe the fade-out just written to its streams.
    m_keepDeltasOnce = 0;
  } else {
    ClearStreamDeltas();
  }
  const GeneratorCommandTraits& command = TraitsOf(m_command);
  // Cleared before the step runs, not after it: RunFadeThen posts a follow-up command that has to
  // survive until the next block.
  m_command = GeneratorCommand::Clear;
  m_status &= static_cast<uint16_t>(~kStatusPending);
  const bool sounding = (m_status & kStatusSounding) != 0;

  switch (command.step) {
    case CommandStep::BlockUpdate:
      if (m_status == 0) {
        // The glides of a silent patch go on moving, so GetGlideValue does not stand still between
        // notes.
        if (IsPatch())
          for (CLinearRamp& glide : m_glides) glide.Tick();
        return;
      }
      RunPerBlockUpdate();
      return;
    case CommandStep::Start: RunStart(command.released); return;
    case CommandStep::Release:
      if (!sounding) return;
      RunRelease(m_forcedRelease != 0);
      return;
    case CommandStep::Resume: RunResume(); return;
    case CommandStep::TakeOver: RunTakeOver(command.released); return;
    case CommandStep::Stop:
      // The fade and the ending mark live in the stream records, so the generator can count as
      // silent at once while the renderer plays the fade.
      if (sounding) FadeOutStreams();
      m_status = 0;
      m_command = GeneratorCommand::Clear;
      return;
    case CommandStep::Glide: RunGlide(); return;
    case CommandStep::FadeThen: RunFadeThen(command.then); return;
  }
}

void CGenerator::RunFadeThen(GeneratorCommand next) {
  if ((m_status & kStatusSounding) != 0) FadeOutStreams();
  // With the status cleared before PostCommand, the merge sees a silent generator with nothing
  // waiting. The follow-up runs in the next block, after this one has rendered the fade; started
  // now, it would cut the old streams off.
  m_status = 0;
  m_command = GeneratorCommand::Clear;
  const uintptr_t argument = TraitsOf(next).linked ? m_argument : 0;
  const uint32_t forced = m_forcedRelease;
  PostCommand(next, argument);
  // PostCommand has just set the flag anew from the follow-up code, so the value given by the
  // original command is put back.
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
  // A mode beyond the known range counts as no delay.
  d.mode = p.delayMode <= kDelayNone ? p.delayMode : kDelayNone;
  // Mode 3 does not use the delay time: a count would only re-run the
  // key-on start of streams that may have ended by then.
  const uint32_t count = d.mode == kDelayNone ? 0 : TruncToU32(static_cast<double>(p.delayTime) * d.blocksPerSecond);
  // At 32000 Hz with 64-sample blocks there are 500 blocks per second, so 0.25 s counts 125
  // blocks. The key-off count is loaded as well because a partial released during its delay may
  // wait a full delay from then on; cancel mode drops such a partial instead.
  d.keyOnCount = count;
  d.keyOffCount = (d.mode == kDelayKeyOnCancel || d.mode == kDelayNone) ? 0 : count;
}

void CGenerator::InitEnvelopes(int t) {
  PartialParams& p = m_inUse->partials[t];
  const uint8_t mode = p.sustainSwitch == 0 ? CEnvelope::kModeOneShot : CEnvelope::kModeSustain;
  // Written into the parameters themselves: an amplitude envelope starts and ends in silence
  // whatever the tone holds, and its attack curve relies on the zero start.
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
    // Partial t owns LFOs 2t and 2t + 1, so partial 3 uses 6 and 7.
    m_lfos[2 * t].KeyTrigger();
    m_lfos[2 * t + 1].KeyTrigger();
  }
}

void CGenerator::TickPartialAtStart(int t, bool released) {
  // The tick has to come before the NoteOff below. A fresh amplitude envelope stands at zero and
  // ends at zero, and NoteOff would end it on the spot; one step of attack gives the release
  // something to fall from.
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
  // A zero count means the delay is shorter than one block: 0.001 s at 500 blocks per second
  // truncates to 0 and starts at once. Key-off partials wait for the release whatever their count.
  return d.mode != kDelayKeyOff && d.keyOnCount == 0;
}

// Kind, part, read position, loop countdown, one-shot length, decoder state
// and filter state of a slot's streams; their levels are set elsewhere.
void CGenerator::SetUpSlotStreams(int t, int s) {
  const WaveSlot& slot = m_inUse->partials[t].waveSlots[s];
  // A start of zero marks an absent wave, so a slot without a second wave is mono and sets up one
  // stream.
  const bool stereo = slot.secondWave.start != 0;
  for (int k = 0; k < (stereo ? 2 : 1); ++k) {
    const WaveAddress& w = k == 0 ? slot.firstWave : slot.secondWave;
    SampleStream* st = StreamOf(t, s, k);
    StreamDecoderState* ds = DecoderOf(t, s, k);
    st->kind = m_inUse->kind;
    // The same masked part that ActivateStream is given, since RemoveStream later looks for the
    // stream in the list this field names.
    st->part = m_inUse->part & 15;
    st->phase = 0;
    // The loop field is the countdown the renderer runs increment A for.
    const int64_t loopField = (static_cast<int64_t>(w.loopStart) - w.start) * 4096;
    // Counted in 1/4096 of a sample: a loop starting 800 samples into the wave gives 3276800.
    // Distances of 524288 samples or more exceed 32 bits and stay at the largest value.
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
    ds->loopLength =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(w.end) - w.loopStart, INT32_MIN, INT32_MAX));
    ds->endPosition = Position(w.end);
    ds->direction = 1;
    ds->loopMode = w.loopMode;
    // A backward wave is read from its end towards its start, so the two positions trade places:
    // from 100..500 it begins at 500. The loop length comes from the wave itself and is not
    // affected.
    if ((w.loopMode & kLoopModeBackward) != 0) std::swap(ds->position, ds->endPosition);
  }
}

void CGenerator::WriteStartValues(int t, int s, bool stereo) {
  const uint32_t packed = UpdateFilter(t);
  // The low half holds the frequency and the high half the damping: 0x40004000 gives 0.5 and 1.0.
  const float f = static_cast<float>(packed & 0xFFFFu) / 32768.0f;
  const float q = static_cast<float>(packed >> 16) / 16384.0f;
  const AmpPan ap = UpdateAmpPan(t, s, stereo);
  const PartialParams& p = m_inUse->partials[t];
  for (int k = 0; k < (stereo ? 2 : 1); ++k) {
    SampleStream* st = StreamOf(t, s, k);
    // These are current values, not ramps, so the note begins at its own levels instead of sliding
    // from those of the stream's last note.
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
  // The swap comes before anything reads m_inUse. The old block becomes m_pending, free to take
  // the parameters of the next note.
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
    // LFOs are set up and ticked for patches only; zero depths keep them from modulating anything
    // else.
    std::fill(std::begin(m_inUse->partials[0].lfo1Depths), std::end(m_inUse->partials[0].lfo1Depths), 0.0f);
    std::fill(std::begin(m_inUse->partials[0].lfo2Depths), std::end(m_inUse->partials[0].lfo2Depths), 0.0f);
  }
  // Has to come before SetUpSlotStreams writes the new part: the records still name the list of
  // the previous note, and the removal looks there.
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
      // The streams of a delayed partial are set up below all the same, but stay out of the part
      // list for now.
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
    m_command = GeneratorCommand::Clear;
    // The note to continue has ended in the meantime, so no voice starts and the controller is
    // told.
    if (m_controller != nullptr) m_controller->ResetVoice(static_cast<int>(m_index));
    return;
  }
  const bool other = linked != this;
  std::swap(m_pending, m_inUse);
  m_status =
      static_cast<uint16_t>((linked->m_status & ~kStatusPending) | kStatusSounding | (released ? kStatusReleased : 0));
  if (other) {
    // Own streams leave their lists before their records are overwritten,
    // since a record names the part list it sits in.
    RemoveAllStreams();
    for (int i = 0; i < kStreamsPerGenerator; ++i) m_streams[i] = linked->m_streams[i];
    // The copies bring along deltas meant for the other generator's streams, so each record is
    // marked and cleared before this note sets its own.
    m_streamsWithDeltas = kAllStreams;
    ClearStreamDeltas();
    m_crossfade.CopyFrom(linked->m_crossfade);
  }
  m_crossfade.SetEnable(m_inUse->crossfadeSwitch);
  m_crossfade.Tick();
  const int partials = PartialCount();
  for (int t = 0; t < partials; ++t) {
    InitDelayState(t);
    // A generator that takes over from itself leaves its envelopes running as they are.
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
      // Unlike RunStart, no start values follow: the streams keep the levels they were copied
      // with, so the loudness does not jump at the handover.
      SetUpSlotStreams(t, s);
    }
  }
  if (other) {
    if ((linked->m_status & kStatusSounding) != 0) {
      // Comes after the records were copied; the other way round the copies would carry the ending
      // mark and a zero target.
      linked->FadeOutStreams();
      linked->m_keepDeltasOnce = 1;
    }
    // A command posted to the linked generator in this block (its voice was
    // handed a new note) is kept, or that note would never start or end.
    if ((linked->m_status & kStatusPending) != 0) {
      linked->m_status = kStatusPending;
    } else {
      linked->m_status = 0;
      linked->m_command = GeneratorCommand::Clear;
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
      // The key was released while the delay was still running, so in this mode the partial does
      // not sound for this note.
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
    // Going back to the held state applies to patches only. Each envelope heads for its sustain
    // level again from where its release had got to, and one that has already ended refuses.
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
  // Read and cleared first, so a waiting release acts once, and is dropped if the note has already
  // stopped.
  m_releaseAfterGlide = 0;
  if (!sounding) return;
  if (IsPatch())
    for (int t = 0; t < kPartialCount; ++t) StartGlide(t);
  if (releaseAfter != 0) {
    // Set again because commands posted since the release may have cleared it.
    if (releaseAfter == 2) m_forcedRelease = 1;
    RunRelease(releaseAfter == 2);
    // RunRelease ends with the block update; falling through would run it twice for one block.
    return;
  }
  if (IsPatch()) RunPerBlockUpdate();
}

// ---------------------------------------------------------------------------
// Streams

void CGenerator::ActivateStream(CWaveMemory* waveMemory, uint32_t part, SampleStream* stream) {
  // Counted only when the list reports the stream as added, as RemoveStream counts only real
  // removals, so started minus stopped stays the number in use.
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
    // Without this mark ClearStreamDeltas would pass the record over and the fade would be applied
    // again in the next block.
    m_streamsWithDeltas |= static_cast<uint8_t>(1u << i);
    st.amplitudeTarget = 0.0f;
    // Reaches zero exactly over one block: an amplitude of 0.8 with 64-sample blocks falls by
    // 0.0125 per sample. The filter is held still meanwhile.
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
    // Takes the lowest marked stream; the loop step then clears that bit, so a mask of 0b0101
    // visits streams 0 and 2.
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
