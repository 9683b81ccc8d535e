/*
 * The control half of the chorus/delay: setters store requests under the lock, and Process, one
 * block per call, steps a fade state from 0 to 3. State 0 renders the old sound down to silence, 1
 * clears the ring, 2 takes over the requested type, switch and parameters and fades in, and 3
 * renders steadily. A change of type, switch, rate or whole parameter block goes back to state 0,
 * while level, send and ApplyParams act without that detour. Process and SetSampleRate call
 * ApplyParams with the lock held, so the lock must be re-entrant.
 */
#include "engine/effects/Chorus.h"

#include <cstring>

#include "common/ScopedLock.h"
#include "engine/CpuFeatures.h"
#include "engine/effects/EffectSetup.h"
#include "engine/effects/EffectTables.h"

namespace {
constexpr uint16_t kChorusDefaults[7] = {7, 75, 11, 90, 0, 0, 7};
constexpr uint16_t kDelayDefaults[8] = {600, 200, 400, 17, 59, 127, 127, 127};
constexpr uint32_t kAllBits = 0xFF;

// The entries a type owns: 0 to 6 for the chorus, 0 to 7 for the delay. Other types get none,
// which keeps ApplyEntry from indexing m_params beyond its three rows.
uint32_t TypeBits(uint32_t type) {
  if (type == 1) return 0x7F;
  if (type == 2) return 0xFF;
  return 0;
}
}  // namespace

CChorus::CChorus() : m_cpuFlags(DetectCpuFeatures()) {
  // The first fade-out block renders before the first clear and reads the
  // ring, so it starts zeroed rather than holding whatever the heap held.
  std::memset(m_memory, 0, sizeof(m_memory));
}

CChorus::~CChorus() = default;

bool CChorus::Open(COutputStage* outputStage) {
  CScopedLock lock(m_lock);
  if (!m_saveArea.Ready("Can not allocate memory. {DA26D3B6-ED05-4a83-AAA1-15111286EAFF}")) return false;
  if (!TakeOutputStage(outputStage, m_framesPerBlock, m_sampleRate, m_bus)) return false;
  SetDefaults();
  m_fadeState = 0;
  return true;
}

void CChorus::SetDefaults() {
  m_requestedSwitch = 1;
  m_requestedType = 1;
  m_level = 127;
  m_levelGain = kChorusLevelCurve[127] / 32768.0f;
  m_send = 0;
  m_sendGain = 0.0f;
  std::memset(m_params, 0, sizeof(m_params));
  std::memcpy(m_params[1], kChorusDefaults, sizeof(kChorusDefaults));
  std::memcpy(m_params[2], kDelayDefaults, sizeof(kDelayDefaults));
}

bool CChorus::SetSampleRate(uint32_t rate) {
  if (EffectRateRow(rate) < 0) return false;
  CScopedLock lock(m_lock);
  // The new rate has to be stored first, as ApplyParams derives the LFO step, delays and filters
  // from it.
  m_sampleRate = rate;
  if (m_requestedType <= 2) ApplyParams(m_params[m_requestedType], kAllBits, true);
  m_fadeState = 0;
  return true;
}

void CChorus::SetSwitch(uint8_t on) {
  CScopedLock lock(m_lock);
  m_requestedSwitch = on;
  m_fadeState = 0;
}

void CChorus::SetType(uint32_t type) {
  CScopedLock lock(m_lock);
  m_requestedType = type & 0xFF;
  m_fadeState = 0;
  m_edited = 1;
}

void CChorus::SetLevel(uint32_t value) {
  CScopedLock lock(m_lock);
  // The level indexes the level curve: a value beyond it is refused.
  if ((value & 0xFF) > 127) return;
  m_level = value & 0xFF;
  m_levelGain = kChorusLevelCurve[m_level] / 32768.0f;
  // In states 0 and 1 no ramp starts here: the stored gain waits for state 2, which ramps to it.
  if (m_fadeState == 2 || m_fadeState == 3) RampLevel(m_levelGain);
  m_edited = 1;
}

void CChorus::SetSendToReverb(uint32_t value) {
  CScopedLock lock(m_lock);
  m_send = value & 0xFF;
  m_sendGain = static_cast<float>(m_send) / 127.0f;
  if (m_fadeState == 2 || m_fadeState == 3) RampSend(m_sendGain);
  m_edited = 1;
}

