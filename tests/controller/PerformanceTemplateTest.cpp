/*
 * Applies performance templates by index to a controller model and checks what lands in the
 * sixteen parts, the two effects and the listener. Most tests apply template 7 first and clear the
 * listener, so that the values and announcements checked afterwards come from the call under test.
 * Indices count from 0, so template 1 is "Full Orchestra 2".
 */
#include <gtest/gtest.h>

#include <string>

#include "LibraryModelFixture.h"
#include "controller/model/PerformanceTemplates.h"

namespace {

// One expected row per part. The lsb is compared with the part's bank number, and pan is signed
// around 0 for the centre.
struct PartCase {
  int lsb, program, pan, reverbSend;
};

// "Full Orchestra 2", as the template panel lists it.
constexpr PartCase kFullOrchestra2[16] = {
    {4, 3, -14, 100}, {4, 18, -8, 100}, {4, 16, 2, 100},   {4, 26, 10, 100},  {2, 12, -32, 100}, {2, 0, 0, 100},
    {2, 10, 14, 100}, {3, 10, 20, 100}, {5, 10, -10, 120}, {6, 0, 0, 100},    {0, 3, -30, 100},  {0, 0, -10, 100},
    {0, 7, 25, 100},  {0, 14, 10, 100}, {0, 20, 25, 100},  {1, 28, -60, 100},
};

class PerformanceTemplateTest : public LibraryModelFixture {
 protected:
  // Every part of template 1 on its tone with its mixer values.
  void ExpectFullOrchestra2() {
    for (int p = 0; p < 16; ++p) {
      const PartCase& c = kFullOrchestra2[p];
      // The loop counts from 0 but the trace from 1, so a failure at p = 9 reads "part 10".
      SCOPED_TRACE("part " + std::to_string(p + 1));
      EXPECT_EQ(Params(p).GetBank(), static_cast<uint32_t>(c.lsb));
      EXPECT_EQ(Params(p).GetProgram(), static_cast<uint32_t>(c.program));
      EXPECT_EQ(Params(p).GetPan(), c.pan);
      EXPECT_EQ(Params(p).GetVolume(), 100);
      EXPECT_EQ(Params(p).GetReverbSend(), c.reverbSend);
      EXPECT_EQ(Params(p).GetChorusSend(), 0);
      // A template counts as the new starting point, so the parts must not be left marked as
      // modified.
      EXPECT_EQ(Params(p).GetModified(), 0u);
      // Bank 6 is the one that makes a rhythm part. In the table that is row 9 alone, and the
      // other fifteen must hold patches.
      EXPECT_EQ(Part(p).IsRhythm() != 0, c.lsb == 6);
    }
    EXPECT_EQ(engine->GetReverb().m_presetIndex, 5u);
    EXPECT_EQ(engine->GetChorus().m_presetIndex, 0u);
  }
};

TEST_F(PerformanceTemplateTest, FullOrchestraTwoGivesEveryPartItsToneAndMixer) {
  ASSERT_STREQ(kPerformanceTemplateNames[1], "Full Orchestra 2");
  // Something else first, so that every value is seen to change.
  model.ApplyTemplate(7, kNotifyReportOnly);
  model.ApplyTemplate(1, kNotifyReportOnly);
  ExpectFullOrchestra2();
  // The tone of part 1 is the library's bank 4 program 3.
  CPatch* patch = nullptr;
  CRhythmSet* rhythm = nullptr;
  // The assertion has to stop the test on failure, because patch is dereferenced right after it.
  ASSERT_EQ(CSynthController::GetPatchLibrary()->GetRecord(4, 3, patch, rhythm), 1);
  char expected[13] = {};
  char actual[13] = {};
  patch->Common().GetName(expected);
  Part(0).GetPatch().Common().GetName(actual);
  EXPECT_STREQ(actual, expected);
}

TEST_F(PerformanceTemplateTest, ResetAllAppliesTemplateOneAndAnnouncesEverythingOnce) {
  model.ApplyTemplate(7, kNotifyReportOnly);
  // Drops what template 7 announced, so the single count below belongs to the reset command.
  listener.params.clear();
  model.SetParam(MakeParamId(kGroupEditorCommand, 22), 1, kNotifyAll);
  ExpectFullOrchestra2();
  EXPECT_EQ(listener.Count(kParamEverythingChanged), 1);
}

TEST_F(PerformanceTemplateTest, StringTrioLeavesTheOtherPartsSilentAndEmpty) {
  model.ApplyTemplate(7, kNotifyAll);
  const PartCase used[3] = {{1, 0, -20, 100}, {1, 7, 20, 100}, {1, 14, 0, 100}};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(Params(p).GetBank(), static_cast<uint32_t>(used[p].lsb)) << p;
    EXPECT_EQ(Params(p).GetProgram(), static_cast<uint32_t>(used[p].program)) << p;
    EXPECT_EQ(Params(p).GetPan(), used[p].pan) << p;
  }
  for (int p = 3; p < 16; ++p) {
    SCOPED_TRACE("part " + std::to_string(p + 1));
    EXPECT_EQ(Params(p).GetBank(), 5u);
    EXPECT_EQ(Params(p).GetProgram(), 0u);
    EXPECT_EQ(Params(p).GetPan(), 0);
    EXPECT_EQ(Params(p).GetVolume(), 100);
    EXPECT_STREQ(Params(p).GetName(), "--------");
    EXPECT_EQ(Params(p).GetModified(), 0u);
    EXPECT_EQ(Params(p).GetReceiveChannel(), static_cast<uint32_t>(p));
    EXPECT_EQ(Params(p).GetPartOff(), 0u);
    // Volume stays at 100 on the unused parts; their silence comes from all four partial levels
    // being 0.
    for (int partial = 0; partial < 4; ++partial) EXPECT_EQ(Part(p).GetPatch().Partial(partial).GetLevel(), 0u);
    // Marked and cleared again: the record announces both.
    EXPECT_GE(listener.Count(MakeParamId(kGroupPart, 39, static_cast<uint32_t>(p))), 2);
  }
  EXPECT_EQ(engine->GetReverb().m_presetIndex, 1u);
}

