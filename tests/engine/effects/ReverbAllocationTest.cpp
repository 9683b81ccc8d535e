// A reverb block allocates nothing, whichever algorithm and build runs. Under
// AddressSanitizer every malloc is counted through the sanitizer's hooks;
// otherwise the heap in use must not grow.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <memory>

#include "engine/effects/Reverb.h"
#include "tests/support/ReverbRig.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

using namespace reverbtest;

namespace {

// The hook counts only while this is set, so what the rig and the test framework allocate between
// calls of Process stays out.
std::atomic<bool> g_counting{false};
std::atomic<int> g_mallocs{0};

[[maybe_unused]] void CountMalloc(const volatile void*, size_t) {
  if (g_counting.load(std::memory_order_relaxed)) g_mallocs.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] void IgnoreFree(const volatile void*) {}

TEST(ReverbAllocationTest, EveryTypeRunsItsBlocksWithoutAllocating) {
#if defined(__SANITIZE_ADDRESS__)
  // A function-local static installs the hooks once per process, even when the test is repeated; a
  // return of 0 means they were not installed.
  static const int installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
  ASSERT_NE(installed, 0);
#endif
  for (uint32_t build : kBuilds) {
    ReverbStage s;
    SetCpuFeaturesOverride(build);
    auto reverb = std::make_unique<CReverb>();
    ClearCpuFeaturesOverride();
    ASSERT_TRUE(reverb->Open(&s.stage));
    for (uint32_t type : {2u, 3u, 4u, 1u}) {
      reverb->SetType(type);
      g_mallocs = 0;
      int grown = 0;
      // Three blocks carry a type change through fade-out, clear and fade-in, so eight cover both
      // the change and the steady running after it.
      for (int n = 0; n < 8; ++n) {
        s.Block(TestSignal(n), [&] {
          const size_t before = mallinfo2().uordblks;
          g_counting = true;
          reverb->Process();
          g_counting = false;
          // Memory taken and given back within the one call leaves this figure equal; only the
          // hook count sees that case.
          if (mallinfo2().uordblks != before) ++grown;
        });
      }
      EXPECT_EQ(g_mallocs.load(), 0) << type;
      EXPECT_EQ(grown, 0) << type;
    }
  }
}

}  // namespace
