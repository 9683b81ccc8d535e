/*
 * Drives the controller assignment dialog through a headless window host and checks the outcome in
 * the model's controller map. Tests open the dialog on a parameter, enter a number and a channel,
 * close it, then read the map back or compare its saved bytes with an earlier copy. Message boxes
 * land in a list instead of stopping the run. The last test sends MIDI from a second thread and
 * expects the dialog to change once the host is pumped.
 */
#include "editor/dialogs/CcAssignDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "controller/MidiChannel.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "platform/MessageBox.h"
#include "platform/ui/HeadlessHost.h"
#include "tests/controller/ControllerFixture.h"

namespace {

constexpr ParamId PartParam(uint32_t n, uint32_t part) { return MakeParamId(kGroupPart, n, part); }
constexpr ParamId kVolume1 = 0x01070000;  // bound to controller 7 on channel 1 at first
constexpr ParamId kPan1 = 0x010A0000;
constexpr ParamId kReverbPreset = 0x04120000;

// The context is the fixture's list of texts; answering IDOK lets the calling code carry on.
int RecordBox(void* boxes, const char* text, const char*, uint32_t) {
  static_cast<std::vector<std::string>*>(boxes)->push_back(text);
  return IDOK;
}

class CcAssignDlgTest : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    LinkModel(model);
    SetMessageBoxHandler(&RecordBox, &boxes);
  }
  // The dialog goes while its model still exists. The controller is inherited, so without the
  // reset here it would outlive the model, which is a member of this derived class.
  void TearDown() override {
    dlg.reset();
    SetMessageBoxHandler(nullptr, nullptr);
    ControllerFixture::TearDown();
    controller.reset();
  }
  // A modeless dialog on the headless host, driven as the user would.
  CCcAssignDlg& Open(ParamId id) {
    // A dialog from an earlier call is destroyed here, so references taken from Edit() or Combo()
    // do not survive a second Open.
    dlg = std::make_unique<CCcAssignDlg>();
    dlg->SetTarget(&model, id);
    EXPECT_TRUE(dlg->Create(CCcAssignDlg::IDD, nullptr));
    dlg->ShowWindow(SW_SHOW);
    return *dlg;
  }
  void Enter(const std::string& text) { Edit().SetText(text); }
  // Item 0 means no channel and item n means channel n - 1 in the map. Selecting in code sends no
  // notification in Windows, so CBN_SELCHANGE is sent by hand.
  void Choose(int item) {
    Combo().SetCurSel(item);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCcAssignDlg::kIdChannel, CBN_SELCHANGE), 0);
  }
  // Presses and releases two pixels inside the control's corner, so the click takes the host's
  // mouse path and not a direct message to the control.
  void Click(int id) {
    CRect r;
    dlg->GetDlgItem(id)->GetWindowRect(&r);
    host.MouseButton(r.left + 2, r.top + 2, 0, true);
    host.MouseButton(r.left + 2, r.top + 2, 0, false);
  }
  CEdit& Edit() { return *dynamic_cast<CEdit*>(dlg->GetDlgItem(CCcAssignDlg::kIdNumber)); }
  CComboBox& Combo() { return *dynamic_cast<CComboBox*>(dlg->GetDlgItem(CCcAssignDlg::kIdChannel)); }
  std::string Text(int id) { return dlg->GetDlgItem(id)->GetWindowText(); }
  bool Checked(int id) { return dlg->IsDlgButtonChecked(id) == BST_CHECKED; }
  std::string NameOf(int channel, int cc) {
    char name[128] = {};
    model.GetControllerName(channel, cc, name, sizeof(name));
    return std::string("(") + name + ")";
  }
  CCcMap& Map() { return controller->GetCcMapManager().GetMap(); }
  std::vector<uint8_t> Image() {
    std::vector<uint8_t> out;
    model.SaveCcMapFile(out);
    return out;
  }

  CHeadlessHost host{600, 400};
  CSynthModel model;
  std::unique_ptr<CCcAssignDlg> dlg;
  std::vector<std::string> boxes;
};

