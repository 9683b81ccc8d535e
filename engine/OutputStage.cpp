/*
 * Holds the engine's bus and part buffers and hands each block to the host, bus by bus, with
 * master gain and level metering. After Open, a block runs as GetHostFrames, WriteBus for the
 * buses, then AdvanceResampler; advancing earlier would change the fraction that the remaining
 * buses still need. Gain, rate and light-load changes are left in atomics and picked up when a
 * block is written.
 */
#include "engine/OutputStage.h"

#include <cstring>

#include "common/ErrorBox.h"
#include "engine/CpuFeatures.h"
#include "platform/AlignedMemory.h"

namespace {
// GetHostFrames and the resampler count in units of 100 Hz, so an accepted rate must be a multiple
// of 100.
bool IsHostRate(uint32_t rate) { return rate == 44100 || rate == 48000 || rate == 96000; }
}  // namespace

COutputStage::COutputStage() : m_cpuFlags(DetectCpuFeatures()) {
  // The SSE loops keep the processor state in a guard of their own; the area
  // is still allocated so that a machine without the memory fails at open
  // time, where the user is told, rather than inside the render.
  if ((m_cpuFlags & kCpuSse) != 0) m_saveArea = AlignedAlloc(512, 16);
  for (int bus = 0; bus < kBusCount; ++bus) {
    m_gainCurrent[bus] = 1.0f;
    m_gainStep[bus] = 0.0f;
    m_gainTarget[bus] = 1.0f;
    // The counts must agree with m_busOfPart: every part starts on bus 0.
    m_partsPerBus[bus].store(bus == 0 ? kPartCount : 0, std::memory_order_relaxed);
    m_carry[bus] = EffectFrame{0.0f, 0.0f, 0.0f, 0.0f};
  }
  for (auto& bus : m_busOfPart) bus.store(0, std::memory_order_relaxed);
}

COutputStage::~COutputStage() { Free(); }

void COutputStage::Free() {
  AlignedFree(m_saveArea);
  AlignedFree(m_busBuffer);
  AlignedFree(m_partBuffers);
  m_saveArea = nullptr;
  m_busBuffer = nullptr;
  m_partBuffers = nullptr;
}

bool COutputStage::Open(uint32_t hostRate, uint32_t blockLength, LevelMeters* meters) {
  if ((m_cpuFlags & kCpuSse) != 0 && m_saveArea == nullptr) {
    ShowErrorBox("Can not allocate memory. {16DD1C86-BF44-4a1f-85C0-31BD9474C771}");
    return false;
  }
  // A refusal also drops the buffers of an earlier Open, after which WriteBus and UpdateMeters
  // return without doing anything.
  if (!IsHostRate(hostRate) || blockLength == 0 || blockLength > static_cast<uint32_t>(kEngineBlock)) {
    Free();
    return false;
  }
  m_hostRate.store(hostRate, std::memory_order_relaxed);
  m_blockLength = blockLength;
  AlignedFree(m_busBuffer);
  AlignedFree(m_partBuffers);
  m_busBuffer = AlignedAllocArray<EffectFrame>(static_cast<size_t>(kBusCount) * blockLength);
  if (m_busBuffer == nullptr) {
    ShowErrorBox("Can not allocate memory. {24F840BD-B805-40d1-BEC8-2A22FC22215C}");
    Free();
    return false;
  }
  m_partBuffers = AlignedAllocArray<EffectFrame>(static_cast<size_t>(kPartCount) * blockLength);
  if (m_partBuffers == nullptr) {
    ShowErrorBox("Can not allocate memory. {1E2CC172-FC1E-4a65-A254-EFEB5C652C06}");
    Free();
    return false;
  }
  m_meters = meters;
  return true;
}

bool COutputStage::SetHostSampleRate(uint32_t rate) {
  if (!IsHostRate(rate)) return false;
  // The fraction belongs to the old rate's grid and may lie beyond what the
  // new rate's positions allow, so the resampler restarts with the new rate.
  if (rate != m_hostRate.load(std::memory_order_relaxed)) m_restartPending.store(true);
  m_hostRate.store(rate, std::memory_order_relaxed);
  return true;
}

void COutputStage::SetLightLoad(bool on) {
  // Stored before the restart request, so the GetHostFrames call that takes the request also sees
  // the new mode.
  m_lightLoad.store(on ? 1u : 0u, std::memory_order_relaxed);
  m_restartPending.store(true);
}

