/*
 * Exercises saving and loading of the five kinds of user file, with the file dialog replaced by a
 * scripted path and message boxes by a recorder that can answer them. Tests put files in the
 * fixture's folder, call Load or Save, and compare the return value, the model's image, the bytes
 * on disk and the boxes shown. Load and Save return 1 on success and 0 when cancelled, declined or
 * failed. The last test checks the mapping from error codes to messages by itself.
 */
#include "editor/dialogs/UserFileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/ParamId.h"
#include "controller/LibraryModelFixture.h"
#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "tests/editor/UserFileKinds.h"

namespace {

// Stands in for the user: the path typed into the file dialog ("" cancels).
class ScriptedUserFileIo : public CUserFileIo {
 public:
  using CUserFileIo::CUserFileIo;
  // Notes the request before answering, so tests can tell whether an open or a save dialog was
  // asked for, and for which kind.
  std::string AskFileName(bool open, int32_t kind) override {
    asked.push_back({open, kind});
    return path;
  }
  struct Ask {
    bool open;
    int32_t kind;
  };
  std::string path;
  std::vector<Ask> asked;
};

struct Box {
  std::string text, caption;
  uint32_t style;
};

struct BoxRecorder {
  std::vector<Box> boxes;
  std::vector<int> answers;  // given in turn; then the default button
};

int RecordBox(void* context, const char* text, const char* caption, uint32_t style) {
  auto* recorder = static_cast<BoxRecorder*>(context);
  recorder->boxes.push_back({text, caption, style});
  // The box is already in the list, so its turn is the size less one. With answers {IDYES}, the
  // first box gets IDYES and the second its default button.
  const size_t turn = recorder->boxes.size() - 1;
  return turn < recorder->answers.size() ? recorder->answers[turn] : DefaultMessageBoxAnswer(style);
}

constexpr uint32_t kErrorStyle = MB_OK | MB_ICONERROR;
constexpr uint32_t kConfirmStyle = MB_OKCANCEL | MB_ICONQUESTION;
constexpr const char* kCaption = "TALVEN Belvantine";

class UserFileIoTest : public LibraryModelFixture {
 protected:
  void SetUp() override {
    LibraryModelFixture::SetUp();
    // The base fixture's handler and its context are kept, so that TearDown can put both back
    // before the base cleans up.
    m_fixtureHandler = SetMessageBoxHandler(&RecordBox, &m_boxes, &m_fixtureContext);
  }
  void TearDown() override {
    SetMessageBoxHandler(m_fixtureHandler, m_fixtureContext);
    LibraryModelFixture::TearDown();
  }

  int32_t Load(int32_t kind, const std::string& path) {
    io.path = path;
    testing::internal::CaptureStdout();  // the rhythm loader lists its keys
    const int32_t taken = io.Load(kind);
    testing::internal::GetCapturedStdout();
    return taken;
  }
  int32_t Save(int32_t kind, const std::string& path) {
    io.path = path;
    return io.Save(kind);
  }
  std::vector<uint8_t> Image(int32_t kind) { return UserFileImage(model, kind); }
  std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> data;
    ReadWholeFile(path, 8u << 20, data);
    return data;
  }
  void ExpectOnlyBox(const std::string& text, uint32_t style) {
    // The assertion leaves this helper alone, not the calling test; it keeps the lines below from
    // reading a box that is not there.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, text);
    EXPECT_EQ(m_boxes.boxes[0].caption, kCaption);
    EXPECT_EQ(m_boxes.boxes[0].style, style);
  }
  void Change(int32_t kind, int32_t step) { ChangeUserFileState(model, kind, step); }

  ScriptedUserFileIo io{model};
  BoxRecorder m_boxes;
  MessageBoxHandler m_fixtureHandler = nullptr;
  void* m_fixtureContext = nullptr;
};

constexpr const auto& kAllKinds = kAllUserFileKinds;

TEST_F(UserFileIoTest, EveryKindStoresAndLoadsBack) {
  // Both lists are indexed by the kind's value, so their order must follow the kinds.
  const char* names[] = {"tones.btn", "hall.brv", "wide.bch", "map.bcc", "song.bpe"};
  const char* kindNames[] = {"User Tone", "Reverb Preset", "Chorus Preset", "Control Change Map", "Performance"};
  for (int32_t kind : kAllKinds) {
    SCOPED_TRACE(kindNames[kind]);
    m_boxes.boxes.clear();
    const std::string path = folder + "/" + names[kind];
    Change(kind, 0);
    const std::vector<uint8_t> stored = Image(kind);
    ASSERT_EQ(Save(kind, path), 1);
    EXPECT_EQ(FileBytes(path), stored);
    EXPECT_FALSE(io.asked.back().open);

    // Moves the model away from what was stored; otherwise a load that did nothing would pass.
    Change(kind, 1);
    ASSERT_NE(Image(kind), stored);
    ASSERT_EQ(Load(kind, path), 1);
    EXPECT_TRUE(io.asked.back().open);
    EXPECT_EQ(Image(kind), stored);
    // No answer is scripted, so the question gets its default button, which lets the load proceed.
    // The save before it showed no box.
    ExpectOnlyBox(std::string("The ") + kindNames[kind] + " file will be loaded.\nAre you sure?", kConfirmStyle);
  }
}

