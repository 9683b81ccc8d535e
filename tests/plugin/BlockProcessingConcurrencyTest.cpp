// The audio thread renders while the user-interface thread switches light
// load and the host changes the sample rate: the locks and the stage's
// shared fields must keep both sides apart (run under ThreadSanitizer by CI).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "plugin/SynthPlugin.h"

namespace {

intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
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

}  // namespace
