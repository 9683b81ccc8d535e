/*
 * Forwards calls from the voice code to the patch and rhythm records, the sample tables and the
 * engine, adding little beyond casts and null checks. The functions that take an engine pointer
 * accept null and then return null or zero, or do nothing. Those that take a generator dereference
 * it straight away, so a caller that got its generator from an engine lookup has to test the
 * result first. A wave table record is handed out as a copy, filled with defaults when the table
 * returns none for the index.
 */
#pragma once
#include <cstdint>

#include "engine/FadeRamp.h"
#include "engine/Generator.h"
#include "engine/EngineLock.h"
#include "engine/GeneratorParams.h"
#include "engine/SynthEngine.h"
#include "platform/CriticalSection.h"
#include "soundlib/Patch.h"
#include "soundlib/RhythmSet.h"
#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"

// The few places where the voices reach into the records, the sample tables
// and the engine, gathered so that the set-up code reads like the record
// fields it uses.
namespace VoiceRecords {

inline const CPatchCommon& Common(const CPatch& patch) { return patch.Common(); }
inline const CPatchPartialRanges& Ranges(const CPatch& patch) { return patch.Ranges(); }
inline const CPatchPartial& Partial(const CPatch& patch, int t) { return patch.Partial(t); }
// k is 0..87 (key 21 + k); callers check the key first.
inline const CRhythmKey& Key(const CRhythmSet& set, int k) { return *set.Key(k); }

// Working bytes of a rhythm key that have no accessor of their own.
enum KeyByteOffset : int {
  kKeySameKeyCut = 12,
  kKeySourceNote = 15,
  kKeyFineTune = 16,
  kKeyLayersPlay = 32,
  kKeyPitchEnvDepth = 149,
  kKeyPitchEnvTime1Sens = 151,
  kKeyPitchEnvTime4Sens = 152,
  // The times take four consecutive bytes and the levels after them five, so entry i is read at
  // the offset plus i: the last time is at 153 + 3 = 156, just before the levels at 157.
  kKeyPitchEnvTimes = 153,
  kKeyPitchEnvLevels = 157,
  kKeyFilterType = 162,
  kKeyCutoff = 163,
  kKeyCutoffVelocityCurve = 164,
  kKeyCutoffVelocitySens = 165,
  kKeyResonance = 166,
  kKeyResonanceVelocitySens = 167,
  kKeyFilterEnvDepth = 168,
  kKeyFilterEnvVelocityCurve = 169,
  kKeyFilterEnvVelocitySens = 170,
  kKeyFilterEnvTime1Sens = 171,
  kKeyFilterEnvTime4Sens = 172,
  kKeyFilterEnvTimes = 173,
  kKeyFilterEnvLevels = 177,
  kKeyLevelVelocityCurve = 182,
  kKeyAmpEnvTime1Sens = 184,
  kKeyAmpEnvTime4Sens = 185,
};
inline int KeyByte(const CRhythmKey& key, int offset) { return static_cast<int>(key.GetField(offset)); }

inline uint32_t SpfEntryCount(const CSpfTable& spf) { return spf.GetEntryCount(); }
inline uint32_t SpfLookup(const CSpfTable& spf, int entry, int key) {
  return spf.Lookup(static_cast<uint32_t>(entry), key);
}
inline uint32_t WpfRecordCount(const CWpfTable& wpf) { return wpf.GetRecordCount(); }

struct WaveRecord {
  uint32_t loopMode = 0;
  int rootKey = 0;
  uint32_t fineTuning = 1024;
  uint32_t secondTuning = 1024;
  uint32_t recordingRate = 0;
  uint32_t start = 0;
  uint32_t loopStart = 0;
  uint32_t end = 0;
};
inline WaveRecord WpfRecord(const CWpfTable& wpf, uint32_t index) {
  WaveRecord out;
  // The leading :: is needed because inside this namespace the plain name finds this function, not
  // the record type.
  const ::WpfRecord* r = wpf.GetRecord(index);
  if (r == nullptr) return out;
  out.loopMode = r->loopMode;
  out.rootKey = r->rootKey;
  out.fineTuning = r->fineTune;
  out.secondTuning = r->secondTune;
  out.recordingRate = r->recordingRate;
  out.start = r->start;
  out.loopStart = r->loopStart;
  out.end = r->end;
  return out;
}

}  // namespace VoiceRecords

namespace VoiceEngine {

inline CGenerator* Generator(CSynthEngine* engine, int index) {
  return engine != nullptr ? engine->GetGenerator(index) : nullptr;
}
// Gives direct access without a copy, so writes change the pending parameters at once. Both the
// generator and the pointer it returns must be non-null.
inline GeneratorParams& PendingParams(CGenerator* generator) { return *generator->GetPendingParams(); }
inline CFadeRamp& Crossfade(CGenerator* generator) { return *generator->GetCrossfadeRamp(); }
inline float GlideValue(CGenerator* generator, int t) { return generator->GetGlideValue(t); }
inline SharedLfoClock* LfoClock(CSynthEngine* engine, int n) {
  return engine != nullptr ? engine->GetClock(static_cast<uint32_t>(n)) : nullptr;
}
// Chorus and reverb back to their defaults, without an output stage.
inline void ReopenEffects(CSynthEngine* engine) {
  if (engine == nullptr) return;
  engine->GetChorus().Open(nullptr);
  engine->GetReverb().Open(nullptr);
}
// Without an engine the result is 0, which may equally be a real count, so it can't be used to
// detect a missing engine.
inline uint32_t BlockCounter(const CSynthEngine* engine) { return engine != nullptr ? engine->GetBlockCounter() : 0; }

}  // namespace VoiceEngine