TEST_F(UserFileIoTest, AMapsListingTakesTheMapsNameWithTheExtensionTxt) {
  // The dot in the folder's name must not be taken for an extension: "v1.2/map" becomes
  // "v1.2/map.txt", not "v1.txt".
  ASSERT_EQ(mkdir((folder + "/v1.2").c_str(), 0755), 0);
  const struct {
    const char* map;
    const char* listing;
  } cases[] = {
      {"map.bcc", "map.txt"},
      {"m.bccx", "m.txt"},  // once "m.btxt": the last three characters replaced
      {"plain", "plain.txt"},
      {"v1.2/map", "v1.2/map.txt"},
  };
  std::vector<uint8_t> expected;
  // The model's listing may end in zero bytes, which the file is expected not to contain, so they
  // are stripped before comparing.
  model.WriteCcMapListing(expected);
  while (!expected.empty() && expected.back() == 0) expected.pop_back();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    // The four listings have different names, so none exists yet and no question about replacing
    // is asked.
    ASSERT_EQ(Save(CUserFileIo::kCcMap, folder + "/" + c.map), 1);
    EXPECT_EQ(FileBytes(folder + "/" + c.map), Image(CUserFileIo::kCcMap));
    EXPECT_EQ(FileBytes(folder + "/" + c.listing), expected);
  }
  EXPECT_TRUE(m_boxes.boxes.empty());
}

// A save whose listing was declined, failed or would have replaced the map
// itself once reported success.
TEST_F(UserFileIoTest, AListingNotWrittenMakesTheSaveFailAndNeverReplacesTheMap) {
  const std::string map = folder + "/map.bcc";
  const std::string listing = folder + "/map.txt";
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteWholeFile(listing, old));
  // Declining to replace the listing makes the save return 0, although the map itself has been
  // written.
  m_boxes.answers = {IDNO};
  EXPECT_EQ(Save(CUserFileIo::kCcMap, map), 0);
  EXPECT_EQ(FileBytes(map), Image(CUserFileIo::kCcMap));
  EXPECT_EQ(FileBytes(listing), old);
  ExpectOnlyBox(listing + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION);

  m_boxes = BoxRecorder{};
  // The user agrees this time, but the listing is read-only: the question is followed by an access
  // error, and the old listing stays.
  ASSERT_EQ(chmod(listing.c_str(), 0444), 0);
  m_boxes.answers = {IDYES};
  EXPECT_EQ(Save(CUserFileIo::kCcMap, map), 0);
  EXPECT_EQ(FileBytes(listing), old);
  ASSERT_EQ(m_boxes.boxes.size(), 2u);
  EXPECT_EQ(m_boxes.boxes[1].text, "The file could not be accessed.\n" + listing);

  // The listing's path now serves as the map's, so it must be writable again.
  m_boxes = BoxRecorder{};
  ASSERT_EQ(chmod(listing.c_str(), 0644), 0);
  // A map named map.txt would get a listing of the same name. The map is written and the listing
  // left out, with a notice as the sole box.
  EXPECT_EQ(Save(CUserFileIo::kCcMap, listing), 0);
  EXPECT_EQ(FileBytes(listing), Image(CUserFileIo::kCcMap)) << "the map, not its listing";
  ExpectOnlyBox("The text listing was not written: it would take the place of the map file.\n" + listing,
                MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(UserFileIoTest, ACancelledDialogDoesNothing) {
  for (int32_t kind : kAllKinds) {
    EXPECT_EQ(Save(kind, ""), 0);
    EXPECT_EQ(Load(kind, ""), 0);
  }
  EXPECT_TRUE(m_boxes.boxes.empty());
  // Two requests for each of the five kinds: the dialog was reached every time, and the empty path
  // ended the matter there.
  EXPECT_EQ(io.asked.size(), 10u);
}

TEST_F(UserFileIoTest, ADeclinedConfirmationLoadsNothing) {
  const std::string path = folder + "/song.bpe";
  Change(CUserFileIo::kPerformance, 0);
  ASSERT_EQ(Save(CUserFileIo::kPerformance, path), 1);
  // The model now differs from the file, so a load carried out despite the refusal would show in
  // the image.
  Change(CUserFileIo::kPerformance, 1);
  const std::vector<uint8_t> before = Image(CUserFileIo::kPerformance);
  m_boxes.answers = {IDCANCEL};
  EXPECT_EQ(Load(CUserFileIo::kPerformance, path), 0);
  EXPECT_EQ(Image(CUserFileIo::kPerformance), before);
  ExpectOnlyBox("The Performance file will be loaded.\nAre you sure?", kConfirmStyle);
}

TEST_F(UserFileIoTest, RefusedFilesAreCorruptedAfterTheQuestion) {
  struct Case {
    int32_t kind;
    size_t size;
  };
  // The map sizes 7680 and 7682 lie one byte to either side of 7681, the empty file covers the
  // lower end, and the last case is one byte over the size limit.
  const Case cases[] = {
      {CUserFileIo::kPerformance, 100},
      {CUserFileIo::kUserTone, 16},
      {CUserFileIo::kReverbPreset, 3},
      {CUserFileIo::kChorusPreset, 0},
      {CUserFileIo::kCcMap, 7680},
      {CUserFileIo::kCcMap, 7682},
      {CUserFileIo::kPerformance, CUserFileIo::kMaxFileSize + 1},
  };
  const std::string path = folder + "/bad.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    m_boxes.boxes.clear();
    const std::vector<uint8_t> before = Image(c.kind);
    ASSERT_TRUE(WriteWholeFile(path, std::vector<uint8_t>(c.size, 0x41)));
    EXPECT_EQ(Load(c.kind, path), 0);
    EXPECT_EQ(Image(c.kind), before);
    // The question comes first and is accepted by default; the contents are judged after that, and
    // the model's image must be unchanged.
    ASSERT_EQ(m_boxes.boxes.size(), 2u);
    EXPECT_EQ(m_boxes.boxes[0].style, kConfirmStyle);
    EXPECT_EQ(m_boxes.boxes[1].text, "The selected file is corrupted.");
    EXPECT_EQ(m_boxes.boxes[1].style, kErrorStyle);
  }
}

