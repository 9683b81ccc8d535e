// Hosts create, render and close instances on several threads at once (a
// project load) and write the host parameter from their own threads while the
// audio thread renders. Run under ThreadSanitizer by CI.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <thread>
#include <vector>

#include "plugin/PluginEntry.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

using namespace plugintest;

class InstanceConcurrencyTest : public PluginDataSetTest<InstanceConcurrencyTest> {
 public:
  static constexpr const char* kFolderPattern = "/tmp/belv-instances-XXXXXX";
};

intptr_t Call(AEffect* effect, int32_t opcode, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
}

// One instance's life as a host gives it: open, start, a few notes, close.
// False when it did not start or rendered anything but finite samples.
bool LiveOneInstance(int serial) {
  AEffect* effect = CreatePluginEffect(&QuietHost);
  if (effect == nullptr) return false;
  Call(effect, effOpen);
  Call(effect, effSetSampleRate, 0, nullptr, serial % 2 == 0 ? 44100.0f : 48000.0f);
  Call(effect, effSetBlockSize, 256);
  Call(effect, effMainsChanged, 1);
  MidiEventList notes({Msg(0x90, 48 + serial % 24, 100), Msg(0x91, 60, 90), Msg(0xB0, 7, 100)});
  Call(effect, effProcessEvents, 0, notes.List());
  HostOutputs host(256);
  bool finite = true;
  for (int block = 0; block < 8; ++block) {
    effect->processReplacing(effect, nullptr, host.outputs, 256);
    for (const auto& channel : host.channels) {
      for (float sample : channel) finite = finite && std::isfinite(sample);
    }
  }
  Call(effect, effMainsChanged, 0);
  Call(effect, effClose);
  return finite;
}

TEST_F(InstanceConcurrencyTest, ManyThreadsCreateRenderAndCloseInstancesAtOnce) {
  // No instance holds the shared data: the threads race for the first load too.
  plugin.reset();
  constexpr int kThreads = 16;
  constexpr int kRounds = 2;
  std::barrier start(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        start.arrive_and_wait();
        if (!LiveOneInstance(t + round)) failures.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(CWaveMemory::InstanceCount(), 0);
  EXPECT_EQ(CWaveMemory::SharedRomCount(), 0u);
  EXPECT_EQ(CSynthController::GetLivingInstances(), 0);
  EXPECT_EQ(CSynthController::GetPatchLibrary(), nullptr);
}

TEST_F(InstanceConcurrencyTest, HostParameterWritesDuringRendering) {
  plugin->resume();
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    HostOutputs host(333);
    int serial = 0;
    while (!stop.load()) {
      Send({Msg(0x90, 40 + serial % 40, 100), Msg(0x80, 40 + (serial + 20) % 40, 0), Msg(0xB0, 10, serial % 128)});
      plugin->processReplacing(nullptr, host.outputs, 333);
      for (const auto& channel : host.channels) {
        for (float sample : channel) ASSERT_TRUE(std::isfinite(sample));
      }
      ++serial;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    plugin->setParameter(0, static_cast<float>(i % 101) / 100.0f);
    EXPECT_GE(plugin->getParameter(0), 0.0f);
  }
  stop.store(true);
  audio.join();
}

}  // namespace
