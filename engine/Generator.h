#pragma once
#include <cstdint>

#include "engine/Envelope.h"
#include "engine/FadeRamp.h"
#include "engine/GeneratorParams.h"
#include "engine/Lfo.h"
#include "engine/LinearRamp.h"
#include "engine/SampleStream.h"

class CWaveMemory;
class IEngineClient;

// Delay state of one partial: when its streams may start.
struct PartialDelayState {
  uint32_t keyOnCount;   // blocks left before a key-on start
  uint32_t keyOffCount;  // blocks left before a start after the release
  uint32_t mode;         // kDelay...
  float blocksPerSecond;
  uint8_t released;
  uint8_t startedAtKeyOn;
  uint8_t startedAtKeyOff;
  uint8_t cancelled;  // released before the key-on delay ended in mode 1
  float block;
};

// Filter coefficients before the final scaling: F the frequency, Q the
// damping (Q may reach 65536 here, so they are kept apart).
struct FilterCoefficients {
  int32_t f;
  int32_t q;
};

// Amplitude and the two pairs of pan gains of a wave slot.
struct AmpPan {
  float amplitude;
  float left1;
  float right1;
  float left2;
  float right2;
};

// The pitches a stream's increments were last worked out for. Most notes hold
// their pitch for many blocks (no bend, tuning, LFO, glide or envelope
// movement), and the same pitch gives the same increments.
struct IncrementMemo {
  uint32_t centsA = 0, centsB = 0, maxStep = 0;  // the bits of the floats
  uint32_t incrementA = 0, incrementB = 0;
  bool valid = false;
};

// The engine-side half of one voice: takes the voice's commands at the start
// of each engine block, runs the note's envelopes, LFOs and ramps, and writes
// pitch, filter, amplitude, pan and send targets into its eight streams.
class CGenerator {
 public:
  CGenerator();
  ~CGenerator();
  CGenerator(const CGenerator&) = delete;
  CGenerator& operator=(const CGenerator&) = delete;

  bool Init(CWaveMemory* waveMemory, uint32_t index, uint32_t rate, uint32_t block, IEngineClient* controller);
  bool SetSampleRate(uint32_t rate);
  // The argument of 6 and 7 is the linked CGenerator. Caller holds the engine lock.
  bool PostCommand(int32_t code, uintptr_t argument);
  uint16_t GetStatusFlags() const { return m_status; }
  float GetPeakLevel() const { return m_peakLevel; }
  int32_t GetVoiceCount() const;
  void UpdateBlock();

  // The controller fills the pending block before it posts 1 or 6, updates
  // the in-use block of a sounding note, and drives the crossfade ramp.
  GeneratorParams* GetPendingParams() { return m_pending; }
  GeneratorParams* GetInUseParams() { return m_inUse; }
  CFadeRamp* GetCrossfadeRamp() { return &m_crossfade; }
  // Where partial t's glide has got to, in cents (a new note may glide on from it).
  float GetGlideValue(int partial) const;
  void SetMaxStep(float maxStep) { m_maxStep = maxStep; }
  // The largest pitch ratio a stream may use; the engine copies the wave
  // memory's limit here after Init.
  float m_maxStep = 9.0f;
  uint32_t GetIndex() const { return m_index; }
  uint32_t GetSampleRate() const { return m_rate; }

  float CalcPitchModulation(int partial) const;
  uint32_t UpdateFilter(int partial) const;
  FilterCoefficients CalcFilterTypes1To4(uint32_t cutoffValue, int32_t cutoffOffset, int32_t envelopeAmount,
                                         uint32_t resonance) const;
  FilterCoefficients CalcFilterType5(uint32_t cutoffValue, int32_t cutoffOffset, int32_t envelopeAmount) const;
  FilterCoefficients CalcFilterType6(uint32_t cutoffValue, int32_t cutoffOffset, int32_t envelopeAmount) const;
  AmpPan UpdateAmpPan(int partial, int slot, bool stereo);
  static void ActivateStream(CWaveMemory* waveMemory, uint32_t part, SampleStream* stream);

  // Pitch in tenths of a cent as a 17.15 stream increment, capped at maxStep.
  static uint32_t PitchToIncrement(float cents, float maxStep);

