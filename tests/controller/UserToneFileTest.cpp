/*
 * Saves a library's user tones to a byte image, loads such images back and checks which ones are
 * taken and which refused. Mark writes two names and two volumes into fixed slots of the user
 * patches and rhythm sets, and ExpectMarks reads the same slots, so the pair shows which state the
 * library is in. Load runs the import between them and hands on its result, 1 for taken and 0 for
 * refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LibraryModelFixture.h"
#include "controller/PartParamsTable.h"
#include "controller/model/UserToneImage.h"

namespace {

constexpr uint32_t kToneMenusChanged = 0x08090000;
// Byte offset into the saved image where the refusal test overwrites two bytes to spoil the count
// of rhythm sets.
constexpr size_t kRhythmStore = 232878;

class UserToneFileTest : public LibraryModelFixture {
 protected:
  CPatchLibrary& Library() { return *CSynthController::GetPatchLibrary(); }
  // Names are padded to twelve characters because ExpectMarks compares them whole. A failed ASSERT
  // here leaves Mark only; the calling test goes on.
  void Mark(const char* patchName, const char* rhythmName, int32_t volume) {
    Library().UserPatches().GetRecord(5)->Common().SetName(patchName);
    Library().UserRhythmSets().GetRecord(35)->Common().SetName(rhythmName);
    ASSERT_TRUE(PartParamsOf(Library().GetUserPatchPartParams(215))->SetVolume(volume));
    ASSERT_TRUE(PartParamsOf(Library().GetUserRhythmPartParams(3))->SetVolume(volume));
  }
  void ExpectMarks(const char* patchName, const char* rhythmName, int32_t volume) {
    char name[13] = {};
    Library().UserPatches().GetRecord(5)->Common().GetName(name);
    EXPECT_STREQ(name, patchName);
    Library().UserRhythmSets().GetRecord(35)->Common().GetName(name);
    EXPECT_STREQ(name, rhythmName);
    EXPECT_EQ(PartParamsOf(Library().GetUserPatchPartParams(215))->GetVolume(), volume);
    EXPECT_EQ(PartParamsOf(Library().GetUserRhythmPartParams(3))->GetVolume(), volume);
  }
  int32_t Load(const std::vector<uint8_t>& image) {
    testing::internal::CaptureStdout();  // the rhythm loader lists its keys
    const int32_t taken = model.LoadUserToneFile(image.data(), image.size());
    testing::internal::GetCapturedStdout();
    return taken;
  }
};

TEST_F(UserToneFileTest, AUserToneFileLoadsBack) {
  Mark("Saved Tone  ", "Saved Kit   ", 77);
  std::vector<uint8_t> image;
  ASSERT_EQ(model.SaveUserToneFile(image), 652802);
  EXPECT_EQ(std::memcmp(image.data(), CUserToneImage::kId, 16), 0);
  ASSERT_TRUE(WriteWholeFile(folder + "/tones.btn", image));

  // Different marks make sure the values found after the load come from the file.
  Mark("Other Tone  ", "Other Kit   ", 20);
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(folder + "/tones.btn", 700000, read));
  listener.params.clear();
  ASSERT_EQ(Load(read), 1);
  EXPECT_EQ(listener.Count(kToneMenusChanged), 1);
  ExpectMarks("Saved Tone  ", "Saved Kit   ", 77);
  std::vector<uint8_t> again;
  ASSERT_EQ(model.SaveUserToneFile(again), 652802);
  EXPECT_TRUE(again == image);
}

TEST_F(UserToneFileTest, WrongFilesAreRefusedAndChangeNothing) {
  Mark("Saved Tone  ", "Saved Kit   ", 77);
  std::vector<uint8_t> good;
  ASSERT_EQ(model.SaveUserToneFile(good), 652802);
  Mark("Kept Tone   ", "Kept Kit    ", 30);

  // The size must match exactly: one byte less than 652802 and one byte more are both refused.
  const std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
  auto longer = good;
  longer.push_back(0);
  auto identifier = good;
  identifier[0] ^= 0xFF;
  // A rhythm store that names more sets than the user area holds fails
  // after the patches have loaded.
  auto rhythmCount = good;
  rhythmCount[kRhythmStore] = 0xFF;
  rhythmCount[kRhythmStore + 1] = 0xFF;
  const std::vector<uint8_t>* cases[] = {&shorter, &longer, &identifier, &rhythmCount};
  for (const std::vector<uint8_t>* image : cases) {
    listener.params.clear();
    EXPECT_EQ(Load(*image), 0);
    EXPECT_EQ(listener.Count(kToneMenusChanged), 0);
    // For the rhythmCount image this also shows that the patches already loaded are put back.
    ExpectMarks("Kept Tone   ", "Kept Kit    ", 30);
  }
  // The size is the right one here, so the refusal is due to the null pointer.
  EXPECT_EQ(model.LoadUserToneFile(nullptr, 652802), 0);
}

}  // namespace
