// Every user file saved and loaded as a person does it: the buttons of the
// settings panel's pages, the file dialog and the questions, on the headless
// screen over an instance with a patch library.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/LibraryModelFixture.h"
#include "editor/EditorMainWnd.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinControl.h"
#include "platform/FileIo.h"
#include "tests/editor/ScriptedUser.h"
#include "tests/editor/UserFileKinds.h"

namespace {

constexpr const char* kCorrupted = "The selected file is corrupted.";

// Where each kind's buttons are: the page, and its load and save commands
// (the map loads from its menu's "File" item instead).
struct KindButtons {
  // Also the row's index in kButtons, since Buttons() subscripts the table with it. Rows must
  // therefore follow the order of the kind values, starting from 0.
  int32_t kind;
  int page;
  // Zero for the control change map, whose Load goes through a menu and never reads this field.
  ParamId load;
  ParamId save;
  const char* typed;  // the name typed, without its extension
  // The typed name with the extension that the save adds, which the tests look for on disk.
  const char* written;
  const char* name;
};

constexpr KindButtons kButtons[] = {
    {CUserFileIo::kUserTone, 1, 0x081E0000, 0x081F0000, "tones", "tones.btn", "User Tone"},
    {CUserFileIo::kReverbPreset, 1, 0x080B0000, 0x080C0000, "hall", "hall.brv", "Reverb Preset"},
    {CUserFileIo::kChorusPreset, 1, 0x080D0000, 0x080E0000, "wide", "wide.bch", "Chorus Preset"},
    {CUserFileIo::kCcMap, 2, 0, 0x08230000, "map", "map.bcc", "Control Change Map"},
    {CUserFileIo::kPerformance, 1, 0x08200000, 0x08210000, "song", "song.bpe", "Performance"},
};

class UserFilesFromEditorTest : public LibraryModelFixture {
 protected:
  void SetUp() override {
    LibraryModelFixture::SetUp();
    // With the manual clock, time passes only when a test moves it.
    UiClock::UseManual(true);
    // Emptied before the window is made, so that no picture from an earlier test is reused by its
    // controls.
    CSkinCache::FreeAll();
    boxes.emplace();
    window = std::make_unique<CEditorMainWnd>();
    ASSERT_TRUE(window->Create(host.Root(), &model, 0, 0));
    host.Pump();
    user.Click(Find(*window, 0x08050000));  // the settings panel
    ASSERT_TRUE(window->GetSettingsPanel().IsOpen());
  }
  void TearDown() override {
    // The window is destroyed while the box recorder, the host and the cached pictures still
    // exist. The cache is freed only after that.
    window.reset();
    boxes.reset();
    host.Pump();
    UiClock::UseManual(false);
    CSkinCache::FreeAll();
    LibraryModelFixture::TearDown();
  }
  // Returns the first control with the id, or null if the panel, or the page now showing, has
  // none.
  static CSkinControl* Find(const CSkinPanel& panel, ParamId id) {
    for (CSkinControl* control : panel.Controls()) {
      if (control->GetStoredParamId() == id) return control;
    }
    return nullptr;
  }
  CSettingsPages& Pages() { return window->GetSettingsPanel().Pages(); }
  void ShowPage(int page) {
    // Clicks near the middle of a tab 102 wide: page 2 is clicked at x 254. The page's buttons
    // exist only while it is showing, so this comes before any Find.
    if (Pages().GetCurrentPage() != page) user.Click(&Pages(), 102 * page + 50, 7);
    ASSERT_EQ(Pages().GetCurrentPage(), page);
  }
  // The loads and saves as the buttons give them; the rhythm loader lists its keys.
  void Save(const KindButtons& k, const std::string& path) {
    ShowPage(k.page);
    // The choice is queued first, because the file dialog opens and is answered within the click.
    user.ThenChooseFile(path);
    user.Click(Find(Pages(), k.save));
    // Fails if a queued step was left over, which means that the dialog never appeared.
    EXPECT_TRUE(user.Done());
  }
  void Load(const KindButtons& k, const std::string& path) {
    ShowPage(k.page);
    // Keeps the loader's printed lines out of the test's output; the captured text is dropped.
    testing::internal::CaptureStdout();
    if (k.kind == CUserFileIo::kCcMap) {
      user.ThenClickMenuItem(4);  // "File", after the three maps and a separator
      user.ThenChooseFile(path);
      user.Click(Find(Pages(), 0x08220000));
    } else {
      user.ThenChooseFile(path);
      user.Click(Find(Pages(), k.load));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(user.Done());
  }
  std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> data;
    // Reads at most 8 MiB and ignores the result, so a file that cannot be read shows up as a
    // mismatch in the caller's comparison.
    ReadWholeFile(path, 8u << 20, data);
    return data;
  }
  const KindButtons& Buttons(int32_t kind) { return kButtons[kind]; }

