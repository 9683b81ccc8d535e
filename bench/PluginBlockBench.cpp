// One whole host block through the built plug-in's effect record, as a host
// calls it: events for the block, then processReplacing into eight channels.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>
#include <vector>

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

// Arguments: host block size, host sample rate, notes per block.
void BM_PluginBlock(benchmark::State& state) {
  EntryPoint entry = LoadEntry();
  AEffect* effect = entry != nullptr ? entry(&BenchHost) : nullptr;
  if (effect == nullptr) {
    state.SkipWithError("the plug-in did not load");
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
      events->events[i] = reinterpret_cast<VstEvent*>(&event);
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
