/*
 * Keeps the equaliser settings of each part and turns them into filter coefficients, then mixes
 * the parts into their buses. The setters store an index and recompute only the band it belongs
 * to; Open and SetSampleRate recompute everything. Process picks the SSE or the portable loop,
 * which read those coefficients and carry the filter states from block to block in the same
 * m_filters entry. Setters and Process take m_lock, so coefficients can't change in the middle of
 * a block.
 */
#include "engine/effects/PartEq.h"

#include <cstring>

#include "common/ErrorBox.h"
#include "common/ScopedLock.h"
#include "engine/CpuFeatures.h"
#include "engine/OutputStage.h"
#include "engine/effects/PartEqTables.h"
#include "platform/AlignedMemory.h"
#include "platform/FpStateGuard.h"

namespace {
constexpr size_t kSaveAreaBytes = 512;

void Fill(float lanes[4], float value) {
  for (int i = 0; i < 4; ++i) lanes[i] = value;
}
}  // namespace

CPartEq::CPartEq() : m_cpuFlags(DetectCpuFeatures()) {
  if ((m_cpuFlags & kCpuSse) != 0) m_saveArea = AlignedAlloc(kSaveAreaBytes, 16);
  // MixPartSse reads and writes this block with aligned loads and stores, which fault on an
  // address that is not a multiple of 16.
  m_filters = AlignedAllocArray<PartEqFilterBlock>(kPartCount, 16);
}

CPartEq::~CPartEq() {
  AlignedFree(m_saveArea);
  AlignedFree(m_filters);
}

bool CPartEq::Open(uint32_t rate, uint32_t block, const uint8_t* groupUsed, COutputStage* outputStage,
                   LevelMeters* meters) {
  CScopedLock lock(m_lock);
  if ((m_cpuFlags & kCpuSse) != 0 && m_saveArea == nullptr) {
    ShowErrorBox("Can not allocate memory. {4A39A4E9-0BB1-4b6f-8F68-1A53A57AA80E}");
    return false;
  }
  if (m_filters == nullptr) {
    ShowErrorBox("Can not allocate memory. {50163880-E991-4030-8AEA-7F2D7FE0B2F8}");
    return false;
  }
  // The last refusal comes before the first member is written, so a failed Open keeps the earlier
  // settings.
  if (PartEqTables::RateRow(rate) < 0) return false;
  m_rate = rate;
  m_block = block;
  m_groupUsed = groupUsed;
  m_outputStage = outputStage;
  for (int part = 0; part < kPartCount; ++part) {
    m_lowGain[part] = kFlat;
    m_highGain[part] = kFlat;
    m_midFrequency[part] = 3;  // 400 Hz
    m_midGain[part] = kFlat;
    m_midQ[part] = 2;
  }
  // Needs m_rate and the settings above in place, because the Calc methods look up their table row
  // from them.
  CalcAll();
  m_meters = meters;
  return true;
}

bool CPartEq::SetSampleRate(uint32_t rate) {
  if (PartEqTables::RateRow(rate) < 0) return false;
  CScopedLock lock(m_lock);
  m_rate = rate;
  // Without filter memory the rate is still kept and the call succeeds; there is nothing to
  // compute.
  if (m_filters == nullptr) return true;
  // Wipes states and coefficients together, so no history from the old rate runs through the new
  // filters. CalcAll must follow under the same lock, or the zero coefficients would silence each
  // filtered part.
  std::memset(static_cast<void*>(m_filters), 0, sizeof(PartEqFilterBlock) * kPartCount);
  CalcAll();
  return true;
}

