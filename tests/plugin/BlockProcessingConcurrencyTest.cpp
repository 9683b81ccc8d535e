// The audio thread renders while the user-interface thread switches light
// load and the host changes the sample rate: the locks and the stage's
// shared fields must keep both sides apart (run under ThreadSanitizer by CI).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "plugin/SynthPlugin.h"

namespace {

intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The echoes the host received, as serial numbers (controller * 128 + value).
std::vector<int> g_echoes;
intptr_t EchoHost(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  if (opcode == audioMasterVersion) return 2400;
  if (opcode != audioMasterProcessEvents) return 0;
  const auto* events = static_cast<const VstEvents*>(ptr);
  VstEvent* const* list = &events->events[0];
  for (int32_t i = 0; i < events->numEvents; ++i) {
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(list[i]);
    g_echoes.push_back(midi->midiData[1] * 128 + midi->midiData[2]);
  }
  return 0;
}

TEST(BlockProcessingConcurrencyTest, RateAndLightLoadChangesDuringRendering) {
  CSynthPlugin plugin(&QuietHost, 1);
  ASSERT_FALSE(plugin.InitFailed());
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<std::vector<float>> channels(8, std::vector<float>(333));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.deltaFrames = 17;
    note.midiData[0] = static_cast<char>(0x90);
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    while (!stop.load()) {
      plugin.processEvents(&events);
      plugin.processReplacing(nullptr, outputs, 333);
      for (const auto& channel : channels) {
        for (float sample : channel) ASSERT_TRUE(std::isfinite(sample));
      }
    }
  });
  const float rates[] = {48000.0f, 96000.0f, 44100.0f};
  for (int i = 0; i < 300; ++i) {
    plugin.GetEngine().SetLowRateMode(i % 3 == 0);
    plugin.setSampleRate(rates[i % 3]);
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(plugin.GetQueuedEventCount(), 0u);
}

// The editor's thread raises echoes while the audio thread renders and sends
// them: every echo the queue took arrives once, in the order raised.
TEST(BlockProcessingConcurrencyTest, ControllerEchoesFromTheEditorDuringRendering) {
  g_echoes.clear();
  CSynthPlugin plugin(&EchoHost, 1);
  ASSERT_FALSE(plugin.InitFailed());
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<std::vector<float>> channels(8, std::vector<float>(64));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    while (!stop.load()) plugin.processReplacing(nullptr, outputs, 64);
    plugin.processReplacing(nullptr, outputs, 0);
  });
  std::vector<int> taken;
  for (int i = 0; i < 5000; ++i) {
    if (plugin.QueueControllerEcho(0, i / 128, i % 128)) taken.push_back(i);
    if (i % 64 == 0) std::this_thread::yield();
  }
  stop.store(true);
  audio.join();
  EXPECT_FALSE(taken.empty());
  EXPECT_EQ(g_echoes, taken);
}

}  // namespace
