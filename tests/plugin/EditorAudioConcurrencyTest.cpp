// The host's audio thread renders notes, controllers and program changes
// while the user-interface thread works the editor and the user files, and a
// host thread moves the host parameter over its whole range. Run under
// ThreadSanitizer by CI: any report fails the program.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/ParamId.h"
#include "controller/CcMapManager.h"
#include "editor/PluginEditor.h"
#include "platform/ui/HeadlessHost.h"
#include "soundlib/PatchLibrary.h"
#include "tests/support/EditorWorkout.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

using namespace plugintest;

// Busy host calls of 256 frames until told to stop.
class AudioThread {
 public:
  explicit AudioThread(CSynthPlugin& plugin) : m_plugin(plugin) {
    m_thread = std::thread([this] { Run(); });
  }
  ~AudioThread() { Stop(); }
  void Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
  }
  bool AllFinite() const { return m_allFinite.load(); }
  long Calls() const { return m_calls.load(); }

 private:
  void Run() {
    HostOutputs host(256);
    for (long call = 0; !m_stop.load(); ++call) {
      MidiEventList list(BusyCallEvents(call), static_cast<int32_t>(call % 200));
      m_plugin.processEvents(list.List());
      m_plugin.processReplacing(nullptr, host.outputs, 256);
      for (const auto& samples : host.channels) {
        for (float sample : samples) {
          if (!std::isfinite(sample)) m_allFinite.store(false);
        }
      }
      m_calls.fetch_add(1);
    }
  }

  CSynthPlugin& m_plugin;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_allFinite{true};
  std::atomic<long> m_calls{0};
  std::thread m_thread;
};

class EditorAudioConcurrencyTest : public PluginDataSetTest<EditorAudioConcurrencyTest> {
 public:
  static constexpr const char* kFolderPattern = "/tmp/belv-editor-audio-XXXXXX";

 protected:
  CPluginEditor& Editor() { return *static_cast<CPluginEditor*>(plugin->getEditor()); }
  CSynthModel& Model() { return plugin->GetModel(); }

  // Every call of the audio thread has seen the editor work at least once more.
  void WaitForAudio(const AudioThread& audio, long calls) {
    while (audio.Calls() < calls) std::this_thread::yield();
  }

  CHeadlessHost host{700, 566};
};

TEST_F(EditorAudioConcurrencyTest, ConcurrencyTheEditorAndTheUserFilesBesideRendering) {
  plugin->resume();
  CEditorWorkout workout(*plugin);
  ASSERT_TRUE(workout.Open());
  AudioThread audio(*plugin);
  for (int round = 0; round < 40; ++round) {
    EXPECT_TRUE(workout.Round(round)) << round;
    WaitForAudio(audio, audio.Calls() + 2);
  }
  audio.Stop();
  workout.Close();
  EXPECT_TRUE(audio.AllFinite());
}

// The host may call setParameter on any thread: every value, finite or not,
// on every assignable parameter the slot can be bound to.
TEST_F(EditorAudioConcurrencyTest, ConcurrencyTheHostParameterOverItsWholeRangeBesideRendering) {
  plugin->resume();
  ASSERT_EQ(Model().SetRecordPanelOperations(2, kNotifyReportOnly), 1);
  ASSERT_TRUE(Editor().OpenIn(&host));
  AudioThread audio(*plugin);
  std::atomic<bool> stop{false};
  std::thread hostThread([&] {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
    const float specials[] = {0.0f,
                              1.0f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(),
                              1.0f - 1e-7f};
    for (long i = 0; !stop.load(); ++i) {
      const float value = i % 8 == 7 ? specials[(i / 8) % 7] : unit(random);
      plugin->setParameter(static_cast<int32_t>(i % 3) - 1, value);
      plugin->getParameter(0);
    }
  });
  // The slot is rebound on the editor's thread, as the control-change assign dialog does.
  int bound = 0;
  for (uint32_t group : {kGroupSystem, kGroupPart, kGroupRhythmKey, kGroupScaleTune, kGroupReverb, kGroupChorus}) {
    for (uint32_t number = 0; number < 256; number += 3) {
      const ParamId id = MakeParamId(group, number, number % 16, group == kGroupRhythmKey ? 36 + number % 40 : 0);
      if (CCcMapManager::IsAssignableParam(id) == 0) continue;
      if (Model().SetHostParamId(id, 0) == 0) continue;
      ++bound;
      host.Pump(1);
      WaitForAudio(audio, audio.Calls() + 1);
    }
  }
  stop.store(true);
  hostThread.join();
  audio.Stop();
  host.Pump();
  Editor().close();
  EXPECT_GT(bound, 20);
  EXPECT_TRUE(audio.AllFinite());
}

// A program change that meets an editor rewriting the library's records
// (held here on another thread) neither waits nor copies a half-written
// record: the part keeps its tone for that block and takes the new one at
// the start of the next.
TEST_F(EditorAudioConcurrencyTest, AProgramChangeMeetingARewriteOfTheLibraryTakesItsToneAtTheNextBlock) {
  plugin->resume();
  const CPart& part = plugin->GetController().GetPart(0);
  const int channel = static_cast<int>(part.GetParams().GetReceiveChannel() & 15);
  HostOutputs host(256);
  auto block = [&](const std::vector<uint32_t>& events) {
    Send(events);
    plugin->processReplacing(nullptr, host.outputs, 256);
  };
  block({Msg(0xB0 | channel, 0, 0), Msg(0xB0 | channel, 32, 0), Msg(0xC0 | channel, 0)});
  const std::string first(part.GetParams().GetName());
  block({Msg(0xC0 | channel, 1)});
  const std::string second(part.GetParams().GetName());
  ASSERT_NE(first, second) << "programs 0 and 1 hold different tones";
  block({Msg(0xC0 | channel, 0)});
  ASSERT_EQ(std::string(part.GetParams().GetName()), first);

  std::atomic<int> stage{0};
  std::thread editor([&] {
    CPatchLibrary::CRecordWrite rewrite(*CSynthController::GetPatchLibrary());
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  block({Msg(0xC0 | channel, 1)});
  EXPECT_EQ(std::string(part.GetParams().GetName()), first) << "not while the records are rewritten";
  stage.store(2);
  editor.join();
  block({});
  EXPECT_EQ(std::string(part.GetParams().GetName()), second);
  EXPECT_EQ(part.GetParams().GetProgram(), 1u);
}

}  // namespace