void CPartEq::SetSwitch(int part, uint8_t on) {
  if (part < 0 || part >= kPartCount) return;
  CScopedLock lock(m_lock);
  // Part updates repeat the value they already set; only a change counts.
  if (m_switch[part] == on) return;
  // A part switched on for the first time starts from silence; one switched
  // off and on again keeps the states it had.
  if (m_previousSwitch[part] == 0 && on == 1 && m_filters != nullptr) {
    PartEqFilterBlock& f = m_filters[part];
    Fill(f.x1, 0.0f);
    Fill(f.y1, 0.0f);
    Fill(f.y2, 0.0f);
    Fill(f.s3, 0.0f);
    Fill(f.s4, 0.0f);
  }
  // Holds the value before the latest change. For the sequence 0, 1, 0, 1 the first switch-on
  // finds 0 and clears; the switch-off stores 1 here, so the second switch-on finds 1 and keeps
  // the states.
  m_previousSwitch[part] = m_switch[part];
  m_switch[part] = on;
}

void CPartEq::SetLowGain(int part, uint32_t gain) {
  if (part < 0 || part >= kPartCount || gain > kMaxGain) return;
  CScopedLock lock(m_lock);
  // Stored as well as applied, since CalcAll rebuilds the coefficients from these indexes when the
  // rate changes.
  m_lowGain[part] = gain;
  CalcLowShelf(part, gain);
}

void CPartEq::SetHighGain(int part, uint32_t gain) {
  if (part < 0 || part >= kPartCount || gain > kMaxGain) return;
  CScopedLock lock(m_lock);
  m_highGain[part] = gain;
  CalcHighShelf(part, gain);
}

void CPartEq::SetMidGain(int part, uint32_t gain) {
  if (part < 0 || part >= kPartCount || gain > kMaxGain) return;
  CScopedLock lock(m_lock);
  m_midGain[part] = gain;
  // The middle band's coefficients depend on gain, frequency and Q together, so a change of one is
  // computed with the stored values of the other two.
  CalcMid(part, m_midFrequency[part], gain, m_midQ[part]);
}

void CPartEq::SetMidFrequency(int part, uint32_t index) {
  if (part < 0 || part >= kPartCount || index >= PartEqTables::kMidFrequencies) return;
  CScopedLock lock(m_lock);
  m_midFrequency[part] = index;
  CalcMid(part, index, m_midGain[part], m_midQ[part]);
}

void CPartEq::SetMidQ(int part, uint32_t index) {
  if (part < 0 || part >= kPartCount || index >= PartEqTables::kMidQs) return;
  CScopedLock lock(m_lock);
  m_midQ[part] = index;
  CalcMid(part, m_midFrequency[part], m_midGain[part], index);
}

void CPartEq::CalcLowShelf(int part, uint32_t gain) {
  const int r = PartEqTables::RateRow(m_rate);
  if (r < 0 || m_filters == nullptr) return;
  const PartEqTables::ShelfRow& row = PartEqTables::LowShelf(r, static_cast<int>(gain));
  PartEqFilterBlock& f = m_filters[part];
  // The factors before the division undo the scaling of the table: a row.a of 16384 gives 1.0
  // here, while a row.b of 16384 gives 0.5.
  Fill(f.lowA, 2.0f * row.a / 32768.0f);
  Fill(f.lowB, row.b / 32768.0f);
  Fill(f.lowP, row.c / 32768.0f);
}

void CPartEq::CalcHighShelf(int part, uint32_t gain) {
  const int r = PartEqTables::RateRow(m_rate);
  if (r < 0 || m_filters == nullptr) return;
  const PartEqTables::ShelfRow& row = PartEqTables::HighShelf(r, static_cast<int>(gain));
  PartEqFilterBlock& f = m_filters[part];
  Fill(f.highA, 4.0f * row.a / 32768.0f);
  Fill(f.highB, 4.0f * (row.b / 32768.0f));
  Fill(f.highP, row.c / 32768.0f);
}

