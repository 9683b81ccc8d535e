/*
 * Sets up and drives a reverb whose delay lines all share one ring buffer. Init takes the output
 * stage, lays out the lines and converts the default parameters; later changes go through
 * ApplyParams, which range-checks an entry, has Convert pass it to its setter and then stores it.
 * The setters turn parameter steps into the read offsets, tap offsets and gains of the network.
 * Write offsets must be in place before a conversion, because the read offsets are built on them.
 * Process chooses the block loop by CPU and closes the ramps after it.
 */
#include "engine/effects/ReverbAlgoB.h"

#include <cstring>

#include "engine/CpuFeatures.h"
#include "engine/effects/EffectSetup.h"
#include "engine/effects/EffectTables.h"
#include "engine/effects/ReverbConversions.h"
#include "engine/effects/ReverbParamRanges.h"
#include "engine/effects/ReverbTables.h"

namespace {

// Indexed by the entry numbers of Convert: 10 is the pre-delay step, 64 the time step, 7 the size
// step, and the last four form two frequency and gain pairs.
constexpr uint16_t kDefaults[10] = {10, 64, 7, 19, 127, 127, 19, 36, 0, 36};
constexpr uint32_t kAllBits = 0x3FF;

// Offsets count from a ring position that drops by one per frame, so a sample written at offset
// 4801 is found at 4850 after 49 frames. A line therefore needs length + 1 slots, which is why the
// next one starts at 4851. The last line ends at 29699 + 2076 = 31775, inside the ring of 32768.
struct LineLayout {
  uint16_t write;
  uint16_t length;
};

// Write offset and full-size length of every line; offsets 1..4800 belong
// to the pre-delay.
constexpr LineLayout kLayout[CReverbAlgoB::kLineCount] = {
    {4801, 49},    {4851, 166},   {5018, 282},   {5301, 42},    {5344, 134},  {5479, 337},
    {5817, 747},   {6565, 5207},  {11773, 2701}, {14475, 2423}, {16899, 679}, {17579, 4527},
    {22107, 1421}, {23529, 3785}, {27315, 2383}, {29699, 2076},
};

using L = CReverbAlgoB::Line;
constexpr int kInputTap = -1;  // the other side's input diffuser output

// The length counts from the write offset of the tap's line and must not exceed that line's
// length, or the tap would pick up its neighbour's samples.
struct TapLayout {
  int line;
  uint16_t length;
  float gain;
};

constexpr TapLayout kTaps[2][CReverbAlgoB::kTapsPerSide] = {
    {{L::kTank1Delay1, 1011, -0.5f},
     {L::kTank1Delay1, 2512, 0.5f},
     {L::kTank1Delay1, 4202, 0.37f},
     {L::kTank1AllPass2, 1004, 0.5f},
     {L::kTank1AllPass2, 2584, -0.375f},
     {L::kTank1Delay2, 1580, 0.37f},
     {kInputTap, 0, 0.5f},
     {L::kTank2Delay1, 288, 0.5f},
     {L::kTank2Delay1, 1954, -0.5f},
     {L::kTank2Delay1, 3626, 0.37f},
     {L::kTank2AllPass2, 716, -0.5f},
     {L::kTank2Delay2, 1078, 0.37f},
     {L::kTank2Delay2, 2970, 0.375f},
     {L::kTank2AllPass3, 723, 0.5f},
     {L::kTank2Delay3, 226, -0.37001f},
     {L::kTank2Delay3, 1990, 0.375f}},
    {{kInputTap, 0, 0.5f},
     {L::kTank1AllPass1, 613, 0.5f},
     {L::kTank1Delay1, 1881, 0.5f},
     {L::kTank1Delay1, 3577, -0.38f},
     {L::kTank1Delay1, 5151, 0.35999f},
     {L::kTank1AllPass2, 1690, -0.5f},
     {L::kTank1Delay2, 643, 0.37f},
     {L::kTank1Delay2, 2407, 0.37f},
     {L::kTank2Delay1, 1183, -0.5f},
     {L::kTank2Delay1, 2653, 0.5f},
     {L::kTank2Delay1, 4417, 0.37f},
     {L::kTank2Delay2, 184, -0.5f},
     {L::kTank2Delay2, 2052, 0.37f},
     {L::kTank2Delay2, 3724, 0.375f},
     {L::kTank2AllPass3, 1807, 0.48f},
     {L::kTank2Delay3, 1170, 0.37f}},
};

// These tie the header's tap constants to the table, so moving an input row without changing its
// constant stops the build.
static_assert(kTaps[0][CReverbAlgoB::kLeftInputTap].line == kInputTap, "left input tap");
static_assert(kTaps[1][CReverbAlgoB::kRightInputTap].line == kInputTap, "right input tap");

}  // namespace

