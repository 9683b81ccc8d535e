/*
 * Loads a VST 2 module, connects it to a host callback and forwards calls to the one effect it
 * creates. Load must succeed before Start, and Start must come before rendering; Stop and the
 * destructor undo those steps in reverse. The callback receives no host object, so Load and Start
 * leave their answers in a process-wide state that it reads. Short messages collect in a queue
 * that the next Process call delivers ahead of the audio.
 */
#include "tools/render/PluginHost.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// The callback knows no instance when the plug-in asks for the version, so
// the answers of this one-instance host are process-wide.
struct HostState {
  intptr_t version = 2400;
  float sampleRate = 44100.0f;
  int32_t blockSize = 512;
};
HostState g_host;

// The target must hold size bytes, as strncpy pads with zeros up to size - 1 and the last byte is
// then set to zero.
void CopyString(void* target, const char* text, size_t size) {
  if (target == nullptr) return;
  std::strncpy(static_cast<char*>(target), text, size - 1);
  static_cast<char*>(target)[size - 1] = 0;
}

}  // namespace

intptr_t CPluginHost::HostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  switch (opcode) {
    case audioMasterVersion: return g_host.version;
    case audioMasterWantMidi: return 1;
    case audioMasterGetSampleRate: return static_cast<intptr_t>(g_host.sampleRate);
    case audioMasterGetBlockSize: return g_host.blockSize;
    case audioMasterGetVendorString: CopyString(ptr, "Belvantine", kVstMaxVendorStrLen); return 1;
    case audioMasterGetProductString: CopyString(ptr, "belvantine-render", kVstMaxProductStrLen); return 1;
    case audioMasterGetVendorVersion: return 1;
    default: return 0;  // no time info, no automation, no events back
  }
}

// The effect's code lives in the module, so it is suspended and closed before the module is
// unloaded. This also cleans up after a failed Load, which leaves the module handle in place.
CPluginHost::~CPluginHost() {
  Stop();
  if (m_effect != nullptr) Dispatch(effClose);
  m_effect = nullptr;
  if (m_module != nullptr) dlclose(m_module);
}

intptr_t CPluginHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}

bool CPluginHost::Load(const std::string& path, intptr_t hostVersion, std::string& error) {
  // Set before the entry point runs, because the plug-in may ask for the version while it is still
  // creating its effect.
  g_host.version = hostVersion;
  m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_module == nullptr) {
    const char* reason = dlerror();
    error = "cannot load the plug-in '" + path + "': " + (reason != nullptr ? reason : "unknown error");
    return false;
  }
  using EntryPoint = AEffect* (*)(audioMasterCallback);
  void* symbol = dlsym(m_module, "VSTPluginMain");
  if (symbol == nullptr) symbol = dlsym(m_module, "main");
  if (symbol == nullptr) {
    error = "'" + path + "' is not a VST 2 plug-in (no VSTPluginMain or main)";
    return false;
  }
  m_effect = reinterpret_cast<EntryPoint>(symbol)(&HostCallback);
  if (m_effect == nullptr) {
    error = hostVersion == 0 ? "the plug-in refused this host (host version 0)"
                             : "the plug-in did not start (see its messages above)";
    return false;
  }
  if (m_effect->magic != kEffectMagic) {
    // Without the magic number the dispatcher pointer can't be relied on, so the pointer is
    // dropped and the destructor won't call through it.
    m_effect = nullptr;
    error = "'" + path + "' returned something that is not a VST 2 effect";
    return false;
  }
  return true;
}

void CPluginHost::Start(float sampleRate, int32_t blockSize) {
  // The state is updated first so that a callback made during effOpen already gets the new rate
  // and block size.
  g_host.sampleRate = sampleRate;
  g_host.blockSize = blockSize;
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
  Dispatch(effSetBlockSize, 0, blockSize);
  // Resuming comes last, once the plug-in knows the rate and block size it will run with.
  Dispatch(effMainsChanged, 0, 1);
  m_started = true;
}

void CPluginHost::Stop() {
  // Makes a second call harmless: the destructor calls Stop again after an explicit one.
  if (!m_started) return;
  Dispatch(effMainsChanged, 0, 0);
  m_started = false;
}

void CPluginHost::AddEvent(int32_t offset, const uint8_t* bytes, uint8_t size) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = offset;
  // Bytes past the third are dropped, and those not supplied stay zero from the initialization
  // above.
  for (uint8_t i = 0; i < size && i < 3; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
  m_events.push_back(event);
}

void CPluginHost::Process(float** outputs, int32_t frames, bool accumulate) {
  if (!m_events.empty()) {
    m_eventPointers.clear();
    // Pointers are taken only now, since adding to m_events can move its elements.
    for (auto& event : m_events) m_eventPointers.push_back(reinterpret_cast<VstEvent*>(&event));
    // A VstEvents header followed by as many pointers as there are events.
    m_eventList.assign(offsetof(VstEvents, events) + m_eventPointers.size() * sizeof(VstEvent*), 0);
    auto* list = reinterpret_cast<VstEvents*>(m_eventList.data());
    list->numEvents = static_cast<int32_t>(m_eventPointers.size());
    std::memcpy(m_eventList.data() + offsetof(VstEvents, events), m_eventPointers.data(),
                m_eventPointers.size() * sizeof(VstEvent*));
    // Events go in before rendering because their offsets count frames of the block about to be
    // rendered.
    Dispatch(effProcessEvents, 0, 0, list);
    m_events.clear();
  }
  if (accumulate) {
    m_effect->process(m_effect, nullptr, outputs, frames);
  } else {
    m_effect->processReplacing(m_effect, nullptr, outputs, frames);
  }
}

std::string CPluginHost::EffectName() {
  // The zeroed buffer yields an empty name if the plug-in writes nothing.
  char name[256] = {};
  Dispatch(effGetEffectName, 0, 0, name);
  return name;
}