TEST_F(CcAssignDlgTest, OpensOnTheCurrentBindingOrOnNothing) {
  Open(kVolume1);
  EXPECT_EQ(Text(CCcAssignDlg::kIdNumber), "7");
  EXPECT_EQ(Combo().GetCurSel(), 1);
  EXPECT_EQ(Text(CCcAssignDlg::kIdAssignedName), "(" + Text(CCcAssignDlg::kIdParamName) + ")");
  EXPECT_TRUE(dlg->GetDlgItem(CCcAssignDlg::kIdApplyAll)->IsWindowEnabled());

  // Passing -1 for channel and controller removes the binding, which gives the dialog nothing to
  // open on.
  model.AssignController(kReverbPreset, -1, -1);
  Open(kReverbPreset);
  EXPECT_EQ(Text(CCcAssignDlg::kIdNumber), "");
  EXPECT_EQ(Combo().GetCurSel(), 0);
  EXPECT_EQ(Text(CCcAssignDlg::kIdAssignedName), "(----------)");
  EXPECT_FALSE(dlg->GetDlgItem(CCcAssignDlg::kIdApplyAll)->IsWindowEnabled());
}

TEST_F(CcAssignDlgTest, TypedNumbersSkipTheBankSelectLsbAndRefuseInvalidOnes) {
  struct Case {
    const char* first;
    const char* second;
    const char* shown;
  };
  // 32 is stepped over in the direction of travel: after 31 it becomes 33, after 40 it becomes 31.
  // 125 is refused and the earlier 12 stays, while 0 empties the field.
  const Case cases[] = {
      {"31", "32", "33"}, {"40", "32", "31"}, {"12", "125", "12"}, {"12", "0", ""}, {"90", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    Open(kPan1);
    Enter(c.first);
    Enter(c.second);
    EXPECT_EQ(Text(CCcAssignDlg::kIdNumber), c.shown);
    // The next entry is acted on again.
    Enter("50");
    Choose(3);
    EXPECT_EQ(Text(CCcAssignDlg::kIdAssignedName), NameOf(2, 50));
  }
}

TEST_F(CcAssignDlgTest, OkBindsUnbindsOrKeepsTheDialogOpenWithABox) {
  struct Case {
    const char* name;
    ParamId id;
    const char* number;
    int item;
    bool applyAll;
    const char* box;  // null: the dialog closes
  };
  const Case cases[] = {
      {"nothing chosen removes the binding", kVolume1, "", 0, false, nullptr},
      {"one channel", kPan1, "74", 4, false, nullptr},
      {"no channel", kPan1, "7", 0, false, "Please select a MIDI Channel."},
      {"no controller", kPan1, "", 5, false, "Invalid Controller number."},
      {"all parts without a channel", kPan1, "20", 0, true, nullptr},
      {"all parts with a channel", kPan1, "21", 9, true, nullptr},
  };
  // The model is shared by all cases, so bindings made by one are still there in the next; the
  // image is therefore taken afresh each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const std::vector<uint8_t> before = Image();
    Open(c.id);
    Enter(c.number);
    Choose(c.item);
    if (c.applyAll) Click(CCcAssignDlg::kIdApplyAll);
    // Applying to all parts disables the channel list, and the chosen channel then plays no part:
    // 21 with item 9 still reaches all sixteen channels.
    EXPECT_EQ(Combo().IsWindowEnabled(), !c.applyAll);
    Click(IDOK);
    // A refused OK shows one box, leaves the dialog open and the map bytes untouched.
    if (c.box != nullptr) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
      EXPECT_TRUE(dlg->IsWindowVisible());
      EXPECT_EQ(Image(), before);
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(dlg->IsWindowVisible());
    int32_t channel = -1, cc = -1;
    const bool bound = model.FindControllerOfParam(c.id, &channel, &cc) != 0;
    if (c.number[0] == '\0') {
      EXPECT_FALSE(bound);
      EXPECT_EQ(Map().Get(0, 7), kParamNone);
    } else if (c.applyAll) {
      const int32_t number = std::stoi(c.number);
      // Each part is bound on the channel of its own index: for 20, slot (0, 20) holds part 0's
      // parameter and slot (15, 20) part 15's.
      for (uint32_t part = 0; part < 16; ++part) EXPECT_EQ(Map().Get(part, number), PartParam(10, part)) << part;
    } else {
      EXPECT_TRUE(bound);
      EXPECT_EQ(channel, c.item - 1);
      EXPECT_EQ(cc, std::stoi(c.number));
    }
  }
}

