/*
 * Runs one engine instance from opening through block rendering to teardown. Open checks its
 * arguments, starts the output stage, allocates generators and clocks, loads the wave memory and
 * then readies the renderers and effects; a failing step ends in FailOpen, which releases both
 * arrays. RenderBlock then advances the clocks, updates the generators, decodes and mixes their
 * streams and runs the effects over the output stage they share. Rate changes and rendering take
 * the engine lock, so a block sees one rate from start to end.
 */
#include "engine/SynthEngine.h"

#include <new>

#include "common/ErrorBox.h"
#include "engine/CpuFeatures.h"
#include "engine/EngineLock.h"

namespace {
// Far above the 128 of the plug-in; only guards the allocation size.
constexpr uint32_t kMaxGenerators = 1024;
constexpr uint32_t kMaxClocks = 1024;

bool IsHostRate(uint32_t rate) { return rate == 44100 || rate == 48000 || rate == 96000; }
bool IsInternalRate(uint32_t rate) { return rate == 32000 || rate == 44100 || rate == 48000; }
}  // namespace

CSynthEngine::CSynthEngine() : m_cpuFlags(DetectCpuFeatures()) {}

CSynthEngine::~CSynthEngine() { FreeGenerators(); }

bool CSynthEngine::FreeGenerators() {
  delete[] m_clocks;
  delete[] m_generators;
  m_clocks = nullptr;
  m_generators = nullptr;
  return true;
}

// Returns false so that a failing step can release and report in one statement. The counts keep
// their values, which is why code that indexes the arrays also tests the pointers.
bool CSynthEngine::FailOpen() {
  FreeGenerators();
  return false;
}

// Light load wins over the host rate: a 96000 Hz host runs internally at 48000 Hz, but at 32000 Hz
// once light load is on.
uint32_t CSynthEngine::GetInternalRate() const {
  if (m_outputStage.IsLightLoad()) return 32000;
  const uint32_t host = m_outputStage.GetHostRate();
  return host == 96000 ? 48000 : host;
}

bool CSynthEngine::Open(uint32_t generatorCount, uint32_t clockCount, uint32_t hostRate, int32_t /*unused*/,
                        const char* registryKey, IEngineClient* controller) {
  if ((m_cpuFlags & (kCpuSse | kCpu3dNow)) == 0) {
    ShowErrorBox("Not Support CPU. {51CC6594-39D4-4015-B46C-AC1FB5191DE7}");
    return FailOpen();
  }
  if (generatorCount > kMaxGenerators || clockCount > kMaxClocks) return FailOpen();
  m_generatorCount = generatorCount;
  // Eight streams per generator, so 128 generators need 1024 streams. The limit checked above
  // keeps this product from overflowing.
  m_streamCount = generatorCount * 8;
  m_registryKey = registryKey != nullptr ? registryKey : "";
  m_clockCount = clockCount;
  m_blockLength = kEngineBlock;
  m_controller = controller;
  if (!IsHostRate(hostRate)) return FailOpen();
  if (!m_outputStage.Open(hostRate, m_blockLength, &m_levelMeters)) return FailOpen();

  // Opening again would otherwise leak the arrays of the previous Open.
  FreeGenerators();
  m_generators = new (std::nothrow) CGenerator[generatorCount];
  m_clocks = new (std::nothrow) SharedLfoClock[clockCount];
  // The nothrow form of new yields null instead of throwing. If just one allocation succeeded,
  // FailOpen still releases it, as delete[] accepts null.
  if (m_generators == nullptr || m_clocks == nullptr) {
    ShowErrorBox("Can not allocate memory. {909EFB10-DE85-4fb9-BFAC-A56CE874F9E5}");
    return FailOpen();
  }
  const uint32_t rate = GetInternalRate();
  for (uint32_t i = 0; i < m_clockCount; ++i) {
    m_clocks[i].rate = static_cast<float>(rate);
    m_clocks[i].block = static_cast<float>(m_blockLength);
  }
  // Must come before the generator loop, because Load sets the m_maxStreamStep passed on there:
  // 1013 / 128, about 7.91, for a 128-frame block.
  if (!m_waveMemory.Load(m_streamCount, m_blockLength, m_registryKey.c_str())) return FailOpen();
  for (uint32_t i = 0; i < m_generatorCount; ++i) {
    m_generators[i].Init(&m_waveMemory, i, rate, m_blockLength, m_controller);
    m_generators[i].SetMaxStep(m_waveMemory.m_maxStreamStep);
  }
  if (!InitUnits()) return FailOpen();
  return true;
}

