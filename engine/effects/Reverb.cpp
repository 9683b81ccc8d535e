/*
 * Runs one reverb algorithm per block and hides a change of type, switch or deferred parameters
 * behind a fade. SetType and SetSwitch only record the request and put m_fadeState to 0. Process
 * then spends one block ramping the old algorithm down, one clearing without rendering, and one
 * taking over the request and ramping up, before it stays in state 3. A request made midway starts
 * the sequence again. Setters and Process share m_lock, which must be re-entrant because
 * ApplyParams is also called with it held.
 */
#include "engine/effects/Reverb.h"

#include <cstring>

#include "common/ScopedLock.h"
#include "engine/OutputStage.h"
#include "engine/effects/EffectTables.h"

namespace {
float ReverbLevel(uint32_t level) { return kChorusLevelCurve[level] / 32768.0f; }
}  // namespace

CReverb::CReverb() = default;

CReverb::~CReverb() = default;

bool CReverb::Open(COutputStage* outputStage) {
  CScopedLock lock(m_lock);
  if (outputStage != nullptr) {
    m_algoC.Init(outputStage);
    m_algoB.Init(outputStage);
    m_algoA.Init(outputStage);
    m_sampleRate = outputStage->IsLightLoad() ? 32000u : outputStage->GetHostRate();
  }
  m_requestedSwitch = 1;
  m_requestedType = 2;
  m_level = 64;
  m_levelGain = ReverbLevel(64);
  m_deferredPending = 0;
  // The clear step of the next fade puts the algorithms back to their defaults, which is how a
  // null stage resets them although the Init calls above are skipped.
  m_reinitPending = 1;
  m_fadeState = 0;
  return true;
}

bool CReverb::SetSampleRate(uint32_t rate) {
  CScopedLock lock(m_lock);
  const bool c = m_algoC.SetSampleRate(rate);
  m_algoB.SetSampleRate(rate);
  m_algoA.SetSampleRate(rate);
  // Algorithm C's answer alone decides whether the new rate is recorded; the return value is true
  // either way.
  if (c) m_sampleRate = rate;
  m_fadeState = 0;
  return true;
}

void CReverb::RampOutput(float target) {
  switch (m_currentType) {
    case 1: m_algoA.RampOutputLevel(target); break;
    case 2:
    case 3: m_algoC.RampOutputLevel(target); break;
    case 4: m_algoB.RampOutputLevel(target); break;
    default: break;
  }
}

void CReverb::RampInput(float target) {
  switch (m_currentType) {
    case 1: m_algoA.RampInputGain(target); break;
    case 2:
    case 3: m_algoC.RampInputGain(target); break;
    case 4: m_algoB.RampInputGain(target); break;
    default: break;
  }
}

// Only the low byte counts: 320 acts as 64, while 200 is refused.
void CReverb::SetLevel(uint32_t value) {
  CScopedLock lock(m_lock);
  // The level indexes the level curve: a value beyond it is refused.
  if ((value & 0xFF) > 127) return;
  m_level = static_cast<uint8_t>(value & 0xFF);
  m_levelGain = ReverbLevel(m_level);
  RampOutput(m_levelGain);
  m_edited = 1;
}

void CReverb::SetType(uint32_t type) {
  CScopedLock lock(m_lock);
  m_requestedType = type & 0xFF;
  m_fadeState = 0;
  m_edited = 1;
}

void CReverb::SetSwitch(uint8_t on) {
  CScopedLock lock(m_lock);
  m_requestedSwitch = on;
  m_fadeState = 0;
}

// Works on the requested type, not the one sounding, so the type has to be set before its
// parameters.
void CReverb::ApplyParams(const uint16_t* block, uint32_t mask, bool apply, bool noEdit) {
  CScopedLock lock(m_lock);
  switch (m_requestedType) {
    case 1:
      m_algoA.ApplyParams(block, mask, apply);
      // A new character empties algorithm A's delay memory, so the output has to fade in again.
      if ((mask & 1) != 0) m_fadeState = 0;
      break;
    case 2: m_algoC.ApplyParams(block, mask, 0, apply); break;
    case 3: m_algoC.ApplyParams(block, mask, 1, apply); break;
    case 4: m_algoB.ApplyParams(block, mask, apply); break;
    default: break;
  }
  if (!noEdit) m_edited = 1;
}

const uint16_t* CReverb::GetParams() const {
  switch (m_requestedType) {
    case 1: return m_algoA.GetParams();
    case 2: return m_algoC.GetParams(0);
    case 3: return m_algoC.GetParams(1);
    case 4: return m_algoB.GetParams();
    default: return nullptr;
  }
}

// Stores the values at once, so GetParams shows them, but leaves their conversion to state 2 of
// Process. That comes after the clear step, whose reset to defaults would otherwise wipe them. The
// full 20 words are copied, so the block must be that long whatever the mask selects.
void CReverb::SetParamsDeferred(const uint16_t* block, uint32_t mask) {
  CScopedLock lock(m_lock);
  ApplyParams(block, mask, false, false);
  m_deferredPending = 1;
  std::memcpy(m_deferredBlock, block, sizeof(m_deferredBlock));
  m_deferredMask = static_cast<uint16_t>(mask);
  m_fadeState = 0;
}

void CReverb::ClearStep() {
  if (m_reinitPending != 0) {
    m_reinitPending = 0;
    m_algoC.Init(nullptr);
    m_algoC.SelectBank(m_requestedType != 2 ? 1 : 0);
    m_algoB.Init(nullptr);
    m_algoA.Init(nullptr);
    return;
  }
  // Prepares the requested algorithm, since that is the one heard next; the one that faded out is
  // left alone.
  switch (m_requestedType) {
    case 1: m_algoA.Clear(); break;
    case 2: m_algoC.SelectBank(0); break;
    case 3: m_algoC.SelectBank(1); break;
    case 4: m_algoB.Clear(); break;
    default: break;
  }
}

void CReverb::RenderCurrent() {
  if (m_currentSwitch == 0) return;
  switch (m_currentType) {
    case 1: m_algoA.Process(); break;
    case 2:
    case 3: m_algoC.Process(); break;
    case 4: m_algoB.Process(); break;
    default: break;
  }
}

void CReverb::Process() {
  CScopedLock lock(m_lock);
  switch (m_fadeState) {
    case 0:
      RampOutput(0.0f);
      RampInput(0.0f);
      RenderCurrent();
      m_fadeState = 1;
      return;
    case 1:
      ClearStep();
      m_fadeState = 2;
      return;
    case 2:
      m_currentSwitch = m_requestedSwitch;
      m_currentType = m_requestedType;
      if (m_deferredPending != 0) {
        m_deferredPending = 0;
        // No edit is marked here because SetParamsDeferred has already done so.
        ApplyParams(m_deferredBlock, m_deferredMask, true, true);
      }
      RampOutput(m_levelGain);
      RampInput(1.0f);
      RenderCurrent();
      // Must come after ApplyParams, which puts the state back to 0 for type 1 with mask bit 0 and
      // would start the fade over.
      m_fadeState = 3;
      return;
    case 3: RenderCurrent(); return;
    default: return;
  }
}

bool CReverb::CopyParams(uint16_t out[kParamCount]) const {
  CScopedLock lock(m_lock);
  const uint16_t* block = GetParams();
  for (int i = 0; i < kParamCount; ++i) out[i] = block != nullptr ? block[i] : 0;
  return block != nullptr;
}
