#include "engine/effects/PartEq.h"

#include <cstring>

#include "common/ScopedLock.h"
#include "engine/OutputStage.h"

namespace {
bool IsInternalRate(uint32_t rate) { return rate == 32000 || rate == 44100 || rate == 48000; }
}  // namespace

bool CPartEq::Open(uint32_t rate, uint32_t block, const uint8_t* groupUsed, COutputStage* outputStage,
                   LevelMeters* meters) {
  if (!IsInternalRate(rate)) return false;
  CScopedLock lock(m_lock);
  m_rate = rate;
  m_block = block;
  m_groupUsed = groupUsed;
  m_outputStage = outputStage;
  m_meters = meters;
  return true;
}

bool CPartEq::SetSampleRate(uint32_t rate) {
  if (!IsInternalRate(rate)) return false;
  CScopedLock lock(m_lock);
  m_rate = rate;
  return true;
}

void CPartEq::SetSwitch(int part, uint8_t on) {
  if (part < 0 || part >= kPartCount) return;
  CScopedLock lock(m_lock);
  m_previousSwitch[part] = m_switch[part];
  m_switch[part] = on;
}

void CPartEq::Process() {
  CScopedLock lock(m_lock);
  if (m_outputStage == nullptr || m_groupUsed == nullptr || m_outputStage->GetBusBuffer() == nullptr) return;
  uint32_t assigned = 0;
  for (const auto& bus : m_outputStage->m_busOfPart) assigned |= 1u << (bus.load(std::memory_order_relaxed) & 3u);
  for (int bus = 1; bus < kBusCount; ++bus) {
    if ((assigned & (1u << bus)) != 0) std::memset(m_outputStage->Bus(bus), 0, sizeof(EffectFrame) * m_block);
  }
  const bool routed = m_outputStage->m_routingMode.load(std::memory_order_relaxed) != 0;
  for (int part = 0; part < kPartCount; ++part) {
    if (m_groupUsed[part] == 0) continue;
    const uint32_t bus = routed ? (m_outputStage->m_busOfPart[part].load(std::memory_order_relaxed) & 3u) : 0u;
    const EffectFrame* source = m_outputStage->PartBuffer(part);
    EffectFrame* target = m_outputStage->Bus(static_cast<int>(bus));
    float peak = 0.0f;
    for (uint32_t i = 0; i < m_block; ++i) {
      target[i].left += source[i].left;
      target[i].right += source[i].right;
      target[i].reverbSend += source[i].reverbSend;
      target[i].chorusSend += source[i].chorusSend;
      if (source[i].left > peak) peak = source[i].left;
      if (source[i].right > peak) peak = source[i].right;
    }
    if (m_meters != nullptr) RaisePeak(m_meters->part[part], peak);
  }
}