TEST_F(UserFileIoTest, UnreadableFilesNameTheCauseWithoutAsking) {
  const std::string missing = folder + "/none.bpe";
  // The path goes through song.bpe as if it were a folder, but the next line creates it as an
  // ordinary file.
  const std::string badPath = folder + "/song.bpe/x.bpe";
  ASSERT_TRUE(WriteWholeFile(folder + "/song.bpe", "x", 1));
  const struct {
    std::string path, text;
  } cases[] = {
      {missing, "The specified file was not found.\n" + missing},
      {badPath, "All or part of the path is invalid. \n" + badPath},
      {folder, "The file could not be accessed.\n" + folder},
  };
  for (const auto& c : cases) {
    m_boxes.boxes.clear();
    EXPECT_EQ(Load(CUserFileIo::kPerformance, c.path), 0);
    // A single box means the failure was found before the user was asked to confirm the load.
    ExpectOnlyBox(c.text, kErrorStyle);
  }
}

TEST_F(UserFileIoTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  const std::string readOnly = folder + "/kept.bpe";
  ASSERT_TRUE(WriteWholeFile(readOnly, "old", 3));
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  EXPECT_EQ(Save(CUserFileIo::kPerformance, readOnly), 0);
  EXPECT_EQ(FileBytes(readOnly), std::vector<uint8_t>({'o', 'l', 'd'}));
  ExpectOnlyBox("The file could not be accessed.\n" + readOnly, kErrorStyle);

  m_boxes.boxes.clear();
  // The folder does not exist, so the file cannot be created. The message blames the path, not a
  // missing file.
  const std::string noFolder = folder + "/none/song.bpe";
  EXPECT_EQ(Save(CUserFileIo::kPerformance, noFolder), 0);
  ExpectOnlyBox("All or part of the path is invalid. \n" + noFolder, kErrorStyle);
}

TEST(UserFileIoMessageTest, EachCauseHasItsMessage) {
  // ENOENT depends on the purpose: when reading, the file is missing; when creating, part of its
  // path is. The path is added to the messages about a missing file, a bad path or refused access
  // and left out of the others. EXDEV stands for codes without a message of their own.
  const struct {
    int error;
    bool creating;
    const char* text;
  } cases[] = {
      {ENOENT, false, "The specified file was not found.\n/a/b"},
      {ENOENT, true, "All or part of the path is invalid. \n/a/b"},
      {EMFILE, false, "The permitted number of open files was exceeded. "},
      {EROFS, true, "The file could not be accessed.\n/a/b"},
      {EBADF, false, "There was an attempt to use an invalid file handle."},
      {EIO, false, "There was a hardware error."},
      {ENOSPC, true, "The disk is full."},
      {ENODATA, false, "The end of file was reached."},
      {EXDEV, true, "An unspecified error occurred. "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CUserFileIo::FileErrorText(c.error, c.creating, "/a/b"), c.text) << c.error;
  }
}

}  // namespace
