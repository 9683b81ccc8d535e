// Every rhythm key and an instrument of each family at a few keys and
// velocities, played through the plug-in on the small data set, sit against
// the reference note (a string section at key 60) as the General MIDI
// reference orchestra's do: its loudness, measured once with FluidSynth and
// the FluidR3 soundfont by tools/balance, is stored in the repository.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PluginDataSetTest.h"
#include "tests/tools/NoteRendering.h"
#include "tools/balance/BalanceNotes.h"
#include "tools/balance/ReferenceTable.h"
#include "tools/dataset/LoudnessMeter.h"

namespace {

constexpr double kRate = notetest::kRate;
constexpr double kToleranceDb = 4.0;

class BalanceTest : public plugintest::PluginDataSetTest<BalanceTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-balance-XXXXXX";

 protected:
  // The note's loudness as the balance tool takes it from its slot.
  double Loudness(const BalanceNote& note) {
    const double seconds = kBalanceNoteOnSeconds + BalanceMeasureSeconds(note);
    const StereoRender sound = notetest::RenderNote(*plugin, note.ours, note.holdSeconds, seconds);
    const auto start = static_cast<size_t>(kBalanceNoteOnSeconds * kRate);
    return CLoudnessMeter(kRate).MomentaryPeakDb(sound.left.data() + start, sound.right.data() + start,
                                                 sound.Frames() - start);
  }
};

TEST_F(BalanceTest, RhythmKeysAndFamiliesSitAsTheReferenceOrchestrasDo) {
  CReferenceTable table;
  ASSERT_TRUE(table.Load(std::string(BELVANTINE_SOURCE_DIR) + "/tools/balance/fluidr3-reference.txt"));
  const std::vector<BalanceNote> notes = MakeBalanceNotes();
  ASSERT_EQ(notes.front().id, "reference");
  double theirReference = 0.0;
  ASSERT_TRUE(table.Get(notes.front().id, theirReference));
  const double ourReference = Loudness(notes.front());
  int checked = 0;
  for (const BalanceNote& note : notes) {
    const bool rhythmKey = note.id.rfind("kit", 0) == 0;
    if (!rhythmKey && !note.familyTone) continue;
    double theirs = 0.0;
    ASSERT_TRUE(table.Get(note.id, theirs)) << note.id;
    const double ours = Loudness(note) - ourReference;
    EXPECT_NEAR(ours, theirs - theirReference, kToleranceDb) << note.id << " " << note.family << " " << note.name;
    ++checked;
  }
  EXPECT_GT(checked, 3 * 88);
}

}  // namespace
