/*
 * Drives the plugin through its host entry points on one thread and checks how host calls of
 * varying length map onto engine blocks of fixed size. Send queues a list of events, the following
 * Call renders them, and the tap installed by SetUp notes the block that each dispatched event
 * precedes. A call renders until its own frames are served and at least one frame is left over,
 * and the next call starts with those kept frames. The block counter, left-over frames and bus
 * contents therefore carry over from call to call, so the order and sizes of calls within a test
 * matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/CpuFeatures.h"
#include "plugin/SynthPlugin.h"

namespace {

// Just enough host to construct the plugin: it reports VST 2.4 as 2400 and answers 0 to other
// opcodes.
intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct Dispatched {
  uint32_t packed;
  uint32_t block;  // the engine block in which the event takes effect
};

// The offset counts frames from the start of the next host call and may be negative or lie past
// its end. The packed message holds the status in its lowest byte.
struct HostEvent {
  int32_t offset;
  uint32_t packed;
};

class BlockProcessingTest : public ::testing::Test {
 protected:
  std::unique_ptr<CSynthPlugin> plugin;
  std::vector<Dispatched> dispatched;

  void SetUp() override {
    plugin = std::make_unique<CSynthPlugin>(&QuietHost, 1);
    ASSERT_FALSE(plugin->InitFailed());
    // Full master volume gives unity gain, so frames written into the buses
    // reach the host unchanged.
    plugin->GetController().GetMaster().SetVolume(127);
    plugin->SetEventTap(&Record, this);
  }
  // Static because the tap takes a plain function; the context pointer set in SetUp leads back to
  // the fixture.
  static void Record(void* context, const QueuedMidiEvent& event) {
    auto* self = static_cast<BlockProcessingTest*>(context);
    // Dispatched before the render of the next block, which counts it.
    self->dispatched.push_back({event.packedMessage, self->plugin->GetEngine().GetBlockCounter() + 1});
  }
  COutputStage& Stage() { return plugin->GetEngine().GetOutputStage(); }

  void Send(const std::vector<HostEvent>& events) {
    std::vector<VstMidiEvent> midi(events.size());
    // VstEvents ends in a short pointer array, so the raw buffer adds one pointer per event behind
    // it.
    std::vector<char> block(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = static_cast<int32_t>(events.size());
    // The list runs past the two pointers the record declares.
    VstEvent** slots = &list->events[0];
    for (size_t i = 0; i < events.size(); ++i) {
      midi[i].type = kVstMidiType;
      midi[i].byteSize = 24;
      midi[i].deltaFrames = events[i].offset;
      // Lowest byte first: 0x643C90 becomes 90 3C 64 00, a note-on for key 0x3C with velocity
      // 0x64.
      for (int b = 0; b < 4; ++b) midi[i].midiData[b] = static_cast<char>(events[i].packed >> (8 * b));
      slots[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    // The messages and the list die when Send returns, while dispatch waits for Call, so
    // processEvents has to take copies.
    EXPECT_EQ(plugin->processEvents(list), 1);
  }
  // One host call; the channels start at `fill`.
  std::vector<std::vector<float>> Call(int32_t frames, bool replacing = true, float fill = 7.0f) {
    // One extra sample per channel serves as a guard that must still hold the fill value
    // afterwards. It also keeps the vectors non-empty for a call of 0 frames.
    std::vector<std::vector<float>> channels(8, std::vector<float>(static_cast<size_t>(frames) + 1, fill));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    if (replacing) {
      plugin->processReplacing(nullptr, outputs, frames);
    } else {
      plugin->process(nullptr, outputs, frames);
    }
    EXPECT_EQ(plugin->GetQueuedEventCount(), 0u) << "every call ends with an empty queue";
    for (auto& channel : channels) EXPECT_EQ(channel.back(), fill) << "nothing beyond the host buffer";
    return channels;
  }
  // Fills bus b with value b-dependent data that the renderer stand-ins leave alone.
  void FillBus(int bus, float value) {
    // Left gets the value and right its negative, so swapped channels would show. Bus b comes out
    // on host channels 2b and 2b+1.
    for (int i = 0; i < kEngineBlock; ++i) Stage().Bus(bus)[i] = EffectFrame{value, -value, 0.0f, 0.0f};
  }
};

// Host frames of each engine block under the same rate and light-load setting.
std::vector<int64_t> BlockStarts(uint32_t rate, bool lightLoad, int blocks) {
  // A second output stage, independent of the plugin, predicts the block boundaries. At 44100
  // without light load the result is 0, 128, 256 and so on.
  LevelMeters meters;
  COutputStage mirror;
  mirror.Open(rate, kEngineBlock, &meters);
  mirror.SetLightLoad(lightLoad);
  std::vector<int64_t> starts(1, 0);
  for (int b = 0; b < blocks; ++b) {
    // The frame count belongs to the block about to be made, so it is read before the resampler
    // advances; under light load the count differs between blocks.
    starts.push_back(starts.back() + mirror.GetHostFrames());
    mirror.AdvanceResampler();
  }
  return starts;  // block k (from 1) covers [starts[k-1], starts[k])
}

TEST_F(BlockProcessingTest, EventsTakeEffectAtTheStartOfTheBlockThatCoversThem) {
  struct Setting {
    float rate;
    bool lightLoad;
  };
  const std::vector<int32_t> sizes = {64, 64, 64, 100, 128, 1, 0, 300, 77, 1000, 128, 128, 5, 384, 33};
  for (const Setting setting :
       {Setting{44100.0f, false}, Setting{96000.0f, false}, Setting{44100.0f, true}, Setting{48000.0f, true}}) {
    // A new plugin for each setting brings the block counter and the frame position back to 0,
    // where the predicted starts begin.
    SetUp();
    plugin->setSampleRate(setting.rate);
    plugin->GetEngine().SetLowRateMode(setting.lightLoad);
    const std::vector<int64_t> starts = BlockStarts(static_cast<uint32_t>(setting.rate), setting.lightLoad, 200);
    int64_t callStart = 0;
    uint32_t serial = 0;
    for (int32_t size : sizes) {
      std::vector<HostEvent> events;
      // Covers the first, middle and last frame, the first frame past the call, one far beyond it,
      // a negative offset, and two neighbours that may fall outside a short call.
      std::vector<int32_t> offsets = {0, size / 3, size - 1, size, 5000, -1, 40, 41};
      // The serial number sits in the key byte and makes each message findable; 15 calls of 8
      // events reach 120, which still fits 7 bits.
      for (int32_t offset : offsets) events.push_back({offset, 0x90 | (++serial << 8)});
      dispatched.clear();
      const uint32_t before = plugin->GetEngine().GetBlockCounter();
      Send(events);
      Call(size);
      const uint32_t after = plugin->GetEngine().GetBlockCounter();
      ASSERT_EQ(dispatched.size(), events.size());
      for (size_t i = 0; i < events.size(); ++i) {
        const HostEvent& event = events[i];
        // A negative offset counts as the call's first frame.
        const int64_t at = callStart + std::max(event.offset, 0);
        uint32_t covering = 1;
        while (starts[covering] <= at) ++covering;
        // Blocks already rendered can't take an event, and events past the last rendered block are
        // dispatched before the call ends. In the first 64-frame call at 44100, offset 5000 lies
        // in block 40 but is noted for block 2. In the second call, offset 0 is frame 64 of block
        // 1, already rendered, so block 2 is expected.
        const uint32_t expected = std::min(std::max(covering, before + 1), after + 1);
        const auto found = std::find_if(dispatched.begin(), dispatched.end(),
                                        [&](const Dispatched& d) { return d.packed == event.packed; });
        ASSERT_NE(found, dispatched.end());
        EXPECT_EQ(found->block, expected) << "rate " << setting.rate << " light " << setting.lightLoad << " size "
                                          << size << " offset " << event.offset;
      }
      callStart += size;
      const int32_t left = plugin->GetFramesLeftOver();
      EXPECT_GE(left, 1);
      EXPECT_LE(left, plugin->GetFramesOfLastBlock());
    }
  }
}

TEST_F(BlockProcessingTest, EqualOffsetsKeepTheHostsOrder) {
  Send({{5, 0x3C90}, {5, 0x3E90}, {2, 0x4090}, {5, 0x4190}});
  Call(64);
  ASSERT_EQ(dispatched.size(), 4u);
  EXPECT_EQ(dispatched[0].packed, 0x4090u);
  EXPECT_EQ(dispatched[1].packed, 0x3C90u);
  EXPECT_EQ(dispatched[2].packed, 0x3E90u);
  EXPECT_EQ(dispatched[3].packed, 0x4190u);
}

// A note-off the host stamps one frame early must not overtake its note-on.
TEST_F(BlockProcessingTest, NegativeOffsetsComeInOrderAtTheFirstFrame) {
  // Sorting by the raw offsets would put -40 first. Taken as 0, both negative offsets keep their
  // place behind the first note-on and ahead of offset 3.
  Send({{0, 0x643C90}, {-1, 0x003C80}, {3, 0x643E90}, {-40, 0x003E80}});
  Call(256);
  ASSERT_EQ(dispatched.size(), 4u);
  const uint32_t order[] = {0x643C90, 0x003C80, 0x003E80, 0x643E90};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(dispatched[i].packed, order[i]) << i;
    EXPECT_EQ(dispatched[i].block, 1u) << i;
  }
}

// Data 2 is the message's third byte only: a host that leaves something in
// the fourth byte still gets its controller through.
TEST_F(BlockProcessingTest, TheFourthByteDoesNotReachData2) {
  plugin->SetEventTap(nullptr, nullptr);
  CPartParams& part = plugin->GetController().GetPart(0).GetParams();
  const uint32_t channel = part.GetReceiveChannel();
  ASSERT_LT(channel, 16u);
  // Without this the final check could pass although the controller never arrived.
  ASSERT_NE(part.GetVolume(), 33);
  Send({{0, (0xB0 | channel) | (7 << 8) | (33 << 16) | (0x7Fu << 24)}});
  Call(64);
  EXPECT_EQ(part.GetVolume(), 33);
}

TEST_F(BlockProcessingTest, SixtyFourFrameBuffersRenderEverySecondCall) {
  // The first call leaves 64 of 128 frames. The second uses them up and must render again to keep
  // a frame in hand, so it ends with 128; from then on the two cases alternate.
  const uint32_t expectedBlocks[] = {1, 1, 0, 1, 0, 1, 0, 1};
  const int32_t expectedLeft[] = {64, 128, 64, 128, 64, 128, 64, 128};
  for (int call = 0; call < 8; ++call) {
    const uint32_t before = plugin->GetEngine().GetBlockCounter();
    Call(64);
    EXPECT_EQ(plugin->GetEngine().GetBlockCounter() - before, expectedBlocks[call]) << call;
    EXPECT_EQ(plugin->GetFramesLeftOver(), expectedLeft[call]) << call;
  }
}

TEST_F(BlockProcessingTest, AZeroFrameFirstCallRendersOneBlockAndKeepsIt) {
  // Even with no frames to deliver, a block is rendered so that something is left over. The second
  // call finds 128 frames waiting and renders nothing.
  Call(0);
  EXPECT_EQ(plugin->GetEngine().GetBlockCounter(), 1u);
  EXPECT_EQ(plugin->GetFramesLeftOver(), 128);
  Call(0);
  EXPECT_EQ(plugin->GetEngine().GetBlockCounter(), 1u);
}

TEST_F(BlockProcessingTest, PairsNotRenderedAreZeroedByReplacingAndLeftAloneByProcess) {
  // Parts only on buses 1 and 3; the buffers of those buses keep test data
  // because no part's bus entry asks the equaliser to clear them.
  Stage().m_partsPerBus[0] = 0;
  Stage().m_partsPerBus[1] = 8;
  Stage().m_partsPerBus[3] = 8;
  FillBus(1, 0.25f);
  FillBus(3, 0.5f);
  // Replacing overwrites the fill of 7, while process adds to it: 7 + 0.25 on channel 2 and 7 -
  // 0.5 on channel 7.
  const auto replaced = Call(200, true);
  const auto added = Call(200, false);
  for (int i = 0; i < 200; ++i) {
    for (int c : {0, 1, 4, 5}) {
      ASSERT_EQ(replaced[c][i], 0.0f) << c;
      ASSERT_EQ(added[c][i], 7.0f) << c;
    }
    ASSERT_EQ(replaced[2][i], 0.25f);
    ASSERT_EQ(replaced[3][i], -0.25f);
    ASSERT_EQ(replaced[6][i], 0.5f);
    ASSERT_EQ(added[2][i], 7.25f);
    ASSERT_EQ(added[7][i], 6.5f);
  }
}

TEST_F(BlockProcessingTest, LeftOverFramesOfAPairTheLastBlockDidNotWriteAreZeros) {
  Stage().m_partsPerBus[1] = 1;
  FillBus(1, 0.25f);
  Call(128);  // renders two blocks with pair 2, keeps the second whole
  // The part count, not the buffer's content, decides whether a pair is rendered: the bus now
  // holds 0.75, yet the block made with count 0 must deliver zeros.
  Stage().m_partsPerBus[1] = 0;
  FillBus(1, 0.75f);
  Call(192);  // renders a block without pair 2, keeps 64 of its frames
  ASSERT_EQ(plugin->GetFramesLeftOver(), 64);
  Stage().m_partsPerBus[1] = 1;
  // Plays the 64 kept frames. The count is back at 1 by now, but these frames come from the block
  // rendered without the pair; the block rendered at the end of this call is heard in the next
  // one.
  const auto channels = Call(64);
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(channels[2][i], 0.0f) << "stale frames of an older block reached the host at " << i;
    ASSERT_EQ(channels[3][i], 0.0f);
  }
  const auto next = Call(64);
  EXPECT_EQ(next[2][0], 0.75f) << "the next block renders the pair again";
}

TEST_F(BlockProcessingTest, At96000EveryEngineFrameIsDeliveredTwice) {
  plugin->setSampleRate(96000.0f);
  Stage().m_partsPerBus[1] = 1;
  // A ramp gives neighbouring frames different values, so a shifted or missing repeat shows:
  // engine frame 5 must appear at host frames 10 and 11.
  for (int i = 0; i < kEngineBlock; ++i) Stage().Bus(1)[i] = EffectFrame{0.001f * i, 0.0f, 0.0f, 0.0f};
  const auto channels = Call(256);
  EXPECT_EQ(plugin->GetFramesOfLastBlock(), 256);
  for (int i = 0; i < kEngineBlock; ++i) {
    ASSERT_EQ(channels[2][2 * i], 0.001f * i);
    ASSERT_EQ(channels[2][2 * i + 1], 0.001f * i);
  }
}

TEST_F(BlockProcessingTest, LightLoadBlocksYield176Or177Frames) {
  plugin->GetEngine().SetLowRateMode(true);
  std::vector<int32_t> frames;
  Call(0);
  for (int call = 0; call < 8; ++call) {
    frames.push_back(plugin->GetFramesOfLastBlock());
    Call(plugin->GetFramesLeftOver());  // both counts run out: the next block is kept whole
  }
  // The first five blocks add up to 882 frames, 176.4 on average, and the last three begin the
  // same pattern again.
  const std::vector<int32_t> expected = {176, 176, 177, 176, 177, 176, 176, 177};
  EXPECT_EQ(frames, expected);
}

TEST_F(BlockProcessingTest, SampleRateReachesTheEngineOnlyForTheThreeRates) {
  plugin->setSampleRate(48000.0f);
  EXPECT_EQ(plugin->GetEngine().GetHostRate(), 48000u);
  plugin->setSampleRate(22050.0f);
  // The plugin reports the rate the host asked for, although the engine stays at the last one it
  // accepted.
  EXPECT_EQ(plugin->getSampleRate(), 22050.0f);
  EXPECT_EQ(plugin->GetEngine().GetHostRate(), 48000u);
  plugin->setSampleRate(-1.0f);
  EXPECT_EQ(plugin->GetEngine().GetHostRate(), 48000u);
}

}  // namespace
