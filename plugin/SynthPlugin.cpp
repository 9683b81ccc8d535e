#include "plugin/SynthPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/ScopedLock.h"
#include "controller/CcMapManager.h"
#include "controller/model/ParamNamer.h"
#include "editor/PluginEditor.h"
#include "engine/EngineLock.h"

namespace {
constexpr const char* kEffectName = "Belvantine";
constexpr const char* kVendorName = "TALVEN";
constexpr const char* kProductName = "JX Software Synthesizer";

void CopyText(char* target, const char* text) { std::strcpy(target, text); }
}  // namespace

CSynthPlugin::CSynthPlugin(audioMasterCallback audioMaster, int32_t numParams)
    : AudioEffectX(audioMaster, 1, numParams) {
  if (audioMaster != nullptr) {
    setNumInputs(0);
    setNumOutputs(8);
    canProcessReplacing(true);
    hasVu(false);
    hasClip(false);
    isSynth(true);
    setUniqueID(MakeFourCharCode('J', 'X', 'B', 'V'));
  }
  auto* editor = new (std::nothrow) CPluginEditor(this, &m_model);
  if (editor != nullptr) {
    setEditor(editor);
    hasEditor(true);
  } else {
    m_initFailed = true;
  }
  m_hostNotifier.SetPlugin(this);
  if (!InitEngine()) m_initFailed = true;
}

CSynthPlugin::~CSynthPlugin() {
  // The editor's windows listen to the model, which goes before the kit deletes the editor.
  if (auto* editor = static_cast<CPluginEditor*>(getEditor())) editor->close();
  FreeRenderBuffers();
  // The controller closes while the engine still exists (it reads the
  // engine's light-load flag for the option file); the members then go in
  // reverse order and the controller's own destructor finds it closed.
  m_controller.Close();
}

// The pointers are nulled because InitEngine and the destructor both come through here, and
// ProcessBlocks takes a null first buffer to mean that it cannot render.
void CSynthPlugin::FreeRenderBuffers() {
  for (auto& buffer : m_renderBuffers) {
    delete[] buffer;
    buffer = nullptr;
  }
}

bool CSynthPlugin::InitEngine() {
  m_eventQueue.Clear();
  m_framesLeftOver = 0;
  m_framesOfLastBlock = 0;
  if (!m_engine.Open(128, 128, 44100, 1, kPluginRegistryKey, &m_controller)) return false;
  FreeRenderBuffers();
  const size_t floats = static_cast<size_t>(m_engine.GetOutputStage().GetMaxHostFrames()) * 2;
  for (auto& buffer : m_renderBuffers) {
    // Zero-filled: a pair's frames are never read before a block wrote them,
    // but a stale buffer must not be able to reach the host either.
    buffer = new (std::nothrow) float[floats]();
    if (buffer == nullptr) return false;
  }
  for (auto& written : m_pairWritten) written = false;
  if (m_controller.Open(&m_engine, &m_model, kPluginRegistryKey) == 0) return false;
  m_router = m_controller.GetRouter();
  m_model.SetController(&m_controller);
  m_model.GetPhrasePlayer().SetEngine(&m_engine);
  m_model.GetAudioPreview().SetEngine(&m_engine);
  m_controller.SetHostNotifier(&m_hostNotifier);
  m_engine.SetModel(&m_model);
  m_model.GetAudioPreview().ReadInstallPath(kPluginRegistryKey);
  m_model.LoadUserOptions();
  m_model.ApplyTemplate(1, kNotifyReportOnly);
  return true;
}

// Hosts call these on any thread while the audio thread renders. A value set
// waits in one slot (the last one wins) and the next block takes it on the
// audio thread, as it takes a bound MIDI controller: the host's thread neither
// waits for the engine nor writes what the block or the editor read.
void CSynthPlugin::setParameter(int32_t index, float value) {
  // A host value is 0..1; anything else would reach integer conversions unchecked.
  if (!std::isfinite(value) || index != 0) return;
  m_pendingHostValue.store(std::clamp(value, 0.0f, 1.0f), std::memory_order_relaxed);
  m_hostValuePending.store(true, std::memory_order_release);
}

float CSynthPlugin::getParameter(int32_t index) {
  if (index == 0 && m_hostValuePending.load(std::memory_order_acquire)) {
    return m_pendingHostValue.load(std::memory_order_relaxed);
  }
  // One read of a setting the block may be changing: a short hold.
  CEngineLock lock(m_engine);
  return m_model.GetHostParamValue(index);
}

void CSynthPlugin::TakeHostValue() {
  if (!m_hostValuePending.exchange(false, std::memory_order_acquire)) return;
  CEngineLock lock(m_engine);
  m_model.SetHostParamValue(0, m_pendingHostValue.load(std::memory_order_relaxed));
}

void CSynthPlugin::setProgram(int32_t program) { m_curProgram = program; }

void CSynthPlugin::setProgramName(char* /*name*/) {}

