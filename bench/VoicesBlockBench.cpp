// One engine block with 128 sounding voices, through the plug-in's effect
// record, on the small data set of the data-set builder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controller/SynthController.h"
#include "plugin/SynthPlugin.h"

namespace {

intptr_t BenchHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

bool BuildDataSet(std::string& folder) {
  char pattern[] = "/tmp/belv-voices-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  folder = pattern;
  const std::string command = "'" + std::string(BELVANTINE_BINARY_DIR) + "/belvantine-dataset' --out '" + folder +
                              "' --size small >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

void SendAll(AEffect* effect, const std::vector<uint32_t>& packed) {
  std::vector<VstMidiEvent> midi(packed.size());
  std::vector<char> block(sizeof(VstEvents) + packed.size() * sizeof(VstEvent*));
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = static_cast<int32_t>(packed.size());
  for (size_t i = 0; i < packed.size(); ++i) {
    midi[i] = VstMidiEvent{};
    midi[i].type = kVstMidiType;
    midi[i].byteSize = 24;
    for (int b = 0; b < 3; ++b) midi[i].midiData[b] = static_cast<char>(packed[i] >> (8 * b));
    list->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
  }
  effect->dispatcher(effect, effProcessEvents, 0, 0, list, 0.0f);
}

uint32_t Msg(int status, int a, int b = 0) {
  return static_cast<uint32_t>(status) | (static_cast<uint32_t>(a) << 8) | (static_cast<uint32_t>(b) << 16);
}

void BM_BlockWith128Voices(benchmark::State& state) {
  std::string folder;
  if (!BuildDataSet(folder)) {
    state.SkipWithError("the data set was not built");
    return;
  }
  setenv("BELVANTINE_REGISTRY", (folder + "/belvantine.reg").c_str(), 1);
  {
    auto plugin = std::make_unique<CSynthPlugin>(&BenchHost, 1);
    if (plugin->InitFailed()) {
      state.SkipWithError("the plug-in did not start");
    } else {
      AEffect* effect = plugin->getAeffect();
      // The host parameter cannot reach the polyphony limit yet; set it here.
      plugin->GetController().GetMaster().SetVoiceLimit(128);
      effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
      effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
      std::vector<uint32_t> events;
      for (int channel = 0; channel < 16; ++channel) {
        // A sustained string section on every channel, eight notes each.
        events.push_back(Msg(0xB0 | channel, 0, 0));
        events.push_back(Msg(0xB0 | channel, 32, 0));
        events.push_back(Msg(0xC0 | channel, 2));
        for (int n = 0; n < 8; ++n) events.push_back(Msg(0x90 | channel, 48 + channel + 3 * n, 100));
      }
      SendAll(effect, events);
      std::vector<std::vector<float>> channels(8, std::vector<float>(kEngineBlock));
      float* outputs[8];
      for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
      for (int i = 0; i < 8; ++i) effect->processReplacing(effect, nullptr, outputs, kEngineBlock);
      state.counters["voices"] = static_cast<double>(plugin->GetController().CountActiveGenerators(true));
      for (auto _ : state) {
        effect->processReplacing(effect, nullptr, outputs, kEngineBlock);
        benchmark::DoNotOptimize(channels[0][0]);
      }
      state.SetItemsProcessed(state.iterations() * kEngineBlock);
    }
  }
  unsetenv("BELVANTINE_REGISTRY");
  std::system(("rm -rf '" + folder + "'").c_str());
}
BENCHMARK(BM_BlockWith128Voices);

}  // namespace