void CPartEq::CalcMid(int part, uint32_t frequency, uint32_t gain, uint32_t q) {
  const int r = PartEqTables::RateRow(m_rate);
  if (r < 0 || m_filters == nullptr) return;
  // The frequency rows of the rates lie one after another, so rate row 1 starts at
  // kMidFrequencies.
  const int n = static_cast<int>(frequency) + PartEqTables::kMidFrequencies * r;
  const int qi = static_cast<int>(q);
  int a;
  int b;
  int c;
  int k;
  if (gain >= kFlat) {
    const PartEqTables::MidBoostRow& row = PartEqTables::MidBoost(n, qi);
    a = row.a;
    b = row.b;
    c = row.c;
    // Boost tables count from flat: gain 15 is step 0 and gain 30 is step 15. Cuts use the gain
    // itself, 0..14, and their row brings its own band gain.
    const int step = static_cast<int>(gain - kFlat);
    k = qi == 0 ? PartEqTables::MidGainQ0(n, step) : PartEqTables::MidGainBoost(step);
  } else {
    const PartEqTables::MidCutRow& row = PartEqTables::MidCut(n, static_cast<int>(gain), qi);
    a = row.a;
    b = row.b;
    c = row.c;
    k = row.d;
  }
  PartEqFilterBlock& f = m_filters[part];
  // midM and midM2 are equal, so the current and the previous high-shelf output drive the band
  // with the same weight.
  Fill(f.midM, 2.0f * a / 32768.0f);
  Fill(f.midM2, 2.0f * a / 32768.0f);
  Fill(f.midF, 2.0f * PartEqTables::MidFrequency(n) / 32768.0f);
  Fill(f.midD, 16.0f * b / 32768.0f);
  Fill(f.midE, 2.0f * c / 32768.0f);
  Fill(f.midK, 32767.0f / 32768.0f);
  Fill(f.midG, 4.0f * k / 32768.0f);
  Fill(f.midU, 1.0f);
}

void CPartEq::CalcAll() {
  for (int part = 0; part < kPartCount; ++part) {
    CalcLowShelf(part, m_lowGain[part]);
    CalcHighShelf(part, m_highGain[part]);
    CalcMid(part, m_midFrequency[part], m_midGain[part], m_midQ[part]);
  }
}

void CPartEq::ClearBuses() {
  // Every bus 1..3 that some part is assigned to, whatever the routing mode;
  // bus 0 holds the stream renderer's shared group and the audio preview.
  uint32_t assigned = 0;
  // Collects the buses as bits: parts on buses 0, 2 and 2 give binary 101, and the loop below then
  // clears bus 2 only. Clearing is needed because the mixers add to what a bus holds.
  for (const auto& bus : m_outputStage->m_busOfPart) assigned |= 1u << (bus.load(std::memory_order_relaxed) & 3u);
  for (int bus = 1; bus < kBusCount; ++bus) {
    if ((assigned & (1u << bus)) != 0) std::memset(m_outputStage->Bus(bus), 0, sizeof(EffectFrame) * m_block);
  }
}

void CPartEq::Process() {
  CScopedLock lock(m_lock);
  if (m_outputStage == nullptr || m_groupUsed == nullptr || m_filters == nullptr) return;
  if (m_outputStage->GetBusBuffer() == nullptr || m_outputStage->GetPartBuffers() == nullptr) return;
  ClearBuses();
  // Read once, so all parts of a block follow the same routing mode.
  const bool routed = m_outputStage->m_routingMode.load(std::memory_order_relaxed) != 0;
  if ((m_cpuFlags & kCpuSse) != 0) {
    CFpStateGuard fpState;
    MixParts(true, routed);
    return;
  }
  MixParts(false, routed);
}

void CPartEq::MixParts(bool sse, bool routed) {
  for (int part = 0; part < kPartCount; ++part) {
    if (m_groupUsed[part] == 0) continue;
    // Without routing every part goes to bus 0, on top of what is already there. The mask keeps
    // the index within 0..3.
    const uint32_t bus = routed ? (m_outputStage->m_busOfPart[part].load(std::memory_order_relaxed) & 3u) : 0u;
    EffectFrame* destination = m_outputStage->Bus(static_cast<int>(bus));
    // A part that has a group but whose switch is not 1 is still mixed, only unfiltered.
    const bool filter = m_switch[part] == 1;
    const float peak = sse ? MixPartSse(part, destination, filter) : MixPart3dNow(part, destination, filter);
    if (m_meters != nullptr) RaisePeak(m_meters->part[part], peak);
  }
}