CReverbAlgoB::CReverbAlgoB() : m_cpuFlags(DetectCpuFeatures()) { std::memset(m_memory, 0, sizeof(m_memory)); }

CReverbAlgoB::~CReverbAlgoB() = default;

bool CReverbAlgoB::Init(COutputStage* outputStage) {
  if (!m_saveArea.Ready("Can not allocate memory. {0B2DE203-27F2-460e-AE25-80FD9535AF6C}")) return false;
  if (!TakeOutputStage(outputStage, m_framesPerBlock, m_sampleRate, m_bus)) return false;
  std::memset(m_params, 0, sizeof(m_params));
  std::memcpy(m_params, kDefaults, sizeof(kDefaults));
  m_inputRamp.Reset();
  m_outputRamp.Reset();
  // SetPreDelay and SetSize add to the write offsets, so the layout has to come before the
  // conversion.
  InitTopology();
  ApplyParams(m_params, kAllBits, true);
  return true;
}

bool CReverbAlgoB::SetSampleRate(uint32_t rate) {
  // SetSize uses the rate row as an array index, so a rate without a row is refused before
  // anything changes.
  if (EffectRateRow(rate) < 0) return false;
  m_sampleRate = rate;
  ApplyParams(m_params, kAllBits, true);
  return true;
}

// Offsets, gains and parameters stay. The write position can stay too, since a zeroed ring reads
// the same from any position.
void CReverbAlgoB::Clear() {
  std::memset(m_memory, 0, sizeof(m_memory));
  m_tank1 = ReverbTankState{};
  m_tank2 = ReverbTankState{};
  m_bassState = 0.0f;
  m_cutLeft = 0.0f;
  m_cutRight = 0.0f;
}

void CReverbAlgoB::InitTopology() {
  Clear();
  for (int line = 0; line < kLineCount; ++line) m_write[line] = kLayout[line].write;
  m_preDelayWrite = 0;
  m_filters.lowPassB = 0.78f;
  m_filters.lowPassA = 0.21999f;
  // With these the bass section follows the low-pass output at every frequency.
  m_bassB = 0.99997f;
  m_bassA = 0.0f;
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < kTapsPerSide; ++i) {
      m_tapGains[i][side] = kTaps[side][i].gain;
      m_tapIsInput[i][side] = kTaps[side][i].line == kInputTap;
    }
  }
}

// Entries run upwards and are stored after conversion. In a full block SetTime still works with
// the old diffusion value, but entry 5 then finds the new time stored, so the result fits the new
// block; the shelf pairs settle the same way. A value above its maximum is skipped and the old one
// kept. With apply false, values are stored while the live network stays as it is.
void CReverbAlgoB::ApplyParams(const uint16_t* block, uint32_t mask, bool apply) {
  for (int n = 0; n < 10; ++n) {
    if ((mask & (1u << n)) == 0 || block[n] > kReverbParamMax[n]) continue;
    const uint16_t v = block[n];
    if (apply) Convert(n, v);
    m_params[n] = v;
  }
}

