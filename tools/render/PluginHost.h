#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2/Vst2Abi.h"

// Loads a VST 2 plug-in module and drives one instance exactly as a host
// does: entry point with a host callback, open, sample rate, block size,
// resume, events at sample offsets, processReplacing or process, close.
class CPluginHost {
 public:
  CPluginHost() = default;
  ~CPluginHost();
  CPluginHost(const CPluginHost&) = delete;
  CPluginHost& operator=(const CPluginHost&) = delete;

  // The version answered to audioMasterVersion; 0 is refused by well-behaved plug-ins.
  bool Load(const std::string& path, intptr_t hostVersion, std::string& error);
  void Start(float sampleRate, int32_t blockSize);
  void Stop();

  // Queues a short message for the next Process call at a sample offset.
  void AddEvent(int32_t offset, const uint8_t* bytes, uint8_t size);
  // Hands the queued events to the plug-in, then renders one host block.
  void Process(float** outputs, int32_t frames, bool accumulate);

  AEffect* Effect() const { return m_effect; }
  std::string EffectName();

 private:
  static intptr_t HostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

  void* m_module = nullptr;
  AEffect* m_effect = nullptr;
  bool m_started = false;
  std::vector<VstMidiEvent> m_events;
  std::vector<VstEvent*> m_eventPointers;
  std::vector<uint8_t> m_eventList;
};