void CChorus::ApplyParams(const uint16_t* block, uint32_t mask, bool noEdit) {
  CScopedLock lock(m_lock);
  const uint32_t type = m_requestedType;
  const uint32_t bits = mask & TypeBits(type);
  for (int n = 0; n < 8; ++n) {
    if ((bits & (1u << n)) != 0) ApplyEntry(type, n, block[n]);
  }
  if (!noEdit) m_edited = 1;
}

void CChorus::ApplyEntry(uint32_t type, int index, uint16_t value) {
  // Stored before the converter runs, because the chorus filter is computed from entries 5 and 6
  // together.
  m_params[type][index] = value;
  if (type == 1) {
    switch (index) {
      case 0: SetChorusRate(value); break;
      case 1: SetChorusDepth(value); break;
      case 2: SetChorusFeedback(value); break;
      case 3: SetChorusPhase(value); break;
      case 4: SetChorusPreDelay(value); break;
      default: CalcChorusFilter(m_params[1][5], m_params[1][6]); break;
    }
    return;
  }
  switch (index) {
    case 0: SetDelayTap(value, m_centreTap); break;
    case 1: SetDelayTap(value, m_leftTap); break;
    case 2: SetDelayTap(value, m_rightTap); break;
    case 3: SetDelayHfDamp(value); break;
    case 4: SetDelayFeedback(value); break;
    case 5: SetDelayLevel(value, m_centreLevel); break;
    case 6: SetDelayLevel(value, m_leftLevel); break;
    default: SetDelayLevel(value, m_rightLevel); break;
  }
}

// Fills the requested type's row, so SetType has to come first. The derived values follow in state
// 2, once the old sound has faded.
void CChorus::SetParamBlock(const uint16_t* block) {
  CScopedLock lock(m_lock);
  if (m_requestedType > 2) return;
  std::memcpy(m_params[m_requestedType], block, sizeof(uint16_t) * kParamCount);
  m_fadeState = 0;
}

// Every converter indexes a table; a value outside it (from a preset file,
// say) leaves the derived value as it was.
void CChorus::SetChorusRate(uint16_t v) {
  if (v >= kChorusRate.size()) return;
  // The phase runs from -1 to 1, a span of 2, so this step gives kChorusRate[v] cycles a second.
  m_lfoStep = 2.0f * kChorusRate[v] / static_cast<float>(m_sampleRate);
}

void CChorus::SetChorusDepth(uint16_t v) {
  if (v >= 128) return;
  // Both divisions truncate: a table entry of 400 at 44100 Hz gives 100 * 44100 / 32000 = 137
  // samples, and then a depth of about 8.56.
  const uint32_t samples = (kChorusDepth[v] / 4u) * m_sampleRate / 32000u;
  m_depth = static_cast<float>(samples) * 2047.0f / 32768.0f;
}

void CChorus::SetChorusFeedback(uint16_t v) {
  if (v >= 128) return;
  m_chorusFeedback = kChorusLevelCurve[v] / 32768.0f;
}

void CChorus::SetChorusPhase(uint16_t v) {
  if (v >= kChorusPhase.size()) return;
  m_phaseOffset = kChorusPhase[v] / 16384.0f;
}

void CChorus::SetChorusPreDelay(uint16_t v) {
  if (v >= kPreDelay.size()) return;
  m_preDelay = static_cast<float>(kPreDelay[v] * m_sampleRate / 32000u);
}

void CChorus::CalcChorusFilter(uint16_t filterType, uint16_t cutoff) {
  const int row = EffectRateRow(m_sampleRate);
  if (cutoff >= 17 || filterType > 2 || row < 0) return;
  const ChorusFilterRow& r = kChorusFilter[row][cutoff];
  if (filterType == 0) {
    m_filterB0 = 1.0f;
    m_filterB1 = 0.0f;
    m_filterA1 = 0.0f;
    return;
  }
  if (filterType == 1) {
    m_filterB0 = r.lowPass / 32768.0f;
    m_filterB1 = r.lowPass / 32768.0f;
  } else {
    m_filterB0 = r.highPass / 32768.0f;
    // The opposite pair cancels a constant input, where the equal pair of the low-pass cancels one
    // that alternates in sign from sample to sample.
    m_filterB1 = -r.highPass / 32768.0f;
  }
  m_filterA1 = r.a1 / 32768.0f;
}

