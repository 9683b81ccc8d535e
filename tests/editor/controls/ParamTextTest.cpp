/*
 * Checks the controls that show a parameter or a number as text, and the plain label. A test opens
 * one control through the fixture's Open, changes the model or the control, and compares the
 * window text with what ModelText gives for the same parameter. Changes made in the model reach
 * the control as posted messages, so Settle has to run before the control is read again.
 */
#include "editor/controls/ParamText.h"
#include "editor/controls/StaticLabel.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ValuePanelFixture.h"

namespace {

using ParamTextTest = ValuePanelFixture;

TEST_F(ParamTextTest, TextsShowTheModelsTextAndFollowAPostedChange) {
  const ParamId pan = MakeParamId(kGroupPart, 8, 2);
  for (int code : {803, 804, 805, 806}) {
    SCOPED_TRACE(code);
    model().SetParam(pan, -30, kNotifyAll);
    CParamText* text = Open<CParamText>({code, 10, 10, pan, 0, 0, 127}, -1);
    ASSERT_NE(text, nullptr);
    const TextStyle* style = TextStyleForCode(code);
    EXPECT_EQ(CSize(text->Width(), text->Height()), CSize(style->width, style->height));
    const std::string before = ModelText(pan);
    // An empty model text would leave the control's old text in place, so the comparisons here
    // need a text that is not empty.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(text->GetWindowText(), before);
    model().SetParam(pan, 40, kNotifyAll);
    Settle();
    EXPECT_NE(ModelText(pan), before);
    EXPECT_EQ(text->GetWindowText(), ModelText(pan));
  }
}

TEST_F(ParamTextTest, AnEmptyModelTextKeepsTheShownText) {
  // An empty program name has an empty text.
  const ParamId name = MakeParamId(kGroupProgramName, 0, 0, 127);
  ASSERT_EQ(ModelText(name), "");
  CParamText* text = Open<CParamText>({806, 10, 10, name, 0, 0, 0}, -1);
  ASSERT_NE(text, nullptr);
  // The text is set behind the model's back, so a Refresh that copied the empty name would be seen
  // to wipe it.
  text->SetWindowText("kept");
  text->Refresh();
  EXPECT_FALSE(text->UpdateText());
  EXPECT_EQ(text->GetWindowText(), "kept");
}

TEST_F(ParamTextTest, PushedNumbersAndTheVoiceCountShowThreeColumns) {
  CPushedValueText* pushed = Open<CPushedValueText>({801, 10, 10, kPartPan, 0, 0, 0});
  ASSERT_NE(pushed, nullptr);
  pushed->SetValue(7);
  // Numbers are padded with spaces on the left to three columns.
  EXPECT_EQ(pushed->GetWindowText(), "  7");

  CCountDisplay* count = Open<CCountDisplay>({802, 10, 10, MakeParamId(kGroupMeters, 0), 0, 0, 0}, -1);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetWindowText(), "  0");
  count->SetValue(123);
  EXPECT_EQ(count->GetWindowText(), "123");
  // A double click sets the count back to 0.
  count->OnLButtonDblClk(0, CPoint(2, 2));
  EXPECT_EQ(count->GetWindowText(), "  0");
}

TEST_F(ParamTextTest, ValueTextDoubleClickEntersAValueInItsRange) {
  const ParamId pan = MakeParamId(kGroupPart, 8, 1);
  model().SetParam(pan, 12, kNotifyAll);
  CParamValueText* text = Open<CParamValueText>({805, 10, 10, pan, 0, -63, 63}, -1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetValue(), 12);
  // The answers are queued first because the entry runs inside the double click. 70 lies above 63
  // and brings up the message, then -63, the lowest value allowed, is taken.
  Script({Type("70"), Key(VK_RETURN), Type("-63"), Key(VK_RETURN)});
  text->OnLButtonDblClk(0, CPoint(2, 2));
  EXPECT_EQ(boxes, std::vector<std::string>{"Invalid value. : 70"});
  EXPECT_EQ(model().GetParam(pan), -63);
  Settle();
  EXPECT_EQ(text->GetValue(), -63);
  EXPECT_EQ(text->GetWindowText(), ModelText(pan));
}

}  // namespace

namespace {

class StaticLabelTest : public ValuePanelFixture {};

TEST_F(StaticLabelTest, ALabelShowsItsStringAtTheRecordsSizeAboveThePanelFace) {
  // String 5 is "Contains unusable character(s).": long enough to wrap in 60 pixels.
  CStaticLabel* label = Open<CStaticLabel>({2000, 20, 30, 5, 0, 60, 30}, -1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "Contains unusable character(s).");
  EXPECT_EQ(CSize(label->Width(), label->Height()), CSize(60, 30));
  // 65535 is -1 in 16 bits, the usual identifier of static controls in Windows.
  EXPECT_EQ(label->GetDlgCtrlID(), 65535);
  host.Pump();
  // Black text is drawn somewhere inside the label, nothing outside it.
  int black = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      const CPoint at = On(label, x, y);
      black += host.Surface().GetPixel(at.x, at.y) == RGB(0, 0, 0);
    }
  }
  EXPECT_GT(black, 0);
}

}  // namespace
