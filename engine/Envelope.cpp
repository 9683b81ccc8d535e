/*
 * Moves a level through four timed stages, one step per engine block, and shapes it only when it
 * is read. Init turns the stage times into step counts and slopes, Tick adds the current slope,
 * and EnterNextStage lands on the exact level of the next stage. NoteOff and Resume redirect a
 * running envelope by working out a new slope from wherever the output stands. The timing has to
 * be set before Init, because step counts are worked out there and not again at a later rate
 * change.
 */
#include "engine/Envelope.h"

#include <array>
#include <cmath>

#include "engine/FloatConvert.h"

// The attack shape of amplitude envelopes; it has no formula of its own.
const uint16_t kEnvAttackCurve[257] = {
    0,     11670, 17611, 21414, 24286, 26583, 28485, 30128, 31550, 32828, 33969, 35009, 35966, 36843, 37662, 38424,
    39140, 39810, 40447, 41047, 41619, 42163, 42679, 43178, 43650, 44107, 44544, 44966, 45372, 45763, 46142, 46508,
    46863, 47206, 47540, 47862, 48176, 48481, 48778, 49067, 49348, 49623, 49890, 50151, 50406, 50655, 50898, 51135,
    51368, 51595, 51818, 52035, 52250, 52458, 52663, 52865, 53061, 53255, 53445, 53631, 53813, 53993, 54170, 54343,
    54513, 54681, 54846, 55007, 55167, 55323, 55477, 55628, 55777, 55925, 56069, 56211, 56352, 56489, 56626, 56760,
    56891, 57022, 57150, 57276, 57401, 57524, 57645, 57764, 57882, 57998, 58113, 58226, 58337, 58448, 58556, 58663,
    58768, 58872, 58976, 59078, 59177, 59276, 59374, 59470, 59566, 59659, 59752, 59844, 59935, 60024, 60112, 60199,
    60285, 60370, 60454, 60537, 60619, 60699, 60780, 60858, 60937, 61013, 61089, 61164, 61239, 61312, 61385, 61456,
    61526, 61596, 61665, 61733, 61800, 61867, 61932, 61997, 62062, 62125, 62187, 62249, 62310, 62370, 62429, 62489,
    62547, 62604, 62661, 62716, 62772, 62826, 62879, 62932, 62985, 63037, 63088, 63139, 63189, 63237, 63286, 63334,
    63381, 63428, 63474, 63519, 63564, 63608, 63651, 63695, 63737, 63779, 63820, 63861, 63901, 63940, 63979, 64018,
    64056, 64093, 64130, 64166, 64202, 64237, 64271, 64305, 64339, 64372, 64405, 64437, 64468, 64498, 64529, 64559,
    64588, 64618, 64646, 64673, 64701, 64728, 64754, 64780, 64805, 64830, 64855, 64879, 64902, 64925, 64947, 64970,
    64991, 65012, 65033, 65053, 65073, 65092, 65110, 65129, 65146, 65164, 65181, 65197, 65213, 65229, 65244, 65259,
    65273, 65287, 65300, 65313, 65326, 65337, 65349, 65360, 65371, 65381, 65390, 65400, 65409, 65417, 65425, 65433,
    65440, 65446, 65453, 65459, 65464, 65469, 65474, 65478, 65481, 65485, 65487, 65490, 65492, 65493, 65494, 65495,
    65535};

namespace {

std::array<float, 130> BuildEnvOutputCurve() {
  // The curve is 65535 x (e^(a i) - 1) / (e^(128 a) - 1) truncated, with a
  // the growth rate, about 0.044357. Rounding to
  // nearest matches the reference rows for no a; truncation matches all of
  // them for a in 0.0443576..0.0443592, so the middle of that range is used.
  std::array<float, 130> curve{};
  constexpr double a = 0.0443584;
  const double top = std::exp(a * 128.0) - 1.0;
  for (int i = 0; i <= 128; ++i) {
    // The small offset keeps a quotient that rounding leaves just under a whole number, such as
    // 65535 at i = 128, from being floored one too low.
    const double n = std::floor(65535.0 * (std::exp(a * i) - 1.0) / top + 1e-9);
    curve[i] = static_cast<float>(n / 65535.0);
  }
  curve[129] = curve[128];  // guard for the interpolation partner
  return curve;
}

}  // namespace

const std::array<float, 130> kEnvOutputCurve = BuildEnvOutputCurve();

void CEnvelope::SetTiming(float blockLength, float rate, bool curves) {
  m_blockLength = blockLength;
  m_curves = curves ? 1 : 0;
  SetSampleRate(rate);
}

void CEnvelope::SetSampleRate(float rate) {
  // A zero block or rate keeps the previous value; until a valid pair arrives it is zero and
  // StepsFor answers 0.
  if (m_blockLength > 0.0f && rate > 0.0f) m_secondsPerBlock = m_blockLength / rate;
}

uint32_t CEnvelope::StepsFor(float seconds) const {
  if (!(m_secondsPerBlock > 0.0f)) return 0;
  // Part blocks are dropped: with 64-sample blocks at 32000 Hz a block lasts 0.002 s, so 0.005 s
  // gives 2 steps.
  return TruncToU32(static_cast<double>(seconds) / m_secondsPerBlock);
}

