// The host's audio thread calls allocate nothing: every heap call this test
// program makes on the counting thread is counted while those calls run,
// with the editor closed and with it open and working beside them. Without a
// sanitizer every malloc-family call counts (a loaded module's first use of a
// thread-local variable among them); a sanitizer owns the allocator, and then
// operator new is what counts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "editor/PluginEditor.h"
#include "platform/ui/HeadlessHost.h"
#include "tests/support/EditorWorkout.h"
#include "tests/support/PluginDataSetTest.h"

#if defined(BELVANTINE_HAVE_X11)
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "platform/vst2/Vst2Abi.h"
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BELVANTINE_COUNT_OPERATOR_NEW 1
#endif

namespace {
thread_local bool t_counting = false;
std::atomic<int> g_heapCalls{0};
void CountHeapCall() {
  if (t_counting) g_heapCalls.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(BELVANTINE_COUNT_OPERATOR_NEW)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  CountHeapCall();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  CountHeapCall();
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
#else
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* malloc(size_t n) {
  CountHeapCall();
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  CountHeapCall();
  return __libc_calloc(count, n);
}
void* realloc(void* block, size_t n) {
  CountHeapCall();
  return __libc_realloc(block, n);
}
void* memalign(size_t alignment, size_t n) {
  CountHeapCall();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  CountHeapCall();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** block, size_t alignment, size_t n) {
  CountHeapCall();
  *block = __libc_memalign(alignment, n);
  return *block != nullptr ? 0 : 12;
}
}
#endif

namespace {

using namespace plugintest;

class AudioPathAllocationTest : public PluginDataSetTest<AudioPathAllocationTest> {
 public:
  static constexpr const char* kFolderPattern = "/tmp/belv-allocation-XXXXXX";

 protected:
  // Heap calls made by one host call of events and one of audio.
  int CountedCall(const std::vector<uint32_t>& packed, int32_t frames) {
    MidiEventList events(packed, 7);
    HostOutputs host(static_cast<size_t>(frames));
    g_heapCalls.store(0);
    t_counting = true;
    plugin->processEvents(events.List());
    plugin->processReplacing(nullptr, host.outputs, frames);
    t_counting = false;
    return g_heapCalls.load();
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

// The audio thread plays on while the editor repaints, loads a performance,
// applies templates, rebuilds panels, stores tones and loads a user tone file.
TEST_F(AudioPathAllocationTest, TheEditorWorkingBesideTheAudioThreadCostsItNoHeapCall) {
  plugin->resume();
  CEditorWorkout workout(*plugin);
  ASSERT_TRUE(workout.Open());
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::atomic<int> heapCalls{0};
  std::thread audio([&] {
    HostOutputs outputs(256);
    for (long call = 0; !stop.load(); ++call) {
      MidiEventList events(BusyCallEvents(call), static_cast<int32_t>(call % 200));
      g_heapCalls.store(0);
      t_counting = true;
      plugin->processEvents(events.List());
      plugin->processReplacing(nullptr, outputs.outputs, 256);
      t_counting = false;
      // The first calls may make what a path makes once; every later one counts.
      if (call >= 8) heapCalls.fetch_add(g_heapCalls.load());
      calls.fetch_add(1);
    }
  });
  for (int round = 0; round < 36; ++round) {
    EXPECT_TRUE(workout.Round(round)) << round;
    const long target = calls.load() + 3;
    while (calls.load() < target) std::this_thread::yield();
  }
  stop.store(true);
  audio.join();
  workout.Close();
  EXPECT_GT(calls.load(), 100);
  EXPECT_EQ(heapCalls.load(), 0);
}

#if defined(BELVANTINE_HAVE_X11)

intptr_t QuietAbiHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : opcode == audioMasterWantMidi ? 1 : 0;
}

// The built module in a host of ours, its editor in an X11 window that is
// exposed at every idle call, while a fresh audio thread plays: nothing is
// left out of the count, not even the first call with events.
class AudioPathAllocationX11Test : public PluginDataSetTest<AudioPathAllocationX11Test> {
 public:
  static constexpr const char* kFolderPattern = "/tmp/belv-allocation-x11-XXXXXX";

 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    PluginDataSetTest::SetUp();
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) GTEST_SKIP() << "the display does not open";
    const std::string path = std::string(BELVANTINE_BINARY_DIR) + "/belvantine.so";
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_module, nullptr) << dlerror();
  }
  void TearDown() override {
    if (m_module != nullptr) dlclose(m_module);
    if (m_display != nullptr) XCloseDisplay(m_display);
    PluginDataSetTest::TearDown();
  }

  Display* m_display = nullptr;
  void* m_module = nullptr;
};

TEST_F(AudioPathAllocationX11Test, TheEditorInAnX11WindowCostsTheAudioThreadNoHeapCall) {
  using Entry = AEffect* (*)(audioMasterCallback);
  auto entry = reinterpret_cast<Entry>(dlsym(m_module, "VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  AEffect* effect = entry(&QuietAbiHost);
  ASSERT_NE(effect, nullptr);
  auto call = [effect](int32_t opcode, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
  };
  call(effOpen);
  call(effSetSampleRate, 0, nullptr, 44100.0f);
  call(effSetBlockSize, 512);
  call(effMainsChanged, 1);
  const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 700, 566, 0, 0, 0x808080);
  XMapWindow(m_display, window);
  XSync(m_display, False);
  ASSERT_NE(call(effEditOpen, 0, reinterpret_cast<void*>(window)), 0);

  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::atomic<int> heapCalls{0};
  std::thread audio([&] {
    std::vector<std::vector<float>> channels(8, std::vector<float>(512));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    for (long n = 0; !stop.load(); ++n) {
      MidiEventList events(BusyCallEvents(n), static_cast<int32_t>(n % 400));
      g_heapCalls.store(0);
      t_counting = true;
      call(effProcessEvents, 0, events.List());
      effect->processReplacing(effect, nullptr, outputs, 512);
      effect->setParameter(effect, 0, static_cast<float>(n % 101) / 100.0f);
      t_counting = false;
      heapCalls.fetch_add(g_heapCalls.load());
      calls.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    XClearArea(m_display, window, 0, 0, 0, 0, True);
    XFlush(m_display);
    call(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stop.store(true);
  audio.join();
  call(effEditClose);
  call(effMainsChanged, 0);
  call(effClose);
  XDestroyWindow(m_display, window);
  EXPECT_GT(calls.load(), 50);
  EXPECT_EQ(heapCalls.load(), 0);
}

#endif

}  // namespace