uint32_t COutputStage::GetHostFrames() {
  if (m_restartPending.exchange(false)) {
    m_fraction = 0;
    for (auto& carry : m_carry) carry = EffectFrame{0.0f, 0.0f, 0.0f, 0.0f};
  }
  const uint32_t rate = m_hostRate.load(std::memory_order_relaxed);
  // For 128 frames at 44100 Hz and fraction 0 this is 4194304 x 441 / 10485760 = 176. The product
  // is 32-bit: at 96000 Hz it reaches 4026531840, close to 2^32, so a much longer block would
  // overflow.
  if (IsLightLoad()) return ((m_blockLength * kPositionUnits) + m_fraction) * (rate / 100) / kEngineUnitsPer100Hz;
  return rate == 96000 ? 2 * m_blockLength : m_blockLength;
}

// Keeps the engine time that the whole host frames did not use up. At 44100 Hz, 176 frames use
// 4184793 of 4194304 units and leave 9511; as the rest grows, blocks of 128 give 176, 176, then
// 177 frames.
void COutputStage::AdvanceResampler() {
  if (!IsLightLoad()) return;
  const uint32_t n = GetHostFrames();
  const uint32_t divisor = m_hostRate.load(std::memory_order_relaxed) / 100;
  m_fraction = m_fraction + m_blockLength * kPositionUnits - (n * kEngineUnitsPer100Hz) / divisor;
}

int64_t COutputStage::LightLoadPosition(uint32_t k) const {
  const int64_t divisor = m_hostRate.load(std::memory_order_relaxed) / 100;
  // Host frame 0 lies one host step past the carry frame, less the fraction: 23777 units at 44100
  // Hz with fraction 0, about 0.73 of an engine frame.
  const int64_t t = (static_cast<int64_t>(k) + 1) * kEngineUnitsPer100Hz / divisor - m_fraction;
  return t < 0 ? 0 : t;
}

bool COutputStage::IsBusInUse(int bus, bool previewPlaying) const {
  if (bus == 0 && previewPlaying) return true;
  // Routing mode 0 ignores the part counts: bus 0 is always in use and the others never are.
  if (m_routingMode.load(std::memory_order_relaxed) == 0) return bus == 0;
  return m_partsPerBus[bus].load(std::memory_order_relaxed) >= 1;
}

// Output must hold two floats per host frame; GetMaxHostFrames gives the size to reserve.
void COutputStage::WriteBus(float* output, int bus, bool previewPlaying) {
  if (bus < 0 || bus >= kBusCount || m_busBuffer == nullptr) return;
  const uint32_t hostFrames = GetHostFrames();
  if (!IsBusInUse(bus, previewPlaying)) {
    std::memset(output, 0, sizeof(float) * 2 * hostFrames);
    // A bus that comes back into use then interpolates from silence, not from an old frame. Its
    // gain is left alone, so it will ramp from the last gain it reached.
    m_carry[bus] = EffectFrame{0.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
  TakeMasterGain(bus);
  if ((m_cpuFlags & kCpuSse) != 0) {
    WriteBusSse(output, bus, hostFrames);
  } else {
    WriteBus3dNow(output, bus, hostFrames);
  }
  // Setting the exact target keeps rounding in the ramp from building up over blocks.
  m_gainCurrent[bus] = m_gainTarget[bus];
  m_gainStep[bus] = 0.0f;
}

void COutputStage::TakeMasterGain(int bus) {
  const float gain = m_requestedGain.load(std::memory_order_relaxed);
  m_gainTarget[bus] = gain;
  // The ramp is spread over engine frames, not host frames: from 1.0 to 0.5 in 128 frames, the
  // step is -0.00390625.
  m_gainStep[bus] = (gain - m_gainCurrent[bus]) / static_cast<float>(m_blockLength);
}

uint32_t COutputStage::CountedBusMask(bool previewPlaying) const {
  uint32_t mask = previewPlaying ? 1u : 0u;
  if (m_routingMode.load(std::memory_order_relaxed) == 0) return mask | 1u;
  // The mask by 3 keeps the shift within four buses, so a stored 5 counts as bus 1.
  for (const auto& bus : m_busOfPart) mask |= 1u << (bus.load(std::memory_order_relaxed) & 3u);
  return mask;
}

void COutputStage::UpdateMeters(bool previewPlaying) {
  if (m_busBuffer == nullptr || m_meters == nullptr) return;
  // Meters use the requested gain directly, without a bus's ramp, and it must be set before the
  // peak loops run.
  m_masterGain = m_requestedGain.load(std::memory_order_relaxed);
  float peaks[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const uint32_t mask = CountedBusMask(previewPlaying);
  if ((m_cpuFlags & kCpuSse) != 0) {
    UpdateMetersSse(mask, peaks);
  } else {
    UpdateMeters3dNow(mask, peaks);
  }
  RaisePeak(m_meters->outLeft, peaks[0]);
  RaisePeak(m_meters->outRight, peaks[1]);
  RaisePeak(m_meters->outReverbSend, peaks[2]);
  RaisePeak(m_meters->outChorusSend, peaks[3]);
}