TEST_F(PerformanceTemplateTest, NotifyModeOneSendsNoEverythingChanged) {
  struct Case {
    int mode;
    int expected;
  };
  // Report-only mode leaves the summary announcement out, while the other two modes send it
  // exactly once.
  for (const Case c : {Case{kNotifyReportOnly, 0}, Case{kNotifyAll, 1}, Case{kNotifyBroadcastOnly, 1}}) {
    listener.params.clear();
    model.ApplyTemplate(13, c.mode);
    EXPECT_EQ(listener.Count(kParamEverythingChanged), c.expected) << c.mode;
  }
}

TEST_F(PerformanceTemplateTest, AnIndexOutsideTheTemplatesChangesNothing) {
  model.ApplyTemplate(7, kNotifyReportOnly);
  listener.params.clear();
  // Template 13 is accepted in the test above, so 14 is the first index past the end.
  for (int index : {-1, 14, 1000}) model.ApplyTemplate(index, kNotifyAll);
  EXPECT_TRUE(listener.params.empty());
  // These are still template 7's values: bank 1 on a used part and bank 5 on an empty one.
  EXPECT_EQ(Params(0).GetBank(), 1u);
  EXPECT_EQ(Params(3).GetBank(), 5u);
}

}  // namespace

namespace {

TEST_F(PerformanceTemplateTest, ADemoWithoutItsRecordingDoesNotPlay) {
  // The second argument is tried as 1 and then as 0, and neither call may leave the preview in the
  // playing state.
  model.PlayAudioPreview(1, 1);
  EXPECT_FALSE(model.GetAudioPreview().IsPlaying());
  model.PlayAudioPreview(1, 0);
  EXPECT_FALSE(model.GetAudioPreview().IsPlaying());
}

}  // namespace
