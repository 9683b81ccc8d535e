/*
 * Builds the plug-in inside the test process against a host callback that logs each request, then
 * checks when creation is refused, which error boxes appear and how controller echoes reach the
 * host. The log, the message-box handler and the CPU override are process-wide, so the fixture
 * resets them around each test. An echo travels from the notifier into a queue, and the next block
 * call sends the queued echoes to the host as one list.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/CpuFeatures.h"
#include "platform/MessageBox.h"
#include "plugin/PluginEntry.h"
#include "plugin/SynthPlugin.h"

namespace {

// What the host was asked. sent gathers events over all lists, while sentCount holds the length of
// the latest list alone; the -1 values show that no automation call has come yet.
struct HostLog {
  intptr_t version = 2400;
  std::vector<int32_t> opcodes;
  int32_t automateIndex = -1;
  float automateValue = -1.0f;
  std::vector<VstMidiEvent> sent;
  int32_t sentCount = 0;
};
HostLog g_log;

intptr_t LoggingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void* ptr, float opt) {
  g_log.opcodes.push_back(opcode);
  if (opcode == audioMasterVersion) return g_log.version;
  if (opcode == audioMasterAutomate) {
    g_log.automateIndex = index;
    g_log.automateValue = opt;
  }
  if (opcode == audioMasterProcessEvents) {
    const auto* events = static_cast<const VstEvents*>(ptr);
    // The events array is declared short but heads a longer list, so it is read through a plain
    // pointer. Each event is copied because the list is only good during the callback.
    VstEvent* const* list = &events->events[0];
    g_log.sentCount = events->numEvents;
    for (int32_t i = 0; i < events->numEvents; ++i) {
      g_log.sent.push_back(*reinterpret_cast<const VstMidiEvent*>(list[i]));
    }
  }
  return 0;
}

struct Boxes {
  std::vector<std::string> texts;
  // Stands in for the real box and answers OK at once, so no test waits for a user. context is the
  // fixture's Boxes object.
  static int Record(void* context, const char* text, const char* caption, uint32_t style) {
    EXPECT_STREQ(caption, "TALVEN Belvantine");
    EXPECT_EQ(style, MB_OK | MB_ICONERROR);
    static_cast<Boxes*>(context)->texts.push_back(text);
    return IDOK;
  }
};

void Render(CSynthPlugin& plugin, int32_t frames) {
  std::vector<std::vector<float>> channels(8, std::vector<float>(static_cast<size_t>(frames)));
  float* outputs[8];
  for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
  plugin.processReplacing(nullptr, outputs, frames);
}

class StartupTest : public ::testing::Test {
 protected:
  Boxes boxes;
  void SetUp() override {
    g_log = HostLog{};
    SetMessageBoxHandler(&Boxes::Record, &boxes);
  }
  void TearDown() override {
    // The handler points at a member of this fixture, so it must be removed before the fixture is
    // destroyed.
    SetMessageBoxHandler(nullptr, nullptr);
    ClearCpuFeaturesOverride();
  }
};

TEST_F(StartupTest, HostVersionZeroBuildsNothingAndShowsNothing) {
  g_log.version = 0;
  EXPECT_EQ(CreatePluginEffect(&LoggingHost), nullptr);
  // The version is the only thing asked: a refusal comes before any other request to the host.
  EXPECT_EQ(g_log.opcodes, std::vector<int32_t>{audioMasterVersion});
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(StartupTest, EngineFailureShowsItsBoxAndGivesNoPlugin) {
  // Reports a processor with no features at all, which makes the engine's start fail.
  SetCpuFeaturesOverride(0);
  EXPECT_EQ(CreatePluginEffect(&LoggingHost), nullptr);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Not Support CPU. {51CC6594-39D4-4015-B46C-AC1FB5191DE7}");
}

TEST_F(StartupTest, AStartedInstanceIsHandedToTheHost) {
  AEffect* effect = CreatePluginEffect(&LoggingHost);
  ASSERT_NE(effect, nullptr);
  // The test registry names no preset files: the patch library says so in
  // its own boxes and the instance starts all the same.
  for (const std::string& text : boxes.texts) {
    EXPECT_TRUE(text.find("patch file") != std::string::npos || text.find("rhythm file") != std::string::npos) << text;
  }
  EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST_F(StartupTest, WithoutAHostCallbackTheKitDefaultsStay) {
  CSynthPlugin plugin(nullptr, 1);
  // A started instance has eight outputs and the synth flag; without a callback neither is set up.
  EXPECT_EQ(plugin.getAeffect()->numOutputs, 2);
  EXPECT_EQ(plugin.getAeffect()->flags & effFlagsIsSynth, 0);
}

TEST_F(StartupTest, HostNotifierAutomatesAndEchoesControllers) {
  CSynthPlugin plugin(&LoggingHost, 1);
  ASSERT_FALSE(plugin.InitFailed());
  plugin.GetHostNotifier().AutomateParameter(0, 0.25f);
  EXPECT_EQ(g_log.automateIndex, 0);
  EXPECT_EQ(g_log.automateValue, 0.25f);
  // Channel 15, controller 7 and value 100 become the bytes 0xB0 + 15 = 0xBF, 0x07 and 0x64.
  plugin.GetHostNotifier().SendControlChange(15, 7, 100);
  EXPECT_EQ(g_log.sentCount, 0) << "hosts take outgoing MIDI only within a block call";
  Render(plugin, 64);
  ASSERT_EQ(g_log.sentCount, 1);
  const VstMidiEvent& event = g_log.sent.at(0);
  EXPECT_EQ(event.type, kVstMidiType);
  EXPECT_EQ(event.byteSize, 24);
  EXPECT_EQ(event.deltaFrames, 0);
  EXPECT_EQ(event.flags, 0);
  // midiData holds plain chars, which may be signed, so a status byte of 0x80 or more would
  // compare as a negative number without the cast.
  EXPECT_EQ(static_cast<uint8_t>(event.midiData[0]), 0xBF);
  EXPECT_EQ(event.midiData[1], 0x07);
  EXPECT_EQ(event.midiData[2], 0x64);
  EXPECT_EQ(event.midiData[3], 0x00);
  EXPECT_EQ(event.noteOffVelocity, 64);
  EXPECT_EQ(event.detune, 0);
}

// Echoes raised on another thread wait for the next block call and reach the
// host in order, in one list; a full queue drops what comes after it.
TEST_F(StartupTest, ControllerEchoesAreSentFromTheNextBlockCallInOrder) {
  CSynthPlugin plugin(&LoggingHost, 1);
  ASSERT_FALSE(plugin.InitFailed());
  const int32_t kCount = static_cast<int32_t>(CControllerEchoQueue::kCapacity) + 5;
  std::thread editor([&] {
    // Channel, controller and value together encode i, so the receiver can check the order: i =
    // 130 gives channel 2, controller 1, value 2.
    for (int32_t i = 0; i < kCount; ++i) plugin.GetHostNotifier().SendControlChange(i % 16, i / 128, i % 128);
  });
  // Joining first makes sure every echo has been offered to the queue before the block call
  // empties it.
  editor.join();
  EXPECT_TRUE(g_log.sent.empty());
  // A block of zero frames is enough to send the echoes. The first kCapacity arrive and the last
  // five are gone.
  Render(plugin, 0);
  ASSERT_EQ(g_log.sentCount, static_cast<int32_t>(CControllerEchoQueue::kCapacity));
  for (int32_t i = 0; i < g_log.sentCount; ++i) {
    const VstMidiEvent& event = g_log.sent[static_cast<size_t>(i)];
    EXPECT_EQ(static_cast<uint8_t>(event.midiData[0]), 0xB0 + i % 16) << i;
    EXPECT_EQ(event.midiData[1], i / 128) << i;
    EXPECT_EQ(event.midiData[2], i % 128) << i;
    EXPECT_EQ(event.deltaFrames, 0);
  }
  g_log.sent.clear();
  Render(plugin, 64);
  EXPECT_TRUE(g_log.sent.empty()) << "each echo is sent once";
  // Having been full does not disable the queue: after it is emptied it takes new echoes again.
  plugin.GetHostNotifier().SendControlChange(2, 10, 20);
  Render(plugin, 64);
  ASSERT_EQ(g_log.sent.size(), 1u);
  EXPECT_EQ(static_cast<uint8_t>(g_log.sent[0].midiData[0]), 0xB2);
}

}  // namespace