// A conversion that needs a partner value takes it from the own block.
void CReverbAlgoB::Convert(int entry, uint16_t v) {
  switch (entry) {
    case 0: SetPreDelay(v); break;
    case 1: SetTime(v); break;
    case 2: SetSize(v); break;
    case 3: SetHighCut(v); break;
    case 4: SetDensity(v); break;
    case 5: SetDiffusion(v, kReverbTime[m_params[1]]); break;
    case 6: SetLowShelf(v, m_params[7]); break;
    case 7: SetLowShelf(m_params[6], v); break;
    case 8: SetHighShelf(v, m_params[9]); break;
    case 9: SetHighShelf(m_params[8], v); break;
    default: break;
  }
}

void CReverbAlgoB::SetPreDelay(uint16_t v) { m_preDelayRead = m_preDelayWrite + ReverbPreDelayAt(m_sampleRate, v); }

void CReverbAlgoB::SetTime(uint16_t v) {
  const int32_t t = kReverbTime[v];
  const ReverbTimeGains gains = ReverbTimeGainsFrom(t);
  m_g = gains.g;
  m_negG = gains.negG;
  m_bassGain = gains.bassGain;
  // The diffusion limit follows the time just converted (it is stored only
  // after its conversion).
  SetDiffusion(m_params[5], t);
}

void CReverbAlgoB::SetSize(uint16_t v) {
  const uint32_t s = kReverbSize[EffectRateRow(m_sampleRate)][v];
  for (int line = 0; line < kLineCount; ++line) m_read[line] = m_write[line] + SizedLength(s, kLayout[line].length);
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < kTapsPerSide; ++i) {
      const TapLayout& tap = kTaps[side][i];
      // For example, the first left tap lands at 6565 + 1011 = 7576 at full size. Tap returns the
      // diffuser output for an input tap, so the 0 is only a filler.
      m_tapOffsets[i][side] = tap.line == kInputTap ? 0 : m_write[tap.line] + SizedLength(s, tap.length);
    }
  }
}

void CReverbAlgoB::SetHighCut(uint16_t v) {
  const ReverbHighCut cut = ReverbHighCutAt(m_sampleRate, v);
  m_cutIn = cut.in;
  m_cutFeedback = cut.feedback;
}

// The cap stops the first two stages from growing further: at v = 127 they would reach 39700 and
// 33600 but are held at 26624, while the third ends at 26600. At v = 64 the first gets 20006.
void CReverbAlgoB::SetDensity(uint16_t v) {
  const ReverbAllPass a = AllPassFromGain(std::min<int32_t>(26624, 39700 * v / 127));
  const ReverbAllPass b = AllPassFromGain(std::min<int32_t>(26624, 33600 * v / 127));
  const ReverbAllPass c = AllPassFromGain(std::min<int32_t>(26624, 26600 * v / 127));
  m_inputGains[kInputA1] = m_inputGains[kInputB1] = a;
  m_inputGains[kInputA2] = m_inputGains[kInputB2] = b;
  m_inputGains[kInputA3] = m_inputGains[kInputB3] = c;
}

// The diffusion can never exceed 8/7 of the decay gain.
void CReverbAlgoB::SetDiffusion(uint16_t v, int32_t timeGain) {
  // With v = 127 and timeGain = 7000 the three limits are 16384, 16384 and 8000, so the tank
  // all-passes get -8000.
  const int32_t d = std::min({16384, 16384 * static_cast<int32_t>(v) / 127, 16 * timeGain / 14});
  m_tankGain = AllPassFromGain(-d);
}

void CReverbAlgoB::SetLowShelf(uint16_t freq, uint16_t gain) {
  m_filters.low = ReverbLowShelfAt(m_sampleRate, freq, gain);
}

void CReverbAlgoB::SetHighShelf(uint16_t freq, uint16_t gain) {
  m_filters.high = ReverbHighShelfAt(m_sampleRate, freq, gain);
}

void CReverbAlgoB::Process() {
  if (m_bus == nullptr) return;
  if ((m_cpuFlags & kCpuSse) != 0) {
    ProcessSse();
  } else {
    Process3dNow();
  }
  // The SSE loop steps local copies of the ramps, so the members are brought up to date here, once
  // per block.
  m_inputRamp.Finish();
  m_outputRamp.Finish();
}
