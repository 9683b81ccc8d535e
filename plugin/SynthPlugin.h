#pragma once
#include <atomic>
#include <cstdint>

#include "common/EffectFrame.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "engine/SynthEngine.h"
#include "platform/CriticalSection.h"
#include "platform/vst2/AudioEffectX.h"
#include "plugin/ControllerEchoQueue.h"
#include "plugin/EventQueue.h"
#include "plugin/HostNotifier.h"

inline constexpr const char* kPluginRegistryKey = "Software\\TALVEN\\Belvantine VST";
inline constexpr int kOutputPairs = 4;

// One instance of the synthesizer as the host sees it. It owns the event
// queue, the controller, the engine, the model and the host notifier; the
// editor object is held by the kit.
class CSynthPlugin : public AudioEffectX {
 public:
  CSynthPlugin(audioMasterCallback audioMaster, int32_t numParams);
  ~CSynthPlugin() override;

  // The second stage of construction; the constructor runs it.
  bool InitEngine();
  bool InitFailed() const { return m_initFailed; }

  void setParameter(int32_t index, float value) override;
  float getParameter(int32_t index) override;
  void process(float** inputs, float** outputs, int32_t sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
  int32_t processEvents(VstEvents* events) override;
  void setProgram(int32_t program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(int32_t index, char* label) override;
  void getParameterDisplay(int32_t index, char* text) override;
  void getParameterName(int32_t index, char* text) override;
  void setSampleRate(float sampleRate) override;
  void setBlockSize(int32_t blockSize) override;
  void resume() override;
  bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
  bool copyProgram(int32_t destination) override;
  bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  int32_t getVendorVersion() override;
  int32_t canDo(char* text) override;

  CSynthEngine& GetEngine() { return m_engine; }
  CSynthController& GetController() { return m_controller; }
  CSynthModel& GetModel() { return m_model; }
  CHostNotifier& GetHostNotifier() { return m_hostNotifier; }
  int32_t GetFramesLeftOver() const { return m_framesLeftOver; }
  int32_t GetFramesOfLastBlock() const { return m_framesOfLastBlock; }
  size_t GetQueuedEventCount() const { return m_eventQueue.Size(); }

  // A controller echo from any thread; the next block call sends it to the host.
  bool QueueControllerEcho(int32_t channel, int32_t controller, int32_t value) {
    return m_echoQueue.Push(channel, controller, value);
  }

  // Test seam: queued events go to the tap instead of the router.
  using EventTap = void (*)(void* context, const QueuedMidiEvent& event);
  void SetEventTap(EventTap tap, void* context) {
    m_eventTap = tap;
    m_eventTapContext = context;
  }

 private:
  void FreeRenderBuffers();
  void ProcessBlocks(float** outputs, int32_t frameCount, bool add);
  void ChoosePairs(bool rendered[kOutputPairs]);
  void RenderOneBlock(int64_t& t0, const bool rendered[kOutputPairs], bool previewPlaying);
  void Deliver(float** outputs, int32_t position, int32_t count, const bool rendered[kOutputPairs], bool add);
  void DispatchRange(int64_t from, int64_t to);
  void DispatchAll();
  void Dispatch(const QueuedMidiEvent& event);
  void SendControllerEchoes();
  void TakeHostValue();

  bool m_initFailed = false;
  float* m_renderBuffers[kOutputPairs] = {};
  int32_t m_framesLeftOver = 0;
  int32_t m_framesOfLastBlock = 0;
  // Which pairs the last rendered block wrote into the render buffers: the
  // left-over frames of any other pair are not there and are delivered as zeros.
  bool m_pairWritten[kOutputPairs] = {};
  EventQueue m_eventQueue;
  CControllerEchoQueue m_echoQueue;
  CSynthController m_controller;
  CSynthEngine m_engine;
  CSynthModel m_model;
  CHostNotifier m_hostNotifier;
  CMidiRouter* m_router = nullptr;
  EventTap m_eventTap = nullptr;
  void* m_eventTapContext = nullptr;
  CCriticalSection m_pluginLock;
  // The host parameter's last value, set on any thread, taken by the next block.
  std::atomic<float> m_pendingHostValue{0.0f};
  std::atomic<bool> m_hostValuePending{false};
};