TEST_F(CcAssignDlgTest, ClearEmptiesTheChoiceAndCancelChangesNothing) {
  const std::vector<uint8_t> before = Image();
  Open(kVolume1);
  Click(CCcAssignDlg::kIdClear);
  EXPECT_EQ(Text(CCcAssignDlg::kIdNumber), "");
  EXPECT_EQ(Combo().GetCurSel(), 0);
  EXPECT_EQ(Text(CCcAssignDlg::kIdAssignedName), "(----------)");
  dlg.reset();

  // Modal, as the panels run it: typing, choosing and learning, then Escape.
  CCcAssignDlg modal;
  modal.SetTarget(&model, kVolume1);
  int round = 0;
  // DoModal blocks, so the input comes from the idle hook. The hook can run many times; the
  // counter lets it act once.
  host.SetIdleHook([&](CHeadlessHost& h) {
    if (round++ != 0) return;
    dynamic_cast<CEdit*>(modal.GetDlgItem(CCcAssignDlg::kIdNumber))->SetText("33");
    // Checking the button in code changes its state without a click, so the notification that
    // starts learning follows separately.
    modal.CheckDlgButton(CCcAssignDlg::kIdLearn, BST_CHECKED);
    modal.SendMessage(WM_COMMAND, MAKEWPARAM(CCcAssignDlg::kIdLearn, BN_CLICKED), 0);
    EXPECT_EQ(Map().m_learn.load(), 1u);
    h.Key(VK_ESCAPE, true);
  });
  EXPECT_EQ(modal.DoModal(), IDCANCEL);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(Map().m_learn.load(), 0u);
}

TEST_F(CcAssignDlgTest, ConcurrencyLearnedControllerReachesTheDialogOnlyThroughThePump) {
  Open(kPan1);
  Enter("");
  Choose(0);
  Click(CCcAssignDlg::kIdLearn);
  ASSERT_TRUE(Checked(CCcAssignDlg::kIdLearn));
  ASSERT_EQ(Map().m_learn.load(), 1u);

  // Joining the thread before the checks makes the result repeatable: all the messages have been
  // sent, yet the fields must stay empty until the pump.
  std::thread audio([this] {
    CMidiChannel& channel = controller->GetChannels()[2];
    // The status byte carries channel 0 in its low bits; the channel learned is that of the
    // object, index 2, shown as item 3.
    channel.ParseMessage(0xB0, 32, 1);  // the bank select LSB is never learned
    channel.ParseMessage(0xB0, 74, 100);
    dlg->OnControlChangeLearn(16, 10);  // no such channel
    dlg->OnControlChangeLearn(5, 120);  // a mode message
  });
  audio.join();
  EXPECT_EQ(Text(CCcAssignDlg::kIdNumber), "");
  EXPECT_EQ(Combo().GetCurSel(), 0);

  host.Pump();
  EXPECT_EQ(Text(CCcAssignDlg::kIdNumber), "74");
  EXPECT_EQ(Combo().GetCurSel(), 3);
  EXPECT_EQ(Text(CCcAssignDlg::kIdAssignedName), NameOf(2, 74));

  Click(IDOK);
  EXPECT_EQ(Map().Get(2, 74), kPan1);
  EXPECT_EQ(Map().m_learn.load(), 0u);
  // No longer listening: the controller now drives the bound parameter.
  controller->GetChannels()[2].ParseMessage(0xB0, 40, 100);
  // Controller 40 would have replaced the 74 if the dialog were still learning.
  host.Pump();
  EXPECT_EQ(Text(CCcAssignDlg::kIdNumber), "74");
}

}  // namespace
