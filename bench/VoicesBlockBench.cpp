// One engine block with 128 sounding voices, through the plug-in's effect
// record, on the small data set of the data-set builder: the whole plug-in's
// cost per voice-frame (generator updates, decode and mix, equalisers,
// effects and the output stage).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controller/SynthController.h"
#include "plugin/SynthPlugin.h"
#include "tests/support/PluginHarness.h"

namespace {

using plugintest::Msg;

bool BuildDataSet(std::string& folder) {
  char pattern[] = "/tmp/belv-voices-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  folder = pattern;
  const std::string command = "'" + std::string(BELVANTINE_BINARY_DIR) + "/belvantine-dataset' --out '" + folder +
                              "' --size small >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

void SendAll(AEffect* effect, const std::vector<uint32_t>& packed) {
  plugintest::MidiEventList events(packed);
  effect->dispatcher(effect, effProcessEvents, 0, 0, events.List(), 0.0f);
}

void BM_BlockWith128Voices(benchmark::State& state) {
  std::string folder;
  if (!BuildDataSet(folder)) {
    state.SkipWithError("the data set was not built");
    return;
  }
  setenv("BELVANTINE_REGISTRY", (folder + "/belvantine.reg").c_str(), 1);
  {
    auto plugin = std::make_unique<CSynthPlugin>(&plugintest::QuietHost, 1);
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
      plugintest::HostOutputs out(kEngineBlock);
      float** outputs = out.outputs;
      for (int i = 0; i < 8; ++i) effect->processReplacing(effect, nullptr, outputs, kEngineBlock);
      const double voices = plugin->GetController().CountActiveGenerators(true);
      double streams = 0;
      for (uint32_t part = 0; part < 16; ++part) streams += plugin->GetEngine().GetWaveMemory().PartList(part).Count();
      state.counters["voices"] = voices;
      state.counters["streams"] = streams;
      for (auto _ : state) {
        effect->processReplacing(effect, nullptr, outputs, kEngineBlock);
        benchmark::DoNotOptimize(out.channels[0][0]);
      }
      state.SetItemsProcessed(state.iterations() * kEngineBlock);
      // A voice-frame: one generator voice (one wave) for one frame; a
      // stream-frame: one sample stream (a stereo wave has two).
      const auto perFrame = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
      state.counters["ns_per_voice_frame"] = benchmark::Counter(voices * kEngineBlock * 1e-9, perFrame);
      state.counters["ns_per_stream_frame"] = benchmark::Counter(streams * kEngineBlock * 1e-9, perFrame);
    }
  }
  unsetenv("BELVANTINE_REGISTRY");
  std::system(("rm -rf '" + folder + "'").c_str());
}
BENCHMARK(BM_BlockWith128Voices);

}  // namespace
