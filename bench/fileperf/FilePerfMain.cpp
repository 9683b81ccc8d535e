// Renders a Standard MIDI File through one plug-in instance in this process,
// as the offline host would, and reports what the comparison with another
// synthesizer needs: the CPU time of start-up and of the render, each timed
// on its own, and how many voices and sample streams sounded, counted after
// every host block.
//   belvantine-fileperf [--voices N] [--block FRAMES] [--tail SECONDS] [--no-effects] FILE.mid
// --no-effects turns reverb and chorus off (NRPN) before the first note.
// The instance reads the registry file that BELVANTINE_REGISTRY names; it
// refuses to measure when the option file there turns light-load on. Lines
// of the report start with "fileperf: " (the plug-in prints its rhythm
// listing on standard output too).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controller/SynthController.h"
#include "plugin/SynthPlugin.h"
#include "tests/support/PluginHarness.h"
#include "tools/render/MidiFile.h"

namespace {

constexpr double kRate = 44100.0;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Options {
  int voices = 128;
  int block = 512;
  double tail = 2.0;
  bool effects = true;
  std::string midi;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--voices" && hasValue) {
      options.voices = std::atoi(argv[++i]);
    } else if (arg == "--block" && hasValue) {
      options.block = std::atoi(argv[++i]);
    } else if (arg == "--tail" && hasValue) {
      options.tail = std::atof(argv[++i]);
    } else if (arg == "--no-effects") {
      options.effects = false;
    } else if (options.midi.empty() && arg.rfind("--", 0) != 0) {
      options.midi = arg;
    } else {
      return false;
    }
  }
  return !options.midi.empty() && options.voices >= 1 && options.voices <= 128 && options.block >= 1 &&
         options.block <= 8192 && options.tail >= 0.0;
}

// The events of one host block at their offsets, as a host hands them over.
class BlockEvents {
 public:
  void Add(int32_t offset, const MidiFileEvent& e) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = 24;
    event.deltaFrames = offset;
    for (uint8_t b = 0; b < e.size && b < 3; ++b) event.midiData[b] = static_cast<char>(e.bytes[b]);
    m_events.push_back(event);
  }

  void SendTo(AEffect* effect) {
    if (m_events.empty()) return;
    m_list.assign(sizeof(VstEvents) + m_events.size() * sizeof(VstEvent*), 0);
    auto* list = reinterpret_cast<VstEvents*>(m_list.data());
    list->numEvents = static_cast<int32_t>(m_events.size());
    // The list runs past the two pointers the record declares.
    VstEvent** slots = &list->events[0];
    for (size_t i = 0; i < m_events.size(); ++i) slots[i] = reinterpret_cast<VstEvent*>(&m_events[i]);
    effect->dispatcher(effect, effProcessEvents, 0, 0, list, 0.0f);
    m_events.clear();
  }

 private:
  std::vector<VstMidiEvent> m_events;
  std::vector<char> m_list;
};

uint32_t SoundingStreams(CSynthPlugin& plugin) {
  uint32_t streams = 0;
  for (uint32_t part = 0; part < 16; ++part) streams += plugin.GetEngine().GetWaveMemory().PartList(part).Count();
  return streams;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: belvantine-fileperf [--voices 1..128] [--block FRAMES] [--tail SECONDS] [--no-effects] "
                 "FILE.mid\n");
    return 2;
  }
  CMidiFile midi;
  std::string error;
  if (!midi.Load(options.midi, error)) {
    std::fprintf(stderr, "belvantine-fileperf: %s: %s\n", options.midi.c_str(), error.c_str());
    return 1;
  }

  const double startupBegin = ThreadSeconds();
  auto plugin = std::make_unique<CSynthPlugin>(&plugintest::QuietHost, 1);
  if (plugin->InitFailed()) {
    std::fprintf(stderr, "belvantine-fileperf: the plug-in did not start (is BELVANTINE_REGISTRY set?)\n");
    return 1;
  }
  // An option file written with light-load on runs the engine at 32 kHz,
  // which would flatter every figure.
  if (plugin->GetEngine().GetLowRateMode()) {
    std::fprintf(stderr,
                 "belvantine-fileperf: light-load mode is on (the option file asks for it); use a data folder "
                 "without an option file (bench/own_data_folder.sh)\n");
    return 1;
  }
  AEffect* effect = plugin->getAeffect();
  plugin->GetController().GetMaster().SetVoiceLimit(options.voices);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  effect->dispatcher(effect, effSetBlockSize, 0, options.block, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  const double startup = ThreadSeconds() - startupBegin;

  const auto& events = midi.Events();
  const int64_t frames = static_cast<int64_t>((midi.LengthSeconds() + options.tail) * kRate);
  plugintest::HostOutputs out(static_cast<size_t>(options.block));
  BlockEvents blockEvents;
  if (!options.effects) {
    // NRPN 88/0x40 and 88/0x50 with data 0: reverb off, chorus off.
    for (const MidiFileEvent& off :
         {MidiFileEvent{0, {0xB0, 99, 88}, 3}, MidiFileEvent{0, {0xB0, 98, 0x40}, 3}, MidiFileEvent{0, {0xB0, 6, 0}, 3},
          MidiFileEvent{0, {0xB0, 98, 0x50}, 3}, MidiFileEvent{0, {0xB0, 6, 0}, 3}}) {
      blockEvents.Add(0, off);
    }
  }
  size_t next = 0;
  double render = 0.0;
  double voiceFrames = 0.0, streamFrames = 0.0;
  uint32_t peakStreams = 0;
  for (int64_t at = 0; at < frames; at += options.block) {
    const int32_t length = static_cast<int32_t>(std::min<int64_t>(options.block, frames - at));
    for (; next < events.size(); ++next) {
      const int64_t offset = static_cast<int64_t>(events[next].seconds * kRate) - at;
      if (offset >= length) break;
      blockEvents.Add(static_cast<int32_t>(offset < 0 ? 0 : offset), events[next]);
    }
    const double begin = ThreadSeconds();
    blockEvents.SendTo(effect);
    effect->processReplacing(effect, nullptr, out.outputs, length);
    render += ThreadSeconds() - begin;
    const uint32_t streams = SoundingStreams(*plugin);
    voiceFrames += static_cast<double>(plugin->GetController().CountActiveGenerators(true)) * length;
    streamFrames += static_cast<double>(streams) * length;
    if (streams > peakStreams) peakStreams = streams;
  }
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);

  std::printf("fileperf: startup_cpu_seconds=%.6f\n", startup);
  std::printf("fileperf: render_cpu_seconds=%.6f\n", render);
  std::printf("fileperf: frames=%lld\n", static_cast<long long>(frames));
  std::printf("fileperf: voice_frames=%.0f\n", voiceFrames);
  std::printf("fileperf: stream_frames=%.0f\n", streamFrames);
  std::printf("fileperf: peak_streams=%u\n", peakStreams);
  return 0;
}
