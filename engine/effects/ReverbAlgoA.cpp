/*
 * Turns four parameters (character, time, damping, delay feedback) into delay positions, filter
 * coefficients and gains, and starts the loop that renders a block with them. Characters 0 to 5
 * use fixed positions and take time as a feedback gain; 6 and 7 are delays, where time moves the
 * positions and feedback has its own parameter. ApplyParams checks and stores the values and the
 * Set methods convert them. The results depend on character and sample rate, so Init and
 * SetSampleRate convert everything again.
 */
#include "engine/effects/ReverbAlgoA.h"

#include <cstring>

#include "engine/CpuFeatures.h"
#include "engine/effects/EffectSetup.h"
#include "engine/effects/EffectTables.h"

namespace {

// Character, time, damping and delay feedback, in the order of the mask bits.
constexpr uint16_t kDefaults[4] = {5, 99, 15, 0};
constexpr uint32_t kAllBits = 0xF;
constexpr uint16_t kTime = 14335;  // replaced by the time conversion of characters 6 and 7

// Positions at 32000 Hz, per pair of characters (0-1, 2-3, 4-5, 6-7).
constexpr uint16_t kPositions[4][32] = {
    {0,    323,  324,  562,  563,  705,  706,  707,  708,  953,  954,  705,  705,  1780, 1781, 2286,
     2287, 3228, 2569, 3981, 3982, 4248, 4249, 4398, 4745, 5143, 5144, 5610, 5611, 5871, 6479, 7175},
    {0,    917,  918,  1295, 1296, 1406, 1407, 1483, 1484, 2149,  2150,  2627,  3699,  4063,  4064,  4877,
     4878, 5462, 6772, 7217, 7218, 7960, 7961, 8494, 9690, 10097, 10098, 10879, 10880, 11441, 12700, 13128},
    {0,    523,  524,  863,  864,  1080,  1081,  2432,  2433,  3426,  3427,  4533,  5168,  4963,  4963,  5598,
     5599, 7913, 8568, 8937, 8938, 10166, 10167, 13893, 16065, 13115, 13116, 14661, 14662, 16383, 15645, 16014},
    {0, 1,     2,     3, 4, 5, 6, 7,     0,     0, 0, kTime, kTime, 0,     0,     0,
     0, kTime, kTime, 0, 8, 0, 0, kTime, kTime, 0, 0, 0,     0,     kTime, kTime, kTime},
};

// Input low-pass (b, a) per rate for characters 0 and 2, and for 4; the
// others pass the signal.
constexpr int16_t kInputFilterWide[kEffectRates][2] = {{12516, 20248}, {9734, 23033}, {9077, 23690}};
constexpr int16_t kInputFilterNarrow[kEffectRates][2] = {{14776, 17988}, {11694, 21073}, {10947, 21820}};
constexpr int16_t kInputPass[2] = {32764, 0};

bool IsRate(uint32_t rate) { return EffectRateRow(rate) >= 0; }

}  // namespace

CReverbAlgoA::CReverbAlgoA() : m_cpuFlags(DetectCpuFeatures()) { std::memset(m_memory, 0, sizeof(m_memory)); }

CReverbAlgoA::~CReverbAlgoA() = default;

bool CReverbAlgoA::Init(COutputStage* outputStage) {
  if (!m_saveArea.Ready("Can not allocate memory. {C65A4BB5-AA82-498d-B024-A5B61C8A5595}")) return false;
  if (!TakeOutputStage(outputStage, m_framesPerBlock, m_sampleRate, m_bus)) return false;
  std::memset(m_params, 0, sizeof(m_params));
  std::memcpy(m_params, kDefaults, sizeof(kDefaults));
  m_inputRamp.Reset();
  m_outputRamp.Reset();
  // Passing m_params as its own source is harmless: each entry is stored back unchanged, and the
  // call serves to run the conversions.
  ApplyParams(m_params, kAllBits, true);
  return true;
}

bool CReverbAlgoA::SetSampleRate(uint32_t rate) {
  if (!IsRate(rate)) return false;
  m_sampleRate = rate;
  // Positions, input filter and damping all depend on the rate. The character bit also empties the
  // delay memory, whose contents belong to the old rate.
  ApplyParams(m_params, kAllBits, true);
  return true;
}