void CSynthPlugin::getProgramName(char* name) { getEffectName(name); }

void CSynthPlugin::getParameterLabel(int32_t /*index*/, char* label) { label[0] = 0; }

void CSynthPlugin::getParameterDisplay(int32_t /*index*/, char* text) { text[0] = 0; }

void CSynthPlugin::getParameterName(int32_t index, char* text) {
  const ParamId id = m_model.GetHostParamId(index);
  if (CCcMapManager::IsAssignableParam(id) == 0) {
    text[0] = 0;
    return;
  }
  char name[32] = {};
  CParamNamer namer(&m_model, true);
  if (namer.GetName(id, name, sizeof(name)) == 0) std::snprintf(name, sizeof(name), "----------");
  // Guarantees that the copy below ends within 32 bytes.
  name[sizeof(name) - 1] = 0;
  // The whole name: hosts on this platform give far more than eight characters.
  CopyText(text, name);
}

void CSynthPlugin::setSampleRate(float sampleRate) {
  AudioEffectX::setSampleRate(sampleRate);
  // Only a finite rate in range can be truncated to an integer.
  if (!(sampleRate > 0.0f && sampleRate < 1.0e9f)) return;
  if (static_cast<float>(m_engine.GetHostRate()) == sampleRate) return;
  m_engine.SetHostSampleRate(static_cast<uint32_t>(sampleRate), 0);
}

void CSynthPlugin::setBlockSize(int32_t blockSize) { AudioEffectX::setBlockSize(blockSize); }

void CSynthPlugin::resume() { wantEvents(1); }

bool CSynthPlugin::getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* text) {
  return getEffectName(text);
}

bool CSynthPlugin::copyProgram(int32_t /*destination*/) { return true; }

bool CSynthPlugin::getOutputProperties(int32_t index, VstPinProperties* properties) {
  if (index < 0 || index >= 8) return false;
  std::snprintf(properties->label, sizeof(properties->label), "%s %1d", kEffectName, index + 1);
  // The bits are added to whatever flags the host passed in. Index 0 is labelled "Belvantine 1"
  // and index 7 "Belvantine 8".
  properties->flags |= kVstPinIsActive | kVstPinIsStereo;
  return true;
}

bool CSynthPlugin::getEffectName(char* name) {
  CopyText(name, kEffectName);
  return true;
}

bool CSynthPlugin::getVendorString(char* text) {
  CopyText(text, kVendorName);
  return true;
}

bool CSynthPlugin::getProductString(char* text) {
  CopyText(text, kProductName);
  return true;
}

int32_t CSynthPlugin::getVendorVersion() { return 1; }

int32_t CSynthPlugin::canDo(char* text) {
  if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
  return -1;
}

// ---- Events and block processing ------------------------------------------