  CHeadlessHost host{800, 600};
  std::optional<BoxRecorder> boxes;  // after the fixture's own box handler
  std::unique_ptr<CEditorMainWnd> window;
  ScriptedUser user{host};
};

TEST_F(UserFilesFromEditorTest, EveryKindSavedFromTheEditorLoadsBackTheSameState) {
  for (const KindButtons& k : kButtons) {
    SCOPED_TRACE(k.name);
    boxes->Clear();
    ChangeUserFileState(model, k.kind, 0);
    // Taken before saving, so it serves both as the expected file and as the state that the load
    // must bring back.
    const std::vector<uint8_t> stored = UserFileImage(model, k.kind);
    Save(k, folder + "/" + k.typed);
    EXPECT_EQ(FileBytes(folder + "/" + k.written), stored) << "the default extension in lower case";
    EXPECT_TRUE(boxes->boxes.empty());

    ChangeUserFileState(model, k.kind, 1);
    // Makes sure that the second state differs, since otherwise a load that did nothing would
    // pass.
    ASSERT_NE(UserFileImage(model, k.kind), stored);
    Load(k, folder + "/" + k.written);
    EXPECT_EQ(UserFileImage(model, k.kind), stored);
    // No answer is queued for this question, and the recorder's default lets the load go ahead.
    EXPECT_EQ(boxes->Texts(),
              std::vector<std::string>{std::string("The ") + k.name + " file will be loaded.\nAre you sure?"});
  }
  EXPECT_TRUE(FileExists(folder + "/map.txt")) << "the map's listing";
}

TEST_F(UserFilesFromEditorTest, ACancelledQuestionOrARefusedFileChangesNothingAndARefusalSaysWhy) {
  const KindButtons& performance = Buttons(CUserFileIo::kPerformance);
  const std::string good = folder + "/good.bpe";
  Save(performance, good);
  std::vector<uint8_t> wrongId = FileBytes(good);
  // Flips one bit of the fourth byte, so the length stays right and only the identifier is wrong.
  wrongId[3] ^= 0x20;
  ASSERT_TRUE(WriteWholeFile(folder + "/wrong-id.bpe", wrongId));
  ASSERT_TRUE(WriteWholeFile(folder + "/short.bpe", std::vector<uint8_t>(wrongId.begin(), wrongId.end() - 1)));
  ASSERT_TRUE(WriteWholeFile(folder + "/short.bch", std::vector<uint8_t>(100, 0)));
  // The model now differs from good.bpe, so a load that went ahead in spite of Cancel would be
  // noticed.
  ChangeUserFileState(model, CUserFileIo::kPerformance, 1);
  const std::vector<uint8_t> before = UserFileImage(model, CUserFileIo::kPerformance);
  const std::vector<uint8_t> chorus = UserFileImage(model, CUserFileIo::kChorusPreset);

  boxes->Clear();
  boxes->answers = {IDCANCEL};
  Load(performance, good);
  EXPECT_EQ(boxes->boxes.size(), 1u);
  EXPECT_EQ(UserFileImage(model, CUserFileIo::kPerformance), before);

  for (const char* name : {"wrong-id.bpe", "short.bpe", "short.bch"}) {
    SCOPED_TRACE(name);
    boxes->Clear();
    const bool isChorus = std::string(name).find(".bch") != std::string::npos;
    Load(Buttons(isChorus ? CUserFileIo::kChorusPreset : CUserFileIo::kPerformance), folder + "/" + name);
    // The question comes first even for a bad file, so the refusal is the second box.
    ASSERT_EQ(boxes->boxes.size(), 2u);
    EXPECT_EQ(boxes->boxes[1].text, kCorrupted);
    EXPECT_EQ(boxes->boxes[1].style, MB_OK | MB_ICONERROR);
    EXPECT_EQ(UserFileImage(model, CUserFileIo::kPerformance), before);
    EXPECT_EQ(UserFileImage(model, CUserFileIo::kChorusPreset), chorus);
  }
}

// A folder nobody may write to, and a disk that fills up during the write.
TEST_F(UserFilesFromEditorTest, AFailedSaveSaysSoAndLeavesTheOldFileWhole) {
  const KindButtons& reverb = Buttons(CUserFileIo::kReverbPreset);
  const std::string locked = folder + "/locked";
  const std::string old = locked + "/hall.brv";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  ASSERT_TRUE(WriteWholeFile(old, std::vector<uint8_t>{'o', 'l', 'd'}));
  // Without write permission on the folder no file can be created or renamed in it, whatever the
  // permissions of the files themselves.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // The other user taken on below must still be able to pass through the outer folder to reach the
  // locked one.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  // The superuser writes anywhere: become somebody else for the save.
  const bool root = geteuid() == 0;
  if (root) {
    // Only the effective user changes. The real one stays root, which is what allows the return to
    // 0 after the save.
    ASSERT_EQ(seteuid(65534), 0);
  }
  // Saving over an existing file asks first, so box 0 is that question and box 1 the error.
  boxes->answers = {IDYES};  // replace it
  Save(reverb, old);
  if (root) {
    ASSERT_EQ(seteuid(0), 0);
  }
  EXPECT_EQ(FileBytes(old), std::vector<uint8_t>({'o', 'l', 'd'}));
  ASSERT_EQ(boxes->boxes.size(), 2u);
  EXPECT_EQ(boxes->boxes[1].text, "The file could not be accessed.\n" + old);
  EXPECT_EQ(boxes->boxes[1].style, MB_OK | MB_ICONERROR);

  // Room for a hundred bytes only: the write stops part way.
  ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
  boxes->Clear();
  boxes->answers = {IDYES};
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // privileges.
  const rlimit small{100, limit.rlim_max};
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the save can report.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Save(reverb, old);
  // The limit holds for the whole process, so it is lifted before the checks, which may have to
  // write output of their own.
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, previous);
  // The old bytes must survive a write that broke off part way, so the save may not have truncated
  // the existing file.
  EXPECT_EQ(FileBytes(old), std::vector<uint8_t>({'o', 'l', 'd'}));
  ASSERT_EQ(boxes->boxes.size(), 2u);
  EXPECT_EQ(boxes->boxes[1].text, "The disk is full.");
}

}  // namespace