// 600 ms at 44100 Hz is 26460 samples; 1487 ms would be 65576, past the ring, and leaves the tap
// as it was.
void CChorus::SetDelayTap(uint16_t ms, uint32_t& tap) {
  // A tap must lie inside the ring and read a sample at least one frame old.
  const uint32_t samples = static_cast<uint32_t>(static_cast<uint64_t>(m_sampleRate) * ms / 1000u);
  if (samples < 1 || samples >= kRingSize) return;
  tap = samples;
}

void CChorus::SetDelayHfDamp(uint16_t v) {
  const int row = EffectRateRow(m_sampleRate);
  if (v >= 18 || row < 0) return;
  m_dampB0 = kDampingCoef[row][v].b0 / 32768.0f;
  m_dampB1 = 0.0f;
  m_dampA1 = kDampingCoef[row][v].a1 / 32768.0f;
}

void CChorus::SetDelayFeedback(uint16_t v) {
  if (v >= kDelayFeedback.size()) return;
  m_delayFeedback = kDelayFeedback[v] / 32768.0f;
}

void CChorus::SetDelayLevel(uint16_t v, float& level) {
  if (v >= 128) return;
  level = kChorusLevelCurve[v] / 32768.0f;
}

// m_writePos may stay, since a ring of zeros reads the same from any position.
void CChorus::ClearMemory() {
  std::memset(m_memory, 0, sizeof(m_memory));
  m_filterX1 = 0.0f;
  m_filterY1 = 0.0f;
  m_dampX1 = 0.0f;
  m_dampY1 = 0.0f;
  m_lfoPhase = 0.0f;
  m_lfoStep = 0.0f;
}

// The 3DNow! loops advance only local copies of the gains, so the ramps must be moved to their
// targets here or the next block would repeat the ramp.
void CChorus::FinishRamps() {
  m_sendRamp.Finish();
  m_fadeRamp.Finish();
  m_levelRamp.Finish();
}

void CChorus::Render(uint32_t type) {
  // With the switch off the ramps are not finished, so the gains stay at the zero of the last
  // fade-out and switching on fades in from silence.
  if (m_currentSwitch == 0 || (type != 1 && type != 2) || m_bus == nullptr) return;
  const bool sse = (m_cpuFlags & kCpuSse) != 0;
  if (type == 1) {
    if (sse) {
      RenderChorusSse();
    } else {
      RenderChorus3dNow();
    }
  } else if (sse) {
    RenderDelaySse();
  } else {
    RenderDelay3dNow();
  }
  FinishRamps();
}

void CChorus::Process() {
  CScopedLock lock(m_lock);
  switch (m_fadeState) {
    case 0:
      // m_currentType and m_currentSwitch still hold the old choice, so the old sound is what
      // fades.
      RampLevel(0.0f);
      RampFade(0.0f);
      RampSend(0.0f);
      Render(m_currentType);
      m_fadeState = 1;
      return;
    case 1:
      ClearMemory();
      m_fadeState = 2;
      return;
    case 2:
      m_currentType = m_requestedType;
      m_currentSwitch = m_requestedSwitch;
      // Must precede Render: ClearMemory left the LFO step at 0, and a block from SetParamBlock
      // has not been converted yet.
      if (m_requestedType <= 2) ApplyParams(m_params[m_requestedType], kAllBits, true);
      RampLevel(m_levelGain);
      RampFade(1.0f);
      RampSend(m_sendGain);
      Render(m_currentType);
      m_fadeState = 3;
      return;
    case 3: Render(m_currentType); return;
    default: return;
  }
}

bool CChorus::CopyParams(uint32_t type, uint16_t out[kParamCount]) const {
  CScopedLock lock(m_lock);
  const uint16_t* block = type <= 2 ? m_params[type] : nullptr;
  for (int i = 0; i < kParamCount; ++i) out[i] = block != nullptr ? block[i] : 0;
  return block != nullptr;
}