  // Read-only views for tests and the engine.
  const CEnvelope& GetAmpEnvelope(int partial) const { return m_ampEnvs[partial & 3]; }
  const CEnvelope& GetPitchEnvelope(int partial) const { return m_pitchEnvs[partial & 3]; }
  const PartialDelayState& GetDelayState(int partial) const { return m_delays[partial & 3]; }
  int32_t GetPendingCommand() const { return m_command; }

 private:
  int PartialCount() const;
  bool IsPatch() const { return m_inUse->kind == kNoteKindPatch; }
  int SlotCount() const { return IsPatch() ? 1 : kWaveSlotCount; }
  SampleStream* StreamOf(int partial, int slot, int second) { return &m_streams[2 * (partial + slot) + second]; }
  StreamDecoderState* DecoderOf(int partial, int slot, int second) {
    return &m_decoderStates[2 * (partial + slot) + second];
  }

  void Post(int32_t code, uintptr_t argument);
  void PostRelease();
  void PostStop(uintptr_t argument);

  void RunStart(bool released);
  void RunTakeOver(bool released);
  void RunRelease(bool forced);
  void RunResume();
  void RunGlide();
  void RunFadeThen(int32_t next);
  void RunPerBlockUpdate();

  void InitDelayState(int partial);
  void InitEnvelopes(int partial);
  void StartGlide(int partial);
  void TickPartialAtStart(int partial, bool released);
  void SetUpSlotStreams(int partial, int slot);
  void WriteStartValues(int partial, int slot, bool stereo);
  bool ShouldActivateAtStart(int partial) const;
  void ReleasePartial(int partial, bool forced);
  bool IsPartialWaiting(int partial) const;
  bool AnyStreamActive() const;
  bool AnyPartialWaiting() const;
  void EndNote();
  void UpdatePartial(int partial);
  void ActivateSlot(int partial, int slot, bool checkOneShot);
  void WriteSlotTargets(int partial, int slot, uint8_t ending);
  // Increments A and B of stream i for pitch A and pitch B (A plus offset B).
  void WriteIncrements(int stream, float pitchA, float pitchB, bool sameB, SampleStream* st);
  void RemoveStream(SampleStream* stream);
  void RemoveAllStreams();
  void FadeOutStreams();
  void ClearStreamDeltas();
  FilterCoefficients FilterFor(int partial) const;
  int32_t CutoffFromTable(int64_t s) const;

  CWaveMemory* m_waveMemory = nullptr;
  SampleStream* m_streams = nullptr;
  StreamDecoderState* m_decoderStates = nullptr;
  uint32_t m_index = 0;
  uint32_t m_rate = 0;
  uint32_t m_block = 0;
  float m_inverseBlock = 0.0f;
  IEngineClient* m_controller = nullptr;
  GeneratorParams m_paramBlocks[2] = {};
  GeneratorParams* m_pending = nullptr;
  GeneratorParams* m_inUse = nullptr;
  CLfo m_lfos[8];
  CEnvelope m_pitchEnvs[kPartialCount];
  CEnvelope m_filterEnvs[kPartialCount];
  CEnvelope m_ampEnvs[kPartialCount];
  CLinearRamp m_glides[kPartialCount];
  CFadeRamp m_crossfade;
  uint16_t m_status = 0;
  int32_t m_command = 0;
  uintptr_t m_argument = 0;
  PartialDelayState m_delays[kPartialCount] = {};
  uint32_t m_forcedRelease = 0;
  float m_peakLevel = 0.0f;
  // A release posted while a glide was pending: 1 ordinary, 2 forced. It is
  // carried out right after the glide so that it is never lost.
  uint8_t m_releaseAfterGlide = 0;
  // Another generator wrote fade deltas into these streams during this block.
  uint8_t m_keepDeltasOnce = 0;
  // Bit i: stream i's deltas may have been written since they were last cleared.
  static_assert(kStreamsPerGenerator <= 8, "one bit per stream");
  static constexpr uint8_t kAllStreams = 0xFF;
  uint8_t m_streamsWithDeltas = kAllStreams;
  IncrementMemo m_incrementMemos[kStreamsPerGenerator];
};
