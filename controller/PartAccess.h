#pragma once
#include <cstdint>

#include "controller/ChannelState.h"
#include "controller/PartParams.h"
#include "controller/Voice.h"
#include "engine/Generator.h"
#include "soundlib/Patch.h"
#include "soundlib/PatchLibrary.h"
#include "soundlib/RhythmSet.h"

// The places where a part reaches into its channel state, the patch library
// and a generator's command word, gathered in one place.
namespace PartAccess {

// Channel state.
inline void ResetState(CChannelState& state) { state.Reset(); }
inline uint16_t Bank(const CChannelState& state) { return state.m_bankRegister; }
inline void SetBank(CChannelState& state, uint16_t bank) { state.m_bankRegister = bank; }
inline int NoteCount(const CChannelState& state, int key) { return state.m_noteCounter.Get(key); }
inline void IncrementNote(CChannelState& state, int key) { state.m_noteCounter.Increment(key); }
inline void DecrementNote(CChannelState& state, int key) { state.m_noteCounter.Decrement(key); }
inline void ClearNotes(CChannelState& state) { state.ClearNoteCounters(); }
inline int Cc(const CChannelState& state, int controller) { return state.m_controllers.Get(controller); }
inline void SetCc(CChannelState& state, int controller, int value) { state.m_controllers.Set(controller, value); }
inline void SetPressure(CChannelState& state, int value) { state.m_channelPressure = value; }
inline void SetBendValue(CChannelState& state, int value) { state.m_bend.SetValue(value); }
inline void SetBendRange(CChannelState& state, int semitones) { state.m_bend.SetRange(semitones, 0); }
inline void ResetBend(CChannelState& state) { state.m_bend.SetValue(8192); }
inline float BendCents(const CChannelState& state) { return state.m_bend.GetCurrentCents(); }

// Part record.
inline void SetFineTuneRpn(CPartParams& params, uint32_t value14) { params.SetFineTuneRpnValue(value14); }
// The MSB gives the semitones with fine 0, the LSB the fine on top of the semitones in force.
inline void SetModDepthRpn(CPartParams& params, int value, bool isMsb) {
  if (isMsb) {
    params.StoreModDepthRpn(value, 0);
    return;
  }
  params.StoreModDepthRpn(params.GetModDepthSemitones(), value);
}

// Records.
inline CPatchCommon& Common(CPatch& patch) { return patch.Common(); }
inline const CPatchCommon& Common(const CPatch& patch) { return patch.Common(); }
inline CPatchPartial& Partial(CPatch& patch, int t) { return patch.Partial(t); }
inline CRhythmKey& Key(CRhythmSet& set, int k) { return *set.Key(k); }
inline void CopyPatch(CPatch& target, const CPatch& source) { target = source; }
inline void CopyRhythmSet(CRhythmSet& target, const CRhythmSet& source) { target = source; }

// The patch library.
struct ToneRef {
  const CPatch* patch = nullptr;
  const CRhythmSet* rhythm = nullptr;
  const CPartParams* defaults = nullptr;
};
ToneRef LookupTone(CPatchLibrary& library, uint32_t bank, uint32_t program);
bool HasProgram(CPatchLibrary& library, uint32_t bank, uint32_t program);
bool StoreTone(CPatchLibrary& library, uint32_t bank, uint32_t program, const CPatch* patch, const CRhythmSet* rhythm,
               CPartParams*& defaults);

// A start or take-over already merged into a fade of the sounding note (10..13).
inline bool IsFading(const CGenerator& generator) {
  const int32_t code = generator.GetPendingCommand();
  return code >= kCmdFadeThenStart && code <= kCmdFadeThenTakeOverReleased;
}

}  // namespace PartAccess
