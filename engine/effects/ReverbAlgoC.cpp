/*
 * Sets up and drives a reverb with two line layouts, called banks, each with its own stored
 * parameter block but sharing one ring buffer and one set of live gains and offsets. Init and
 * SelectBank follow the same path: set the bank, rebuild the layout from silence, then convert
 * that bank's block through ApplyParams, Convert and the setters. That order matters, as the
 * setters read the bank in force and its write offsets. Process then runs one block with the loop
 * chosen by CPU and closes the ramps.
 */
#include "engine/effects/ReverbAlgoC.h"

#include <cstring>

#include "engine/CpuFeatures.h"
#include "engine/effects/EffectSetup.h"
#include "engine/effects/EffectTables.h"
#include "engine/effects/ReverbConversions.h"
#include "engine/effects/ReverbParamRanges.h"
#include "engine/effects/ReverbTables.h"

namespace {

// The banks start out differing in two entries: the time step (74 against 80) and the high cut
// step (20 against 19).
constexpr uint16_t kDefaults[2][10] = {{10, 74, 7, 20, 127, 127, 19, 36, 0, 36},
                                       {10, 80, 7, 19, 127, 127, 19, 36, 0, 36}};
constexpr uint32_t kAllBits = 0x3FF;

// A line occupies its write slot plus its length, so the first line of bank 0 ends at 4801 + 168 =
// 4969 and the next starts at 4970. Bank 1 leaves small gaps between lines and ends at 47077 +
// 3604 = 50681, within the ring of 65536.
struct LineLayout {
  uint16_t write;
  uint16_t length;
};

// Write offset and full-size length of every line, per bank; offsets 1..4800
// belong to the pre-delay.
// clang-format off
constexpr LineLayout kLayout[2][CReverbAlgoC::kLineCount] = {
    {{4801, 168}, {4970, 3}, {4974, 267}, {5242, 193}, {5436, 4}, {5441, 319},
     {5761, 555}, {6317, 3109}, {9427, 983}, {10411, 2682}, {13094, 1228}, {14323, 1911},
     {16235, 504}, {16740, 3687}, {20428, 970}, {21399, 2691}, {24091, 1845}, {25937, 1820}},
    {{4801, 334}, {5140, 7}, {5149, 530}, {5686, 383}, {6074, 9}, {6084, 633},
     {6724, 1100}, {7837, 6157}, {14057, 1946}, {16025, 5311}, {21392, 2432}, {23850, 3784},
     {27673, 998}, {28682, 7301}, {36059, 1922}, {38001, 5328}, {43384, 3654}, {47077, 3604}},
};
// clang-format on

struct TapLayout {
  // One table serves both banks: line and gain are shared, and just the distance from the line's
  // write offset changes with the bank.
  CReverbAlgoC::Line line;
  uint16_t length[2];  // per bank
  float gain;
};

using L = CReverbAlgoC::Line;

// Per side in the order of summation: the left tank's taps, then the right tank's.
constexpr TapLayout kTaps[2][CReverbAlgoC::kTapsPerSide] = {
    {{L::kLeftAllPass1, {288, 571}, 0.27199f},
     {L::kLeftDelay1, {1272, 2520}, -0.35f},
     {L::kLeftDelay1, {2799, 5542}, 0.273f},
     {L::kLeftAllPass2, {327, 648}, 0.365f},
     {L::kLeftDelay2, {867, 1717}, -0.363f},
     {L::kLeftDelay2, {2415, 4782}, 0.275f},
     {L::kLeftAllPass3, {1047, 2074}, -0.36801f},
     {L::kLeftDelay3, {763, 1512}, 0.275f},
     {L::kRightDelay1, {108, 214}, 0.368f},
     {L::kRightDelay1, {1410, 2793}, -0.35501f},
     {L::kRightDelay1, {2652, 5252}, 0.273f},
     {L::kRightAllPass2, {940, 1862}, -0.36f},
     {L::kRightDelay2, {1673, 3313}, 0.28f},
     {L::kRightAllPass3, {262, 520}, 0.381f},
     {L::kRightDelay3, {755, 1495}, -0.356f}},
    {{L::kLeftDelay1, {379, 751}, 0.363f},
     {L::kLeftDelay1, {1941, 3843}, -0.361f},
     {L::kLeftDelay1, {3567, 7063}, 0.26999f},
     {L::kLeftDelay2, {125, 248}, -0.361f},
     {L::kLeftDelay2, {1673, 3313}, 0.26999f},
     {L::kLeftAllPass3, {332, 657}, 0.361f},
     {L::kLeftDelay3, {1, 1}, -0.5f},
     {L::kLeftDelay3, {1397, 2766}, 0.267f},
     {L::kRightDelay1, {893, 1768}, -0.358f},
     {L::kRightDelay1, {2035, 4030}, 0.275f},
     {L::kRightAllPass2, {280, 555}, 0.368f},
     {L::kRightDelay2, {621, 1230}, -0.363f},
     {L::kRightDelay2, {2609, 5166}, 0.26999f},
     {L::kRightAllPass3, {1168, 2314}, -0.363f},
     {L::kRightDelay3, {1527, 3023}, 0.265f}},
};

}  // namespace

