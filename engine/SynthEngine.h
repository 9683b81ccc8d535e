#pragma once
#include <cstdint>
#include <string>

#include "common/EngineClient.h"
#include "engine/Generator.h"
#include "engine/LevelMeters.h"
#include "engine/OutputStage.h"
#include "engine/SharedLfoClock.h"
#include "engine/StreamRenderer3dNow.h"
#include "engine/StreamRendererSse.h"
#include "engine/WaveMemory.h"
#include "engine/effects/Chorus.h"
#include "engine/effects/EffectPresetBank.h"
#include "engine/effects/PartEq.h"
#include "engine/effects/Reverb.h"
#include "platform/CriticalSection.h"

// The sound engine of one plug-in instance: its generators, shared LFO
// clocks, meters and one of each signal unit, opened in a fixed order and
// rendered one 128-frame engine block at a time.
class CSynthEngine {
 public:
  CSynthEngine();
  ~CSynthEngine();
  CSynthEngine(const CSynthEngine&) = delete;
  CSynthEngine& operator=(const CSynthEngine&) = delete;

  bool Open(uint32_t generatorCount, uint32_t clockCount, uint32_t hostRate, int32_t unused, const char* registryKey,
            IEngineClient* controller);
  bool FreeGenerators();
  void ApplySampleRate();
  bool GetLowRateMode() const { return m_outputStage.IsLightLoad(); }
  void SetLowRateMode(bool on);
  bool SetHostSampleRate(uint32_t rate, int32_t unused);
  // With a host output (interleaved left/right) bus 0 is also written there.
  void RenderBlock(float* hostOutput);

  // 32000 Hz in light load; 48000 Hz for a host at 96000 Hz; else the host rate.
  uint32_t GetInternalRate() const;
  uint32_t GetHostRate() const { return m_outputStage.GetHostRate(); }

  void SetModel(IEnginePreviews* model) { m_model = model; }
  IEnginePreviews* GetModel() const { return m_model; }
  IEngineClient* GetController() const { return m_controller; }

  COutputStage& GetOutputStage() { return m_outputStage; }
  CWaveMemory& GetWaveMemory() { return m_waveMemory; }
  CPartEq& GetPartEq() { return m_partEq; }
  CChorus& GetChorus() { return m_chorus; }
  CReverb& GetReverb() { return m_reverb; }
  CEffectPresetBank& GetPresetBanks() { return m_presetBanks; }
  LevelMeters& GetLevelMeters() { return m_levelMeters; }
  CGenerator* GetGenerator(uint32_t index) {
    return index < m_generatorCount && m_generators ? &m_generators[index] : nullptr;
  }
  SharedLfoClock* GetClock(uint32_t index) { return index < m_clockCount && m_clocks ? &m_clocks[index] : nullptr; }
  uint32_t GetGeneratorCount() const { return m_generatorCount; }
  uint32_t GetClockCount() const { return m_clockCount; }
  uint32_t GetBlockCounter() const { return m_blockCounter; }
  uint32_t GetCpuFlags() const { return m_cpuFlags; }
  const std::string& GetRegistryKey() const { return m_registryKey; }

 private:
  // Taken only through CEngineLock, whose header tells who holds it and when.
  friend class CEngineLock;
  CCriticalSection m_lock;

  bool FailOpen();
  bool InitUnits();

  uint32_t m_blockLength = kEngineBlock;
  CGenerator* m_generators = nullptr;
  SharedLfoClock* m_clocks = nullptr;
  uint32_t m_generatorCount = 0;
  uint32_t m_clockCount = 0;
  uint32_t m_streamCount = 0;
  IEngineClient* m_controller = nullptr;
  IEnginePreviews* m_model = nullptr;
  std::string m_registryKey;
  // Sub-objects in their order of construction; they are destroyed in reverse.
  LevelMeters m_levelMeters;
  COutputStage m_outputStage;
  CWaveMemory m_waveMemory;
  uint32_t m_blockCounter = 0;
  CStreamRendererSse m_rendererSse;
  CStreamRenderer3dNow m_renderer3dNow;
  CPartEq m_partEq;
  CChorus m_chorus;
  CReverb m_reverb;
  CEffectPresetBank m_presetBanks;
  uint32_t m_cpuFlags;
};
