// One whole host block through the built plug-in's effect record, as a host
// calls it: events for the block, then processReplacing into eight channels.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/vst2/Vst2Abi.h"

namespace {

intptr_t BenchHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

using EntryPoint = AEffect* (*)(audioMasterCallback);

EntryPoint LoadEntry() {
  static void* module = dlopen((std::string(BELVANTINE_BINARY_DIR) + "/belvantine.so").c_str(), RTLD_NOW);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<EntryPoint>(dlsym(module, "VSTPluginMain"));
}

bool Exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// As the README says: the plug-in reads belvantine.reg beside the module
// unless BELVANTINE_REGISTRY names another; the data-set builder writes one
// into build/data (built here, full size, when it is not there yet).
bool FindRegistry() {
  const std::string build = BELVANTINE_BINARY_DIR;
  if (getenv("BELVANTINE_REGISTRY") != nullptr || Exists(build + "/belvantine.reg")) return true;
  const std::string registry = build + "/data/belvantine.reg";
  if (!Exists(registry)) {
    const std::string command =
        "'" + build + "/belvantine-dataset' --out '" + build + "/data' --size full >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !Exists(registry)) return false;
  }
  return setenv("BELVANTINE_REGISTRY", registry.c_str(), 1) == 0;
}

// An option file written with light-load on runs the engine at 32 kHz and
// would flatter the figure: its last byte says so.
bool LightLoadOptionFile() {
  constexpr size_t kOptionSize = 7685;
  CRegistryKey key;
  std::string path;
  if (!key.Open("Software\\TALVEN\\Belvantine VST") || !key.QueryPath("UserOption", path)) return false;
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return bytes.size() == kOptionSize && bytes[kOptionSize - 1] != 0;
}

// Arguments: host block size, host sample rate, notes per block.
void BM_PluginBlock(benchmark::State& state) {
  EntryPoint entry = LoadEntry();
  if (entry == nullptr) {
    state.SkipWithError("the plug-in module did not load");
    return;
  }
  if (!FindRegistry()) {
    state.SkipWithError("no registry file and no data set could be built");
    return;
  }
  if (LightLoadOptionFile()) {
    state.SkipWithError("the option file turns light-load on (32 kHz); name a data folder without one");
    return;
  }
  AEffect* effect = entry(&BenchHost);
  if (effect == nullptr) {
    state.SkipWithError("the plug-in refused to start");
    return;
  }
  const int32_t frames = static_cast<int32_t>(state.range(0));
  const float rate = static_cast<float>(state.range(1));
  const int notes = static_cast<int>(state.range(2));
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rate);
  effect->dispatcher(effect, effSetBlockSize, 0, frames, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

  std::vector<std::vector<float>> channels(8, std::vector<float>(static_cast<size_t>(frames)));
  float* outputs[8];
  for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
  std::vector<VstMidiEvent> midi(static_cast<size_t>(notes));
  std::vector<char> list(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
  auto* events = reinterpret_cast<VstEvents*>(list.data());
  events->numEvents = notes;
  uint8_t key = 0;
  for (auto _ : state) {
    for (int i = 0; i < notes; ++i) {
      VstMidiEvent& event = midi[static_cast<size_t>(i)];
      event = VstMidiEvent{};
      event.type = kVstMidiType;
      event.byteSize = 24;
      event.deltaFrames = (i * frames) / notes;
      event.midiData[0] = static_cast<char>(i % 2 == 0 ? 0x90 : 0x80);
      event.midiData[1] = static_cast<char>(36 + (key++ % 48));
      event.midiData[2] = 100;
      // The list runs past the two slots the record declares: reach it through its first.
      (&events->events[0])[i] = reinterpret_cast<VstEvent*>(&event);
    }
    if (notes > 0) effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f);
    effect->processReplacing(effect, nullptr, outputs, frames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

BENCHMARK(BM_PluginBlock)
    ->ArgNames({"frames", "rate", "notes"})
    ->Args({64, 44100, 0})
    ->Args({512, 44100, 0})
    ->Args({512, 44100, 16})
    ->Args({512, 96000, 16})
    ->Args({2048, 48000, 16});

}  // namespace