CReverbAlgoC::CReverbAlgoC() : m_cpuFlags(DetectCpuFeatures()) { std::memset(m_memory, 0, sizeof(m_memory)); }

CReverbAlgoC::~CReverbAlgoC() = default;

bool CReverbAlgoC::Init(COutputStage* outputStage) {
  if (!m_saveArea.Ready("Can not allocate memory. {5F2CECED-51DA-4a91-AEF0-2E470327B73B}")) return false;
  if (!TakeOutputStage(outputStage, m_framesPerBlock, m_sampleRate, m_bus)) return false;
  std::memset(m_params, 0, sizeof(m_params));
  std::memcpy(m_params[0], kDefaults[0], sizeof(kDefaults[0]));
  std::memcpy(m_params[1], kDefaults[1], sizeof(kDefaults[1]));
  // InitTopology and the conversion both read m_bank, so it is set first. Bank 0 has its defaults
  // stored here but not converted; that happens when SelectBank picks it.
  m_bank = 1;
  m_inputRamp.Reset();
  m_outputRamp.Reset();
  InitTopology();
  ApplyParams(m_params[1], kAllBits, kBankInForce, true);
  return true;
}

bool CReverbAlgoC::SetSampleRate(uint32_t rate) {
  // SetSize indexes its table with this row, so an unsupported rate leaves the current one in
  // force.
  if (EffectRateRow(rate) < 0) return false;
  m_sampleRate = rate;
  ApplyParams(m_params[m_bank], kAllBits, kBankInForce, true);
  return true;
}

// Just the lowest bit counts, so 2 selects bank 0. The lines move to other offsets, and without
// the clearing in InitTopology they would play back samples left by other lines. Selecting the
// bank already in force also cuts off the sounding tail.
void CReverbAlgoC::SelectBank(uint32_t bank) {
  m_bank = bank & 1;
  InitTopology();
  ApplyParams(m_params[m_bank], kAllBits, kBankInForce, true);
}

void CReverbAlgoC::ClearStates() {
  std::memset(m_memory, 0, sizeof(m_memory));
  m_leftTank = ReverbTankState{};
  m_rightTank = ReverbTankState{};
  m_bassState = 0.0f;
  m_cutLeft = 0.0f;
  m_cutRight = 0.0f;
}

void CReverbAlgoC::InitTopology() {
  ClearStates();
  for (int line = 0; line < kLineCount; ++line) m_write[line] = kLayout[m_bank][line].write;
  m_filters.lowPassB = 0.78f;
  m_filters.lowPassA = 0.21999f;
  // The two coefficients add up to 0.99999, so this one-pole filter passes steady and slow signals
  // at almost full level and damps fast ones. The right tank adds its output to the decaying
  // signal.
  m_bassB = 0.04477f;
  m_bassA = 0.95522f;
  // The input diffusers are not in the tap table here; each side adds the other side's diffuser
  // output with this weight after its fifteen taps.
  m_crossGain = 0.875f;
  // The table is ordered by side, the gains by tap, so that the left and right gains of a tap lie
  // next to each other. Lanes 2 and 3 keep their initial zero.
  for (int i = 0; i < kTapsPerSide; ++i) {
    m_tapGains[i][0] = kTaps[0][i].gain;
    m_tapGains[i][1] = kTaps[1][i].gain;
  }
}

// An entry that is masked out or above its maximum keeps its stored value. With apply true the
// conversion reaches the live network whichever bank receives the value; to fill the idle bank
// without being heard, pass apply as false.
void CReverbAlgoC::ApplyParams(const uint16_t* block, uint32_t mask, uint32_t bank, bool apply) {
  // The marker has to be tested before masking, since 9999 & 1 is 1 and would otherwise always
  // mean bank 1.
  uint16_t* target = m_params[bank == kBankInForce ? m_bank : (bank & 1)];
  for (int n = 0; n < 10; ++n) {
    if ((mask & (1u << n)) == 0 || block[n] > kReverbParamMax[n]) continue;
    const uint16_t v = block[n];
    if (apply) Convert(n, v);
    target[n] = v;
  }
}

