/*
 * Loads and saves the user option file through the model, with a registry override that names a
 * file in the fixture's temporary folder. The file is a controller map block followed by four
 * option bytes, and it is taken only at its exact size. Loading also establishes the path that
 * saving writes to, so each test loads before it saves. Closing an instance saves too, which is
 * why the order of closing matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>

#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "tests/controller/ModelFixture.h"

namespace {

class OptionFileTest : public ModelFixture {
 protected:
  // An image that differs from the start state everywhere it can.
  std::vector<uint8_t> Image(uint8_t toneRemain, uint8_t mode, uint8_t phrase, uint8_t lightLoad) {
    // A separate manager builds the block, so the map under test keeps its start state until a
    // load changes it.
    CCcMapManager other;
    other.LoadPresetMap(2);
    std::vector<uint8_t> image;
    other.SaveMapBlock(image);
    // The block is 7681 bytes: 16 x 120 entries of 4 bytes, and one more byte. The options
    // therefore sit at offsets 7681 to 7684, and their order here must match the one the model
    // uses.
    image.push_back(toneRemain);
    image.push_back(mode);
    image.push_back(phrase);
    image.push_back(lightLoad);
    return image;
  }
  CCcMap& Map() { return controller().GetCcMap(); }
};

TEST_F(OptionFileTest, AFileOfTheExactSizeRestoresTheMapAndTheFourOptions) {
  ASSERT_TRUE(WriteWholeFile(OptionPath(), Image(2, 1, 1, 1)));
  EXPECT_EQ(model().LoadUserOptions(), 1);
  EXPECT_EQ(Map().Get(0, 12), 0x04120000u) << "the Logic map";
  EXPECT_EQ(Map().m_bankMode.load(), 1u);
  EXPECT_EQ(model().GetToneRemain(), 1) << "any non-zero byte is on";
  EXPECT_EQ(controller().GetCcMapManager().GetOutputMode(), 1);
  EXPECT_EQ(model().GetEnablePhrasePreview(), 1);
  EXPECT_EQ(model().GetLightLoadMode(), 1);
  // Light load has to reach the engine as well, not just be remembered by the model.
  EXPECT_TRUE(instance.engine.GetLowRateMode());
  EXPECT_TRUE(listener.params.empty()) << "options load without a broadcast";
  EXPECT_TRUE(host.automation.empty());
  EXPECT_TRUE(host.echoes.empty());
}

TEST_F(OptionFileTest, AStoredOutputModeOfThreeIsRefusedAndTheRestApplies) {
  ASSERT_TRUE(WriteWholeFile(OptionPath(), Image(0, 3, 0, 0)));
  EXPECT_EQ(model().LoadUserOptions(), 1);
  // 2 is the mode the instance started with. Refusing that one byte does not fail the load.
  EXPECT_EQ(controller().GetCcMapManager().GetOutputMode(), 2);
  EXPECT_EQ(Map().Get(0, 12), 0x04120000u);
}

TEST_F(OptionFileTest, AFileOfAnyOtherSizeIsIgnoredEntirely) {
  for (int delta : {-1, +1}) {
    // The option values differ from the start state, so a load that applied part of the image
    // before checking the size would show below.
    std::vector<uint8_t> image = Image(1, 0, 1, 1);
    if (delta < 0)
      image.pop_back();
    else
      image.push_back(0);
    ASSERT_TRUE(WriteWholeFile(OptionPath(), image));
    EXPECT_EQ(model().LoadUserOptions(), 0) << delta;
    EXPECT_EQ(Map().Get(0, 7), 0x01070000u) << "the Normal Map stays";
    EXPECT_EQ(controller().GetCcMapManager().GetOutputMode(), 2);
    EXPECT_EQ(model().GetToneRemain(), 0);
    EXPECT_FALSE(instance.engine.GetLowRateMode());
  }
  ASSERT_TRUE(WriteWholeFile(OptionPath(), std::vector<uint8_t>()));
  EXPECT_EQ(model().LoadUserOptions(), 0);
  std::remove(OptionPath().c_str());
  EXPECT_EQ(model().LoadUserOptions(), 0);
}

TEST_F(OptionFileTest, SavingWritesTheImageThatLoadingReads) {
  ASSERT_EQ(model().LoadUserOptions(), 0);  // no file yet, but the path is known
  model().LoadPresetCcMap(0);
  model().AssignController(0x01080500, 9, 44);
  model().SetRecordPanelOperations(0, kNotifyAll);
  model().SetToneRemain(1, kNotifyAll);
  model().SetEnablePhrasePreview(0, kNotifyAll);
  EXPECT_EQ(model().SaveUserOptions(), 1);
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadWholeFile(OptionPath(), 1 << 16, data));
  ASSERT_EQ(data.size(), 7685u);
  EXPECT_EQ(data[7681], 1);
  EXPECT_EQ(data[7682], 0);
  EXPECT_EQ(data[7683], 0);
  EXPECT_EQ(data[7684], 0);
  // Row 9, column 44 is entry 1124, at byte 4496. Entries are stored low byte first, so 0x01080500
  // puts 05, 08 and 01 at the offsets 1 to 3.
  const size_t entry = 4 * (9 * 120 + 44);
  EXPECT_EQ(data[entry + 1], 0x05);
  EXPECT_EQ(data[entry + 2], 0x08);
  EXPECT_EQ(data[entry + 3], 0x01);
}

TEST_F(OptionFileTest, WithoutTheRegistryValueNothingIsReadOrWritten) {
  ASSERT_TRUE(WriteWholeFile(OptionPath(), Image(1, 1, 1, 1)));
  // The file stays on disk, but no registry value names it any more, so the load must also forget
  // any path.
  UseOptionValue("");
  EXPECT_EQ(model().LoadUserOptions(), 0);
  EXPECT_EQ(model().GetToneRemain(), 0);
  EXPECT_TRUE(model().GetOptionFilePath().empty());
  EXPECT_EQ(model().SaveUserOptions(), 0);
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadWholeFile(OptionPath(), 1 << 16, data));
  EXPECT_EQ(data, Image(1, 1, 1, 1)) << "the file is left as it was";
  // A value too long for the path is refused rather than cut short.
  UseOptionValue(std::string(300, 'a'));
  EXPECT_EQ(model().LoadUserOptions(), 0);
  EXPECT_EQ(model().SaveUserOptions(), 0);
}

TEST_F(OptionFileTest, TheInstanceClosedLastLeavesItsSettings) {
  auto first = std::make_unique<ModelInstance>();
  auto second = std::make_unique<ModelInstance>();
  ASSERT_TRUE(first->Open());
  ASSERT_TRUE(second->Open());
  first->model.LoadUserOptions();
  second->model.LoadUserOptions();
  first->model.SetRecordPanelOperations(1, kNotifyAll);
  second->model.SetRecordPanelOperations(0, kNotifyAll);
  // Destroying an instance closes it. The second writes mode 0, then the first overwrites it with
  // mode 1, which is what the file must hold. The fixture's own instance closes later, in
  // TearDown.
  second.reset();
  first.reset();
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadWholeFile(OptionPath(), 1 << 16, data));
  ASSERT_EQ(data.size(), 7685u);
  EXPECT_EQ(data[7682], 1);
}

// An option file that is there but not taken is the user's: the close does
// not replace it with the current settings.
TEST_F(OptionFileTest, ADamagedFileIsKeptAtClose) {
  std::vector<uint8_t> image = Image(1, 1, 1, 1);
  image.push_back(0);
  ASSERT_TRUE(WriteWholeFile(OptionPath(), image));
  EXPECT_EQ(model().LoadUserOptions(), 0);
  // A missing file does not block saving, but one that was found and refused does.
  EXPECT_EQ(model().SaveUserOptions(), 0);
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadWholeFile(OptionPath(), 1 << 16, data));
  EXPECT_EQ(data, image);
}

// Stands in for the user: keeps the text, ignores the caption and answers OK. The context must be
// the vector given along with the handler.
int RecordBox(void* context, const char* text, const char*, uint32_t) {
  static_cast<std::vector<std::string>*>(context)->push_back(text);
  return IDOK;
}

TEST_F(OptionFileTest, AFailedSaveIsReportedNamingTheFile) {
  // A directory at the option path makes opening it for writing fail, whatever rights the test
  // runs with.
  ASSERT_EQ(mkdir(OptionPath().c_str(), 0755), 0);
  std::vector<std::string> boxes;
  SetMessageBoxHandler(&RecordBox, &boxes);
  EXPECT_EQ(model().LoadUserOptions(), 0);
  EXPECT_EQ(model().SaveUserOptions(), 0);
  // TearDown closes the instance and so saves again. By then the handler must not point at the
  // local vector, and the directory must be gone from the path.
  SetMessageBoxHandler(nullptr, nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"can not save file [" + OptionPath() + "]"});
  rmdir(OptionPath().c_str());
}

}  // namespace