// An entry out of range is skipped and keeps its old value, while the others still take effect.
// Without apply the values are only stored.
void CReverbAlgoA::ApplyEntries(const uint16_t* block, uint32_t mask, bool apply) {
  if ((mask & 2) != 0 && block[1] <= 127) {
    const uint16_t v = block[1];
    if (apply) SetTime(v);
    m_params[1] = v;
  }
  if ((mask & 4) != 0 && block[2] <= 17) {
    const uint16_t v = block[2];
    if (apply) SetDamping(v);
    m_params[2] = v;
  }
  if ((mask & 8) != 0 && block[3] <= 127) {
    const uint16_t v = block[3];
    if (apply) SetDelayFeedback(v);
    m_params[3] = v;
  }
}

void CReverbAlgoA::ApplyParams(const uint16_t* block, uint32_t mask, bool apply) {
  // Time is converted before the character, then again for the new character.
  ApplyEntries(block, mask, apply);
  if ((mask & 1) == 0 || block[0] > 7) return;
  const uint16_t c = block[0];
  if (apply) SetCharacter(c);
  // Stored before the second pass because SetTime and SetDelayFeedback choose their meaning by
  // m_params[0].
  m_params[0] = c;
  // Reads m_params rather than the caller's block, so entries outside the mask are converted for
  // the new character too.
  if (apply) ApplyEntries(m_params, 0xE, true);
}

void CReverbAlgoA::SetCharacter(uint16_t c) {
  Clear();
  // The row cannot be -1 after a rate change, as Init and SetSampleRate refuse rates the tables
  // lack.
  const int row = EffectRateRow(m_sampleRate);
  const int16_t* filter = kInputPass;
  if (c == 0 || c == 2) filter = kInputFilterWide[row];
  if (c == 4) filter = kInputFilterNarrow[row];
  m_inB = filter[0] / 32768.0f;
  m_inA = filter[1] / 32768.0f;
  m_inputScale = (c <= 1 ? 4096 : 8192) / 32768.0f;
  const bool delay = c >= 6;
  for (int i = 0; i < 16; ++i) {
    float value = 0.0f;
    // c6 and c7 stay 0: the fourth diffuser stage is a plain delay.
    if (!delay && i != 6 && i != 7) value = (i % 2 == 0 ? -16384 : 16384) / 32768.0f;
    m_coef[i] = value;
  }
  // Two characters share a row, and positions scale with the rate, rounded down: 323 becomes 484
  // at 48000 Hz.
  for (int i = 0; i < 32; ++i) m_positions[i] = kPositions[c / 2][i] * m_sampleRate / 32000u;
}

void CReverbAlgoA::SetTime(uint16_t v) {
  const uint16_t character = m_params[0];
  if (character <= 5) {
    // Time 99 gives 19008 / 32768, about 0.58; the largest, 127, gives about 0.74, so the feedback
    // stays below 1.
    m_feedback = static_cast<float>(192 * v) / 32768.0f;
    return;
  }
  // Character 7 runs its right side at about half the left time: time 100 at 48000 Hz gives 16833
  // samples left and 8433 right, where character 6 has 16833 on both.
  const uint32_t left = (112u * v + 22u) * m_sampleRate / 32000u;
  const uint32_t right = character == 6 ? left : (56u * v + 22u) * m_sampleRate / 32000u;
  // These two index lists cover exactly the kTime entries of the last kPositions row; a change to
  // one needs the other.
  for (int i : {11, 17, 23, 29, 31}) m_positions[i] = left;
  for (int i : {12, 18, 24, 30}) m_positions[i] = right;
}

void CReverbAlgoA::SetDamping(uint16_t v) {
  const int row = EffectRateRow(m_sampleRate);
  m_dampB = kDampingCoef[row][v].b0 / 32768.0f;
  m_dampA = kDampingCoef[row][v].a1 / 32768.0f;
}

void CReverbAlgoA::SetDelayFeedback(uint16_t v) {
  // Below character 6 m_feedback belongs to SetTime, and writing it here would overwrite the
  // reverb time.
  if (m_params[0] < 6) return;
  m_feedback = static_cast<float>(256 * v) / 32768.0f;
}

// Empties the signal history only; positions, coefficients and ramps stay as they are.
void CReverbAlgoA::Clear() {
  std::memset(m_memory, 0, sizeof(m_memory));
  m_inState = 0.0f;
  m_tank1State = 0.0f;
  m_tank2State = 0.0f;
}

void CReverbAlgoA::Process() {
  // Without a bus there is nothing to render into, and the ramps do not advance either.
  if (m_bus == nullptr) return;
  if ((m_cpuFlags & kCpuSse) != 0) {
    ProcessSse();
  } else {
    Process3dNow();
  }
  m_inputRamp.Finish();
  m_outputRamp.Finish();
}