// Every conversion sets the live network; a partner value comes from the
// block of the bank in force, even when the value goes to the other bank.
void CReverbAlgoC::Convert(int entry, uint16_t v) {
  const uint16_t* live = m_params[m_bank];
  switch (entry) {
    case 0: SetPreDelay(v); break;
    case 1: SetTime(v); break;
    case 2: SetSize(v); break;
    case 3: SetHighCut(v); break;
    case 4: SetDensity(v); break;
    case 5: SetDiffusion(v, kReverbTime[live[1]]); break;
    case 6: SetLowShelf(v, live[7]); break;
    case 7: SetLowShelf(live[6], v); break;
    case 8: SetHighShelf(v, live[9]); break;
    case 9: SetHighShelf(live[8], v); break;
    default: break;
  }
}

// RunNetwork writes the input at offset 0, so the delay in frames is itself the read offset.
void CReverbAlgoC::SetPreDelay(uint16_t v) { m_preDelayRead = ReverbPreDelayAt(m_sampleRate, v); }

void CReverbAlgoC::SetTime(uint16_t v) {
  const int32_t t = kReverbTime[v];
  const ReverbTimeGains gains = ReverbTimeGainsFrom(t);
  m_g = gains.g;
  m_negG = gains.negG;
  m_bassGain = gains.bassGain;
  // The diffusion limit follows the time just converted (it is stored only
  // after its conversion).
  SetDiffusion(m_params[m_bank][5], t);
}

// The first left tap, for example, lies at 16235 + 288 = 16523 in bank 0 and at 27673 + 571 =
// 28244 in bank 1 at full size. The ring is not cleared, so reads jump to their new places at
// once.
void CReverbAlgoC::SetSize(uint16_t v) {
  const uint32_t s = kReverbSize[EffectRateRow(m_sampleRate)][v];
  for (int line = 0; line < kLineCount; ++line) {
    m_read[line] = m_write[line] + SizedLength(s, kLayout[m_bank][line].length);
  }
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < kTapsPerSide; ++i) {
      const TapLayout& tap = kTaps[side][i];
      m_tapOffsets[i][side] = m_write[tap.line] + SizedLength(s, tap.length[m_bank]);
    }
  }
}

void CReverbAlgoC::SetHighCut(uint16_t v) {
  const ReverbHighCut cut = ReverbHighCutAt(m_sampleRate, v);
  m_cutIn = cut.in;
  m_cutFeedback = cut.feedback;
}

// The first stage reaches the cap from v = 108 on, where 31500 * 108 / 127 gives 26787; the second
// ends at 26600 for v = 127, just below it.
void CReverbAlgoC::SetDensity(uint16_t v) {
  m_inputA = AllPassFromGain(std::min<int32_t>(26624, 31500 * v / 127));
  m_inputC = AllPassFromGain(std::min<int32_t>(26624, 26600 * v / 127));
}

// Short times lower the limit, more so for the first all-pass of a tank than for the later ones.
// With v = 127 and timeGain = 8000, d is 16384 but m_tank21 is built from -10500 and m_tank13 from
// -6500.
void CReverbAlgoC::SetDiffusion(uint16_t v, int32_t timeGain) {
  const int32_t d = std::min<int32_t>(16384, 16384 * v / 127);
  m_tank21 = AllPassFromGain(-std::min<int32_t>(d, 21 * timeGain / 16));
  m_tank13 = AllPassFromGain(-std::min<int32_t>(d, 13 * timeGain / 16));
}

// A shelf is computed from frequency and gain together, so a change of either one comes here with
// its partner. Both tanks use the result, each with its own filter state.
void CReverbAlgoC::SetLowShelf(uint16_t freq, uint16_t gain) {
  m_filters.low = ReverbLowShelfAt(m_sampleRate, freq, gain);
}

void CReverbAlgoC::SetHighShelf(uint16_t freq, uint16_t gain) {
  m_filters.high = ReverbHighShelfAt(m_sampleRate, freq, gain);
}

void CReverbAlgoC::Process() {
  // Without a bus there is nothing to mix into, and the ramps are left unfinished as well.
  if (m_bus == nullptr) return;
  if ((m_cpuFlags & kCpuSse) != 0) {
    ProcessSse();
  } else {
    Process3dNow();
  }
  m_inputRamp.Finish();
  m_outputRamp.Finish();
}
