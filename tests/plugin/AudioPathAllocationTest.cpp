// The host's audio thread calls allocate nothing: every operator new of this
// test program made on the counting thread is counted while those calls run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "tests/support/PluginDataSetTest.h"

namespace {
thread_local bool t_counting = false;
thread_local int t_allocations = 0;
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (t_counting) ++t_allocations;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (t_counting) ++t_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

using namespace plugintest;

class AudioPathAllocationTest : public PluginDataSetTest<AudioPathAllocationTest> {
 public:
  static constexpr const char* kFolderPattern = "/tmp/belv-allocation-XXXXXX";

 protected:
  // Allocations made by one host call of events and one of audio.
  int CountedCall(const std::vector<uint32_t>& packed, int32_t frames) {
    MidiEventList events(packed, 7);
    HostOutputs host(static_cast<size_t>(frames));
    t_allocations = 0;
    t_counting = true;
    plugin->processEvents(events.List());
    plugin->processReplacing(nullptr, host.outputs, frames);
    t_counting = false;
    return t_allocations;
  }
  uint32_t Channel() { return plugin->GetController().GetPart(0).GetParams().GetReceiveChannel() & 15; }
};

TEST_F(AudioPathAllocationTest, ASystemResetAndAnEventBurstAllocateNothing) {
  plugin->resume();
  const uint32_t cc = 0xB0 | Channel();
  const uint32_t note = 0x90 | Channel();
  // Each path once before counting: what is made on first use is not the point.
  const std::vector<uint32_t> reset = {Msg(cc, 99, 0x58), Msg(cc, 98, 0x7F), Msg(cc, 6, 0)};
  CountedCall(reset, 512);
  CountedCall({Msg(note, 60, 100)}, 512);

  EXPECT_EQ(CountedCall(reset, 512), 0) << "NRPN 88/127, the system reset";
  EXPECT_EQ(CountedCall(reset, 512), 0) << "a second reset in a row";
  std::vector<uint32_t> burst;
  for (int i = 0; burst.size() < 3000; ++i) {
    burst.push_back(Msg(note, 36 + i % 60, 1 + i % 127));
    burst.push_back(Msg(cc, 1, i % 128));
    burst.push_back(Msg(note & 0xEF, 36 + (i + 30) % 60, 0));
  }
  EXPECT_EQ(CountedCall(burst, 2048), 0) << burst.size() << " events in one call";
  EXPECT_EQ(plugin->GetQueuedEventCount(), 0u);
  // More than the queue holds: merging and the events due at once allocate nothing either.
  std::vector<uint32_t> overflow;
  for (int i = 0; overflow.size() < 9000; ++i) {
    overflow.push_back(Msg(note, 36 + i % 60, 1 + i % 127));
    overflow.push_back(Msg(cc, 1, i % 128));
    overflow.push_back(Msg(cc, 0, 0));
    overflow.push_back(Msg(note & 0xEF, 36 + i % 60, 0));
  }
  EXPECT_EQ(CountedCall(overflow, 2048), 0) << overflow.size() << " events in one call";
  EXPECT_EQ(plugin->GetQueuedEventCount(), 0u);
}

}  // namespace