bool CEnvelope::Init(const float levels[5], const float times[4], uint8_t mode) {
  m_mode = mode;
  m_step = 0;
  m_stage = 0;
  m_holding = 0;
  m_active = 1;
  for (int k = 0; k < 5; ++k) m_levels[k] = levels[k];
  for (int k = 0; k < 4; ++k) {
    uint32_t steps = StepsFor(times[k]);
    // At least one step, since the slope divides by the count. A stage of n steps takes n + 1
    // ticks: n that move the output and one that enters the next stage.
    if (steps < 1) steps = 1;
    m_stepCounts[k] = steps;
    m_slopes[k] = (m_levels[k + 1] - m_levels[k]) / static_cast<float>(steps);
  }
  m_output = m_levels[0];
  return true;
}

// Copies the running state but not the timing or the curve switch. The step counts are in blocks,
// so they last equally long only if both envelopes share block length and rate.
bool CEnvelope::CopyFrom(const CEnvelope& other) {
  m_mode = other.m_mode;
  m_step = other.m_step;
  for (int k = 0; k < 5; ++k) m_levels[k] = other.m_levels[k];
  m_holding = other.m_holding;
  m_stage = other.m_stage;
  for (int k = 0; k < 4; ++k) {
    m_stepCounts[k] = other.m_stepCounts[k];
    m_slopes[k] = other.m_slopes[k];
  }
  m_output = other.m_output;
  m_active = other.m_active;
  return true;
}

bool CEnvelope::NoteOff(float releaseTime, bool forced) {
  // Already silent and heading for silence: there is nothing to release, so the envelope ends at
  // once, even a one-shot one.
  if (m_output == 0.0f && m_levels[4] == 0.0f) {
    m_active = 0;
    return true;
  }
  if (m_mode == kModeOneShot && !forced) return true;
  m_stage = 3;
  m_step = 0;
  m_holding = 0;
  const uint32_t steps = StepsFor(releaseTime);
  m_stepCounts[3] = steps;
  // With no steps the next tick ends the envelope at L4; no slope is used.
  m_slopes[3] = steps > 0 ? (m_levels[4] - m_output) / static_cast<float>(steps) : 0.0f;
  return true;
}

bool CEnvelope::Resume(float time) {
  // Only a held or releasing envelope can go back; one that has ended stays ended.
  if (m_stage != 3 || m_active == 0) return false;
  m_stage = 2;
  m_step = 0;
  m_holding = 0;
  const uint32_t steps = StepsFor(time);
  m_stepCounts[2] = steps;
  m_slopes[2] = steps > 0 ? (m_levels[3] - m_output) / static_cast<float>(steps) : 0.0f;
  return true;
}

void CEnvelope::Tick() {
  if (m_active == 0 || m_holding != 0) return;
  if (m_stage > 3) {
    m_active = 0;
    return;
  }
  ++m_step;
  if (m_step > m_stepCounts[m_stage]) {
    EnterNextStage();
    return;
  }
  if (m_stage == 0 && m_curves != 0) {
    // The product needs 64 bits: from step 65538 on it no longer fits in 32. At step 1 of 2 the
    // result is 32767, so i = 127, f = 255 and y = 61525, about 94 percent of the peak.
    const uint64_t scaled = static_cast<uint64_t>(m_step) * 65535u / m_stepCounts[0];
    const uint32_t x = scaled > 65535u ? 65535u : static_cast<uint32_t>(scaled);
    const uint32_t i = x >> 8;
    const uint32_t f = x & 0xFFu;
    const int32_t y =
        kEnvAttackCurve[i] + (kEnvAttackCurve[i + 1] - kEnvAttackCurve[i]) * static_cast<int32_t>(f) / 256;
    // The first level is not added, so the curve relies on it being zero, as
    // CGenerator::InitEnvelopes makes it for amplitude envelopes.
    m_output = (m_levels[1] - m_levels[0]) * static_cast<float>(y) / 65535.0f;
    return;
  }
  m_output += m_slopes[m_stage];
}

void CEnvelope::EnterNextStage() {
  m_step = 0;
  ++m_stage;
  // Setting the level outright removes the rounding error the slope additions have gathered.
  m_output = m_levels[m_stage];
  if (m_stage == 3) {
    if (m_levels[3] == 0.0f && m_levels[4] == 0.0f) {
      m_active = 0;
      return;
    }
    // A one-shot envelope runs on into its release with its own stage-3 time.
    if (m_mode == kModeSustain) m_holding = 1;
    return;
  }
  if (m_stage >= 4) m_active = 0;
}

float CEnvelope::GetOutput() const {
  if (m_curves == 0) return m_output;
  float v = m_output;
  // Written as a negated test so that NaN also becomes zero before the integer cast.
  if (!(v > 0.0f)) v = 0.0f;
  // Levels above 1.0 read the top of the curve.
  if (v > 1.0f) v = 1.0f;
  const uint32_t x = static_cast<uint32_t>(v * 65535.0f);
  const uint32_t i = (x & 0xFFFFu) >> 9;
  const float f = static_cast<float>(x & 0x1FFu) / 512.0f;
  return kEnvOutputCurve[i] + f * (kEnvOutputCurve[i + 1] - kEnvOutputCurve[i]);
}
