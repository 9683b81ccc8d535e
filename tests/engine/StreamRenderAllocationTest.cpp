// The decode and render pass allocates nothing: every operator new in this
// test program is counted while a pass runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "StreamRig.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
// The nothrow form too: under AddressSanitizer it would not come back to the
// malloc that these deletes free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }

using namespace streamtest;

namespace {

TEST(StreamRenderAllocationTest, DecodeAndRenderAllocateNothing) {
  StreamRig rig;
  ASSERT_TRUE(rig.Open(1024));
  for (uint32_t i = 0; i < 256; ++i) {
    SampleStream& s = rig.Start(i, i % 16, {kShiftTableBytes, kShiftTableBytes + 10, kShiftTableBytes + 500, 0});
    s.filterType = i % 7;
    s.ending = 1;
    s.amplitudeTarget = i % 2 == 0 ? 0.0f : 1.0f;  // half of them end in the pass
  }
  rig.eq[2] = 1;
  rig.busOfPart[4] = 1;
  for (bool sse : {true, false}) {
    g_allocations = 0;
    g_counting = true;
    rig.Block(sse, 1);
    rig.Block(sse, 1);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << (sse ? "SSE" : "3DNow!");
  }
}

}  // namespace