bool CSynthEngine::InitUnits() {
  // Both renderers are readied whatever the processor runs.
  const uint8_t* switches = m_partEq.Switches();
  if (!m_rendererSse.Init(&m_waveMemory, &m_outputStage, switches, &m_levelMeters)) return false;
  if (!m_renderer3dNow.Init(&m_waveMemory, &m_outputStage, switches, &m_levelMeters)) return false;
  // Takes the flags of the renderer that RenderBlock will run. SSE comes first in both places, so
  // the two choices must change together.
  const uint8_t* groupUsed =
      (m_cpuFlags & kCpuSse) != 0 ? m_rendererSse.GroupUsedFlags() : m_renderer3dNow.GroupUsedFlags();
  if (!m_partEq.Open(GetInternalRate(), m_blockLength, groupUsed, &m_outputStage, &m_levelMeters)) return false;
  if (!m_chorus.Open(&m_outputStage)) return false;
  if (!m_reverb.Open(&m_outputStage)) return false;
  return m_presetBanks.Open(&m_chorus, &m_reverb, m_registryKey.c_str());
}

// Both callers hold the engine lock and have already updated the output stage, from which the new
// rate is derived. Clock phases restart at zero.
void CSynthEngine::ApplySampleRate() {
  const uint32_t rate = GetInternalRate();
  if (IsInternalRate(rate)) {
    for (uint32_t i = 0; i < m_clockCount && m_clocks != nullptr; ++i) {
      SharedLfoClock& clock = m_clocks[i];
      clock.rate = static_cast<float>(rate);
      clock.RecomputeIncrement();
      clock.phase = 0;
    }
  }
  for (uint32_t i = 0; i < m_generatorCount && m_generators != nullptr; ++i) m_generators[i].SetSampleRate(rate);
  m_partEq.SetSampleRate(rate);
  m_chorus.SetSampleRate(rate);
  m_reverb.SetSampleRate(rate);
  if (m_controller != nullptr) m_controller->SetSampleRate(static_cast<int>(rate));
}

void CSynthEngine::SetLowRateMode(bool on) {
  CEngineLock lock(this);
  if (on == m_outputStage.IsLightLoad()) return;
  // Parts are silenced while the old rate still applies, before anything is switched over.
  if (m_controller != nullptr) m_controller->SilenceAllParts();
  m_outputStage.SetLightLoad(on);
  ApplySampleRate();
}

// Returns false for an unchanged rate as well as an unsupported one. In light load the internal
// rate stays 32000 Hz whatever the host changes to.
bool CSynthEngine::SetHostSampleRate(uint32_t rate, int32_t /*unused*/) {
  if (rate == m_outputStage.GetHostRate() || !IsHostRate(rate)) return false;
  CEngineLock lock(this);
  m_outputStage.SetHostSampleRate(rate);
  ApplySampleRate();
  return true;
}

void CSynthEngine::RenderBlock(float* hostOutput) {
  CEngineLock lock(this);
  if (m_generators == nullptr || m_clocks == nullptr) return;
  ++m_blockCounter;
  if (m_model != nullptr) m_model->TickPhrase(static_cast<int>(m_outputStage.GetHostFrames()));
  // Clocks advance once per block, before the generators update, so generators sharing a clock see
  // the same phase.
  for (uint32_t i = 0; i < m_clockCount; ++i) {
    m_clocks[i].randomDrawn = 0;
    m_clocks[i].phase += m_clocks[i].increment;
  }
  m_waveMemory.ClearBlockCounts();
  for (uint32_t i = 0; i < m_generatorCount; ++i) m_generators[i].UpdateBlock();
  if ((m_cpuFlags & kCpuSse) != 0) {
    m_rendererSse.DecodeStreams();
    m_rendererSse.RenderBlock();
  } else if ((m_cpuFlags & kCpu3dNow) != 0) {
    m_renderer3dNow.DecodeStreams();
    m_renderer3dNow.RenderBlock();
  }
  if (m_model != nullptr) m_model->RenderAudioPreview(m_outputStage.Bus(0), static_cast<int>(m_blockLength));
  m_partEq.Process();
  m_chorus.Process();
  m_reverb.Process();
  // Adds started minus stopped streams to the running total: 5 started and 2 stopped raise it by
  // 3, and the peak follows if exceeded.
  m_waveMemory.UpdateUsage();
  const bool previewPlaying = m_model != nullptr && m_model->IsAudioPreviewPlaying();
  // Without a host buffer the block is still rendered and metered; just the copy of bus 0 is
  // skipped.
  if (hostOutput != nullptr) m_outputStage.WriteBus(hostOutput, 0, previewPlaying);
  m_outputStage.UpdateMeters(previewPlaying);
}
