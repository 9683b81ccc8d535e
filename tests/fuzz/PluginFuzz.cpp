// One plug-in instance on the small data set, driven as a host might drive
// it at its worst: any MIDI bytes at offsets inside and outside the buffer,
// RPN and NRPN runs, bank and program changes, system-exclusive entries,
// block calls of 0 to 8,192 frames, host parameter writes with any float,
// and odd sample rates. Every output sample must be finite.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineLock.h"
#include "platform/LoadingWindow.h"
#include "platform/MessageBox.h"
#include "plugin/SynthPlugin.h"
#include "tools/dataset/DataSetBuilder.h"

namespace {

constexpr int32_t kMaxFrames = 8192;
// Keeps one input's rendering short, so the fuzzer tries many inputs.
constexpr int64_t kFramesPerInput = 1 << 16;
constexpr size_t kMaxEventsPerCall = 512;

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

int QuietBox(void*, const char*, const char*, uint32_t style) { return DefaultMessageBoxAnswer(style); }

struct QuietLoading : ILoadingWindowObserver {};

// The layout a host uses for a system-exclusive event; the plug-in takes only
// MIDI events, so these must be passed over.
struct SysExEvent {
  int32_t type, byteSize, deltaFrames, flags, dumpBytes;
  intptr_t reserved1;
  char* dump;
  intptr_t reserved2;
};

std::string g_folder;
CSynthPlugin* g_plugin = nullptr;

void RemoveFolder() {
  if (!g_folder.empty()) std::system(("rm -rf '" + g_folder + "'").c_str());
}

// Reads the input front to back; past its end every read gives zeros.
class CReader {
 public:
  CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_position >= m_size; }
  uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  uint32_t Long() { return static_cast<uint32_t>(Word()) | static_cast<uint32_t>(Word()) << 16; }
  float Float() {
    const uint32_t bits = Long();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

class CSession {
 public:
  explicit CSession(CSynthPlugin& plugin) : m_plugin(plugin), m_channels(8, std::vector<float>(kMaxFrames)) {
    for (int c = 0; c < 8; ++c) m_outputs[c] = m_channels[c].data();
    m_midi.reserve(kMaxEventsPerCall);
    m_sysEx.reserve(kMaxEventsPerCall);
  }

  void Run(CReader& in) {
    while (!in.AtEnd() && m_frames < kFramesPerInput) Step(in);
    Flush();
    Render(0, false);
  }

 private:
  void Step(CReader& in) {
    switch (in.Byte() % 10) {
      case 0: return AddMidi(static_cast<int16_t>(in.Word()), in.Long());
      case 1: return AddParameterRun(in);
      case 2: return AddProgramChange(in);
      case 3: return AddSysEx(in);
      case 4: return Flush();
      case 5: return Render(in.Word() % (kMaxFrames + 1), false);
      case 6: return Render(in.Word() % (kMaxFrames + 1), true);
      case 7: {
        const int32_t index = static_cast<int8_t>(in.Byte()) % 3;
        return m_plugin.setParameter(index, in.Float());
      }
      case 8: return SetSampleRate(in);
      default: {
        const float value = m_plugin.getParameter(static_cast<int8_t>(in.Byte()) % 3);
        if (!std::isfinite(value)) __builtin_trap();
        return;
      }
    }
  }

  void AddMidi(int32_t offset, uint32_t bytes) {
    if (m_midi.size() == kMaxEventsPerCall) Flush();
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = 24;
    event.deltaFrames = offset;
    for (int b = 0; b < 4; ++b) event.midiData[b] = static_cast<char>(bytes >> (8 * b));
    m_midi.push_back(event);
  }
  void AddControl(int32_t offset, uint32_t channel, uint32_t controller, uint32_t value) {
    AddMidi(offset, (0xB0 | (channel & 15)) | (controller & 0x7F) << 8 | (value & 0x7F) << 16);
  }
  // Number, data entry and now and then an increment: an RPN or NRPN run.
  void AddParameterRun(CReader& in) {
    const uint32_t channel = in.Byte();
    const bool registered = (channel & 0x10) != 0;
    const int32_t offset = static_cast<int8_t>(in.Byte());
    AddControl(offset, channel, registered ? 101 : 99, in.Byte());
    AddControl(offset, channel, registered ? 100 : 98, in.Byte());
    AddControl(offset, channel, 6, in.Byte());
    if ((channel & 0x20) != 0) AddControl(offset, channel, 38, in.Byte());
    if ((channel & 0x40) != 0) AddControl(offset, channel, (channel & 0x80) != 0 ? 96 : 97, 0);
  }
  void AddProgramChange(CReader& in) {
    const uint32_t channel = in.Byte();
    const int32_t offset = static_cast<int8_t>(in.Byte());
    AddControl(offset, channel, 0, in.Byte());
    AddControl(offset, channel, 32, in.Byte());
    AddMidi(offset, (0xC0 | (channel & 15)) | (in.Byte() & 0x7Fu) << 8);
  }
  // The host's system-exclusive event, which the plug-in passes over, and the
  // same bytes straight to the receiver, as a queued entry would reach it.
  void AddSysEx(CReader& in) {
    std::vector<uint8_t> bytes(in.Byte() % 64);
    for (uint8_t& byte : bytes) byte = in.Byte();
    if (m_sysEx.size() == kMaxEventsPerCall) Flush();
    m_sysExBytes.push_back(bytes);
    m_sysEx.push_back(SysExEvent{kVstSysExType, 40, 0, 0, static_cast<int32_t>(bytes.size()), 0,
                                 reinterpret_cast<char*>(m_sysExBytes.back().data()), 0});
    CEngineLock lock(m_plugin.GetEngine());
    m_plugin.GetController().GetRouter()->ReceiveSysEx(static_cast<uint32_t>(bytes.size()), bytes.data());
  }

  void Flush() {
    if (m_midi.empty() && m_sysEx.empty()) return;
    std::vector<VstEvent*> pointers;
    for (auto& event : m_midi) pointers.push_back(reinterpret_cast<VstEvent*>(&event));
    for (auto& event : m_sysEx) pointers.push_back(reinterpret_cast<VstEvent*>(&event));
    std::vector<uint8_t> list(offsetof(VstEvents, events) + pointers.size() * sizeof(VstEvent*));
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = static_cast<int32_t>(pointers.size());
    std::memcpy(list.data() + offsetof(VstEvents, events), pointers.data(), pointers.size() * sizeof(VstEvent*));
    m_plugin.processEvents(events);
    m_midi.clear();
    m_sysEx.clear();
    m_sysExBytes.clear();
  }

  void Render(int32_t frames, bool accumulate) {
    Flush();
    for (auto& channel : m_channels) std::fill(channel.begin(), channel.begin() + frames, 0.0f);
    if (accumulate) {
      m_plugin.process(nullptr, m_outputs, frames);
    } else {
      m_plugin.processReplacing(nullptr, m_outputs, frames);
    }
    for (const auto& channel : m_channels) {
      for (int32_t i = 0; i < frames; ++i) {
        if (!std::isfinite(channel[static_cast<size_t>(i)])) __builtin_trap();
      }
    }
    m_frames += frames;
  }

  void SetSampleRate(CReader& in) {
    static const float kRates[] = {44100.0f,  48000.0f, 96000.0f, 22050.0f, 32000.0f, 192000.0f, 0.0f,
                                   -44100.0f, 44100.5f, 1.0e9f,   1.0e30f,  NAN,      INFINITY};
    const uint8_t choice = in.Byte();
    const float rate = choice < 200 ? kRates[choice % (sizeof kRates / sizeof kRates[0])] : in.Float();
    m_plugin.setSampleRate(rate);
    m_plugin.setBlockSize(static_cast<int32_t>(in.Word()));
  }

  CSynthPlugin& m_plugin;
  std::vector<std::vector<float>> m_channels;
  float* m_outputs[8];
  std::vector<VstMidiEvent> m_midi;
  std::vector<SysExEvent> m_sysEx;
  std::vector<std::vector<uint8_t>> m_sysExBytes;
  int64_t m_frames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QuietLoading quiet;
  SetLoadingWindowObserver(&quiet);
  SetMessageBoxHandler(&QuietBox, nullptr);
  // The plug-in lists its rhythm keys on standard output.
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, STDOUT_FILENO);
  char pattern[] = "/tmp/belv-fuzz-plugin-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  g_folder = pattern;
  std::atexit(&RemoveFolder);
  DataSetOptions options;
  options.outFolder = g_folder;
  options.full = false;
  if (!CDataSetBuilder(options).Build()) std::abort();
  setenv("BELVANTINE_REGISTRY", (g_folder + "/belvantine.reg").c_str(), 1);
  g_plugin = new CSynthPlugin(&Host, 1);
  if (g_plugin->InitFailed()) std::abort();
  g_plugin->resume();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSynthPlugin& plugin = *g_plugin;
  // Every input starts from the same state: the start rate, no light load, a system reset.
  plugin.setSampleRate(44100.0f);
  plugin.GetEngine().SetLowRateMode(false);
  {
    CEngineLock lock(plugin.GetEngine());
    plugin.GetController().ResetAll();
  }
  CReader in(data, size);
  CSession(plugin).Run(in);
  return 0;
}
