/*
 * Checks which voice is stolen when the voice limit is reached, and how released, stopped and solo
 * voices give up or pass on their generators. SetUp writes a one-record sound library to a
 * temporary folder, opens a controller on it and binds each voice to a generator. The tests play
 * notes on the parts and let time pass through Render(), which is when the generators act on what
 * the notes asked for. Until then a new note's start stays pending, so the order of notes and
 * blocks decides what a test sees.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "engine/Generator.h"
#include "engine/WaveMemory.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "soundlib/Patch.h"
#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"

namespace {

// An opened controller whose voices drive real generators over a wave memory
// without ROMs: the generators run their per-block update (levels, starts,
// releases), nothing is rendered, so streams stay active.
class VoiceStealTest : public ::testing::Test {
 protected:
  // The order counts: the table files and the registry override must be in place before Open(),
  // and the wave memory must be loaded before the generators take it and its m_maxStreamStep.
  void SetUp() override {
    char pattern[] = "/tmp/belv-steal-XXXXXX";
    // mkdtemp() rewrites the six X characters in place, so the pattern has to be a writable array,
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    std::vector<WpfRecord> records(1);
    records[0].rootKey = 60;
    records[0].recordingRate = 441;
    records[0].start = 1000;
    records[0].loopStart = 1500;
    records[0].end = 3000;
    std::vector<CSpfTable::Entry> entries(1);
    entries[0].items = {{127, 0}};
    ASSERT_TRUE(WriteWholeFile(m_folder + "/a.wpf", CWpfTable::Serialize(records)));
    ASSERT_TRUE(WriteWholeFile(m_folder + "/a.spf", CSpfTable::Serialize(entries)));
    SetRegistryOverride(
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\n"
        "\"WPF\"=\"a.wpf\"\n\"SPF\"=\"a.spf\"\n",
        m_folder);
    controller = std::make_unique<CSynthController>();
    ASSERT_EQ(controller->Open(nullptr, nullptr, "Software\\TALVEN\\Belvantine VST"), 1);
    ASSERT_TRUE(memory.LoadWithRomImages(8 * CSynthController::kVoiceCount, 128, nullptr, nullptr, 0));
    // Voice n is bound to element n by plain pointer, so this array has to stay alive as long as
    // the voices use it.
    generators = std::make_unique<CGenerator[]>(CSynthController::kVoiceCount);
    for (int n = 0; n < CSynthController::kVoiceCount; ++n) {
      ASSERT_TRUE(generators[n].Init(&memory, static_cast<uint32_t>(n), 44100, 128, controller.get()));
      generators[n].SetMaxStep(memory.m_maxStreamStep);
      controller->GetVoice(n).Bind(n, controller->GetIdleList(), nullptr, &generators[n], 44100);
    }
    controller->GetMaster().SetToneRemain(0);
    // Level follows velocity fully, so louder notes have higher peaks.
    CPatch patch;
    patch.Partial(0).SetLevelVelocitySens(127);
    patch.Partial(0).SetLevelVelocityCurve(1);
    Part(0).SelectTone(&patch, nullptr, nullptr);
  }
  void TearDown() override {
    // The controller goes first, while the generators its voices point to still exist; the
    // override is dropped before the files it names are deleted.
    controller.reset();
    ClearRegistryOverride();
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }

  // The controller is processed before the generators in each round, so whatever it leaves for
  // them is taken up within the same block.
  void Render(int blocks = 1) {
    for (int b = 0; b < blocks; ++b) {
      controller->ClearBlockVoiceCount();
      controller->ProcessBlock();
      for (int n = 0; n < CSynthController::kVoiceCount; ++n) generators[n].UpdateBlock();
    }
  }
  CPart& Part(int p) { return controller->GetPart(p); }
  // Searches only part 0's sounding list, so a note that is released or stolen is no longer found
  // here.
  CVoice* FindKey(int key) { return Part(0).GetSounding().FindByKey(key); }

  std::string m_folder;
  CWaveMemory memory;
  std::unique_ptr<CSynthController> controller;
  std::unique_ptr<CGenerator[]> generators;
};

// Velocities 127, 30 and 127 fill the limit of 3: key 60 is the oldest, key 61 the quietest. A
// choice by age would take key 60.
TEST_F(VoiceStealTest, TheQuietestVoiceIsStolenNotTheOldest) {
  controller->GetMaster().SetVoiceLimit(3);
  Part(0).OnNoteOn(60, 127);
  Part(0).OnNoteOn(61, 30);
  Part(0).OnNoteOn(62, 127);
  Render(4);
  CVoice* quiet = FindKey(61);
  ASSERT_NE(quiet, nullptr);
  ASSERT_GT(FindKey(60)->GetLevel(), quiet->GetLevel());
  Part(0).OnNoteOn(70, 127);
  // Stealing reuses the voice object, so the old pointer now heads the sounding list and carries
  // key 70.
  EXPECT_EQ(Part(0).GetSounding().GetHead(), quiet);
  EXPECT_EQ(quiet->GetKey(), 70);
  EXPECT_NE(FindKey(60), nullptr);
  EXPECT_NE(FindKey(62), nullptr);
}

TEST_F(VoiceStealTest, AVoiceWhoseStartIsPendingLosesToAnySoundingVoice) {
  controller->GetMaster().SetVoiceLimit(2);
  Part(0).OnNoteOn(60, 127);
  Render(4);
  Part(0).OnNoteOn(61, 1);  // quietest of all, but its start is still pending
  // Only the count is reset. A Render() here would update the generators and let key 61 start, and
  // the case under test would be gone.
  controller->ClearBlockVoiceCount();
  CVoice* sounding = FindKey(60);
  Part(0).OnNoteOn(62, 127);
  EXPECT_EQ(Part(0).GetSounding().GetHead(), sounding);
  EXPECT_NE(FindKey(61), nullptr);
}

TEST_F(VoiceStealTest, ReleasedVoicesStayBusyUntilStopped) {
  Part(0).OnNoteOn(60, 100);
  Render(2);
  EXPECT_EQ(controller->CountActiveGenerators(true), 1);
  // One busy voice out of 48 leaves 47.
  EXPECT_EQ(controller->GetFreePolyphony(), 47);
  Part(0).OnNoteOff(60, 64);
  Render(1);
  EXPECT_EQ(Part(0).GetReleased().GetCount(), 1);
  // A stop frees the generator within the block.
  Part(0).AllSoundOff();
  Render(1);
  EXPECT_EQ(controller->CountActiveGenerators(true), 0);
}

TEST_F(VoiceStealTest, SoloRetriggerHandsTheSoundingGeneratorToTheNextNote) {
  Part(0).GetParams().SetPoly(0);
  Part(0).SetSoloRetrigger(1);
  Part(0).OnNoteOn(60, 100);
  CVoice* first = Part(0).GetSounding().GetHead();
  // Still pending: the start is cleared and the next note starts afresh.
  Part(0).OnNoteOn(62, 100);
  CVoice* second = Part(0).GetSounding().GetHead();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetLinkedVoice(), nullptr);
  // The first voice never sounded, so there is nothing to take over: it returns to the idle list
  // and its successor carries no link.
  EXPECT_EQ(first->GetList(), controller->GetIdleList());
  Render(2);
  // Sounding: the next note takes the running generator over.
  Part(0).OnNoteOn(64, 100);
  CVoice* third = Part(0).GetSounding().GetHead();
  EXPECT_EQ(third->GetLinkedVoice(), second);
  // The replaced voice is already idle while the link to it still stands. The next block completes
  // the hand-over: its flags drop to 0 and the third voice sounds.
  EXPECT_EQ(controller->GetIdleList()->GetHead(), second);
  EXPECT_EQ(third->GetCurrentKey(), 64);
  Render(1);
  EXPECT_EQ(third->GetStatusFlags() & kStatusSounding, kStatusSounding);
  EXPECT_EQ(second->GetStatusFlags(), 0u);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 1);
}

// A linked legato note whose generator is still fading out a stolen note
// (a take-over merged into a fade) takes state 8 and hands its link on.
TEST_F(VoiceStealTest, AFadingLinkedLegatoNoteTakesTheStopAndHandsItsLinkOn) {
  controller->GetMaster().SetVoiceLimit(2);
  Part(1).OnNoteOn(40, 127);
  Part(0).GetParams().SetPoly(0);
  Part(0).SetSoloRetrigger(1);
  Part(0).OnNoteOn(60, 100);
  // Two blocks bring both voices to sound, which fills the limit of 2, so the next note has to
  // steal.
  Render(2);
  CVoice* first = Part(0).GetSounding().GetHead();
  Part(0).OnNoteOn(62, 100);  // steals the other part's sounding voice: its take-over fades first
  CVoice* second = Part(0).GetSounding().GetHead();
  ASSERT_NE(second, first);
  ASSERT_EQ(second->GetLinkedVoice(), first);
  CGenerator* fading = second->GetGenerator();
  ASSERT_EQ(fading->GetCommand(), GeneratorCommand::FadeThenTakeOver);
  // Key 64 arrives before the fade has run a block. The second voice has not taken over the first
  // one's generator yet, so the third must link to the first, and the fading generator is only
  // stopped.
  Part(0).OnNoteOn(64, 100);
  EXPECT_EQ(fading->GetCommand(), GeneratorCommand::Stop);
  EXPECT_EQ(second->GetList(), controller->GetIdleList());
  CVoice* third = Part(0).GetSounding().GetHead();
  EXPECT_EQ(third->GetLinkedVoice(), first);
  EXPECT_EQ(third->GetCurrentKey(), 64);
  Render(1);
  EXPECT_EQ(fading->GetStatusFlags() & kStatusSounding, 0u);
  EXPECT_EQ(third->GetStatusFlags() & kStatusSounding, kStatusSounding);
}

}  // namespace