int32_t CSynthPlugin::processEvents(VstEvents* events) {
  CScopedLock lock(m_pluginLock);
  // The host's list runs past the two pointers the record declares.
  VstEvent* const* list = &events->events[0];
  for (int32_t i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = list[i];
    if (event == nullptr || event->type != kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    const uint32_t packed = static_cast<uint32_t>(static_cast<uint8_t>(midi->midiData[0])) |
                            (static_cast<uint32_t>(static_cast<uint8_t>(midi->midiData[1])) << 8) |
                            (static_cast<uint32_t>(static_cast<uint8_t>(midi->midiData[2])) << 16) |
                            (static_cast<uint32_t>(static_cast<uint8_t>(midi->midiData[3])) << 24);
    // An offset before the buffer counts as its first frame and keeps its
    // place among the events there. An event that a full queue cannot hold
    // is due now: it goes to the router at once, never dropped.
    m_eventQueue.Insert(std::max<int64_t>(midi->deltaFrames, 0), packed, [this](const QueuedMidiEvent& due) {
      CEngineLock engineLock(m_engine);
      Dispatch(due);
    });
  }
  return 1;
}

void CSynthPlugin::process(float** /*inputs*/, float** outputs, int32_t sampleFrames) {
  ProcessBlocks(outputs, sampleFrames, true);
}

void CSynthPlugin::processReplacing(float** /*inputs*/, float** outputs, int32_t sampleFrames) {
  ProcessBlocks(outputs, sampleFrames, false);
}

void CSynthPlugin::Dispatch(const QueuedMidiEvent& event) {
  if (m_eventTap != nullptr) {
    m_eventTap(m_eventTapContext, event);
    return;
  }
  if (m_router == nullptr) return;
  if (event.sysExData != nullptr) {
    m_router->ReceiveSysEx(event.sysExLength, event.sysExData);
    return;
  }
  m_router->ReceiveShortMessage(event.packedMessage, (event.packedMessage >> 8) & 0xFF,
                                (event.packedMessage >> 16) & 0xFF);
}

void CSynthPlugin::DispatchRange(int64_t from, int64_t to) {
  CEngineLock lock(m_engine);
  m_eventQueue.DispatchRange(from, to, [this](const QueuedMidiEvent& event) { Dispatch(event); });
}

void CSynthPlugin::DispatchAll() {
  CEngineLock lock(m_engine);
  m_eventQueue.DispatchAll([this](const QueuedMidiEvent& event) { Dispatch(event); });
}

void CSynthPlugin::ChoosePairs(bool rendered[kOutputPairs]) {
  COutputStage& stage = m_engine.GetOutputStage();
  // Without routing only pair 0 is rendered; with it, each pair that has at least one part. A
  // playing preview adds pair 0 in either case.
  const bool routed = stage.m_routingMode.load(std::memory_order_relaxed) != 0;
  for (int pair = 0; pair < kOutputPairs; ++pair) {
    rendered[pair] = routed ? stage.m_partsPerBus[pair].load(std::memory_order_relaxed) >= 1 : pair == 0;
  }
  if (m_model.IsAudioPreviewPlaying()) rendered[0] = true;
}

void CSynthPlugin::Deliver(float** outputs, int32_t position, int32_t count, const bool rendered[kOutputPairs],
                           bool add) {
  // Where the unread frames begin: with 24 left of a block of 64, reading resumes at frame 40,
  // float 80 of the interleaved buffer.
  const int32_t first = m_framesOfLastBlock - m_framesLeftOver;
  for (int pair = 0; pair < kOutputPairs; ++pair) {
    if (!rendered[pair]) continue;
    float* left = outputs[2 * pair] + position;
    float* right = outputs[2 * pair + 1] + position;
    const float* frames = m_renderBuffers[pair] + 2 * first;
    // A pair chosen for this call may not have been written when the left-over block was rendered;
    // it then gets silence instead of old frames.
    const bool written = m_pairWritten[pair];
    for (int32_t i = 0; i < count; ++i) {
      const float l = written ? frames[2 * i] : 0.0f;
      const float r = written ? frames[2 * i + 1] : 0.0f;
      if (add) {
        left[i] += l;
        right[i] += r;
      } else {
        left[i] = l;
        right[i] = r;
      }
    }
  }
  // Lowered only after the last pair, since every pair reads from the same first frame.
  m_framesLeftOver -= count;
}

void CSynthPlugin::RenderOneBlock(int64_t& t0, const bool rendered[kOutputPairs], bool previewPlaying) {
  COutputStage& stage = m_engine.GetOutputStage();
  const int32_t n = static_cast<int32_t>(stage.GetHostFrames());
  m_framesOfLastBlock = n;
  {
    CEngineLock lock(m_engine);
    // The editor's note previews count against the block too.
    m_controller.ClearBlockVoiceCount();
    m_eventQueue.DispatchRange(t0, t0 + n, [this](const QueuedMidiEvent& event) { Dispatch(event); });
    t0 += n;
    m_controller.ProcessBlock();
  }
  m_engine.RenderBlock(nullptr);
  for (int pair = 0; pair < kOutputPairs; ++pair) {
    m_pairWritten[pair] = rendered[pair];
    if (rendered[pair]) stage.WriteBus(m_renderBuffers[pair], pair, previewPlaying);
  }
  stage.AdvanceResampler();
  m_framesLeftOver = n;
}

void CSynthPlugin::ProcessBlocks(float** outputs, int32_t frameCount, bool add) {
  CScopedLock lock(m_pluginLock);
  TakeHostValue();
  if (frameCount < 0) frameCount = 0;
  if (outputs == nullptr || m_renderBuffers[0] == nullptr) {
    DispatchAll();
    SendControllerEchoes();
    return;
  }
  bool rendered[kOutputPairs];
  ChoosePairs(rendered);
  const bool previewPlaying = m_model.IsAudioPreviewPlaying();
  if (!add && frameCount > 0) {
    for (int pair = 0; pair < kOutputPairs; ++pair) {
      if (rendered[pair]) continue;
      std::memset(outputs[2 * pair], 0, sizeof(float) * static_cast<size_t>(frameCount));
      std::memset(outputs[2 * pair + 1], 0, sizeof(float) * static_cast<size_t>(frameCount));
    }
  }
  int64_t t0 = 0;
  if (m_framesLeftOver > 0) {
    DispatchRange(0, m_framesLeftOver);
    t0 = m_framesLeftOver;
  }
  int32_t delivered = 0;
  for (;;) {
    // The left-over count is tested before the host buffer: when both run
    // out together, one more block is rendered and kept whole.
    if (m_framesLeftOver == 0) {
      RenderOneBlock(t0, rendered, previewPlaying);
      continue;
    }
    if (delivered == frameCount) break;
    const int32_t count = std::min(m_framesLeftOver, frameCount - delivered);
    Deliver(outputs, delivered, count, rendered, add);
    delivered += count;
  }
  DispatchAll();
  SendControllerEchoes();
}

void CSynthPlugin::SendControllerEchoes() {
  VstEvents* echoes = m_echoQueue.TakeAll();
  if (echoes != nullptr) sendVstEventsToHost(echoes);
}
