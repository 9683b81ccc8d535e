/*
 * Saves whole performances and single part snapshots, then loads them back, mostly into a fresh
 * instance. The main check writes the body again after loading and compares it byte for byte with
 * the body of the source. An older file form is built by hand from a current body, since the model
 * is only asked to write the current one. Damaged input is tested at two levels: a wrong frame
 * refuses the whole image, while a bad value inside a valid frame is skipped on its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ModelFixture.h"
#include "controller/CcMapManager.h"
#include "controller/model/PerformanceImage.h"
#include "engine/effects/Chorus.h"
#include "engine/effects/Reverb.h"

namespace {

// Heard once after a successful load or snapshot restore, and not at all after a refused load.
constexpr uint32_t kAllChanged = 0x0B000000;
constexpr size_t kHeader = 20;  // identifier and size field

class PerformanceFileTest : public ModelFixture {
 protected:
  // A few settings away from the defaults on several parts, the master, the
  // map, the host slot, the effects and the outputs.
  void ChangeSettings() {
    // A failed ASSERT here leaves only this helper, not the calling test, which would then
    // continue with part of the settings.
    ASSERT_EQ(model().SetSystemParam(0, 90, 0), 1);
    ASSERT_EQ(model().SetPartParam(0, 7, 77, 0), 1);
    ASSERT_EQ(model().SetPartParam(5, 8, -20, 0), 1);
    ASSERT_EQ(model().SetPartParam(9, 10, 99, 0), 1);
    ASSERT_EQ(model().SetPartParam(15, 9, 55, 0), 1);
    ASSERT_EQ(model().SetPartParam(3, 1, 7, 0), 1);
    ASSERT_TRUE(controller().GetPart(12).GetParams().SetCutoff(20));
    ASSERT_EQ(model().SetReverbParam(1, 33, 0), 1);
    ASSERT_EQ(model().SetChorusParam(2, 44, 0), 1);
    ASSERT_EQ(model().SetOutputParam(2, 2, 3, 0), 1);
    ASSERT_EQ(model().SetOutputParam(0, 0, 1, 0), 1);
    ASSERT_EQ(model().AssignController(MakeParamId(kGroupPart, 7, 4), 4, 21), 1);
    ASSERT_EQ(model().SetHostParamId(MakeParamId(kGroupPart, 7, 1), 0), 1);
    instance.engine.GetReverb().m_presetIndex = 5;
    instance.engine.GetChorus().m_presetIndex = 2;
  }
  std::vector<uint8_t> Body() {
    // The 0xAA fill exposes gaps: the reloaded body is written over zeros, so a byte the writer
    // skipped would differ between the two.
    std::vector<uint8_t> body(static_cast<size_t>(CSynthModel::GetPerformanceBodySize(0)), 0xAA);
    EXPECT_EQ(model().WritePerformanceBody(body.data()), 306713);
    return body;
  }
  // The older form of the current state: its host slot, map image and
  // preset bytes moved to their places, and a tail that is skipped.
  std::vector<uint8_t> OlderFile(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> file;
    file.reserve(16 + body.size());
    file.insert(file.end(), CPerformanceImage::kOlderId, CPerformanceImage::kOlderId + 16);
    // A current body is 23 bytes, 7686 bytes, sixteen parts of 18681 and 108 effect bytes, 306713
    // in all. The offsets below and in the bad value test depend on this order.
    const uint8_t* parts = body.data() + 23 + 7686;
    const uint8_t* effects = parts + 16 * 18681;
    file.insert(file.end(), body.begin(), body.begin() + 23);
    uint8_t slot[4] = {};
    controller().GetCcMapManager().GetHostSlots().Save(slot);
    // The host slot comes directly after the first 23 bytes here, ahead of the parts.
    file.insert(file.end(), slot, slot + 4);
    file.insert(file.end(), parts, parts + 16 * 18681);
    file.insert(file.end(), effects, effects + 104);
    std::vector<uint8_t> map;
    controller().GetCcMapManager().SaveMapBlock(map);
    // The map sits between the first 104 effect bytes and the last 4, so the effects block has to
    // be split around it.
    file.insert(file.end(), map.begin(), map.end());
    file.insert(file.end(), effects + 104, effects + 108);
    // The non-zero filler would show up if the loader took any of the tail for settings. It also
    // brings the file to its fixed 308772 bytes.
    file.insert(file.end(), 2044, 0xEE);
    return file;
  }
};

TEST_F(PerformanceFileTest, SizesOfTheVersions) {
  EXPECT_EQ(CSynthModel::GetPerformanceBodySize(0), 306713);
  EXPECT_EQ(CSynthModel::GetPerformanceBodySize(1), 296770);
  EXPECT_EQ(CSynthModel::GetPerformanceBodySize(3), 308756);
  // The current form adds 20 bytes to its body and the older one 16, because the older form has no
  // size field.
  EXPECT_EQ(CSynthModel::GetPerformanceFileSize(0), 306733);
  EXPECT_EQ(CSynthModel::GetPerformanceFileSize(3), 308772);
  EXPECT_EQ(model().WritePerformanceBody(nullptr), 0);
}

TEST_F(PerformanceFileTest, ASavedPerformanceLoadsBackIntoAFreshInstance) {
  ChangeSettings();
  std::vector<uint8_t> file;
  ASSERT_EQ(model().SavePerformanceFile(file), 306733);
  EXPECT_EQ(std::memcmp(file.data(), CPerformanceImage::kCurrentId, 16), 0);
  // The size field is little-endian and counts the body alone, not the 20 bytes in front of it.
  EXPECT_EQ(file[16] | (file[17] << 8) | (file[18] << 16) | (file[19] << 24), 306713);
  ASSERT_TRUE(WriteWholeFile(JoinPath(folder, "set.bpe"), file));
  const std::vector<uint8_t> saved = Body();

  ModelInstance fresh;
  ASSERT_TRUE(fresh.Open());
  ModelListener heard;
  fresh.model.AddListener(&heard);
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(JoinPath(folder, "set.bpe"), 400000, read));
  ASSERT_EQ(fresh.model.LoadPerformanceFile(read.data(), read.size()), 1);
  EXPECT_EQ(heard.Count(kAllChanged), 1);
  // The listener was declared after the instance and is destroyed before it, so it must be removed
  // while both exist.
  fresh.model.RemoveListener(&heard);

  std::vector<uint8_t> loaded(saved.size());
  ASSERT_EQ(fresh.model.WritePerformanceBody(loaded.data()), 306713);
  EXPECT_TRUE(loaded == saved);
  EXPECT_EQ(fresh.model.GetPartParam(5, 8), -20);
  EXPECT_EQ(fresh.model.GetPartParam(3, 1), 7);
  EXPECT_EQ(fresh.controller.GetPart(12).GetParams().GetCutoff(), 20);
  EXPECT_EQ(fresh.model.GetOutputParam(2, 2), 3);
  COutputStage& out = fresh.engine.GetOutputStage();
  // One part was moved to bus 3, so the other fifteen must be counted on bus 0. This shows that
  // loading updates the live counts along with the stored setting.
  EXPECT_EQ(out.m_partsPerBus[0].load() + out.m_partsPerBus[3].load(), 16u);
  EXPECT_EQ(out.m_partsPerBus[3].load(), 1u);
  EXPECT_EQ(fresh.engine.GetReverb().m_presetIndex, 5u);
  EXPECT_EQ(fresh.model.GetHostParamId(0), MakeParamId(kGroupPart, 7, 1));
}

TEST_F(PerformanceFileTest, EveryReverbTypeSurvivesAFile) {
  for (uint32_t type = 1; type <= 4; ++type) {
    instance.engine.GetReverb().SetType(type);
    std::vector<uint8_t> file;
    ASSERT_EQ(model().SavePerformanceFile(file), 306733);
    ModelInstance fresh;
    ASSERT_TRUE(fresh.Open());
    ASSERT_EQ(fresh.model.LoadPerformanceFile(file.data(), file.size()), 1);
    EXPECT_EQ(fresh.engine.GetReverb().GetType(), type);
  }
}

TEST_F(PerformanceFileTest, TheOlderFormAppliesItsMapAndHostSlot) {
  ChangeSettings();
  const std::vector<uint8_t> saved = Body();
  const std::vector<uint8_t> older = OlderFile(saved);
  ASSERT_EQ(older.size(), 308772u);

  ModelInstance fresh;
  ASSERT_TRUE(fresh.Open());
  ASSERT_EQ(fresh.model.LoadPerformanceFile(older.data(), older.size()), 1);
  std::vector<uint8_t> loaded(saved.size());
  ASSERT_EQ(fresh.model.WritePerformanceBody(loaded.data()), 306713);
  // The older file must lead to the same state as the current one, so writing it out again in the
  // current form has to give the saved body.
  EXPECT_TRUE(loaded == saved);
  int32_t channel = -1, number = -1;
  EXPECT_EQ(fresh.model.FindControllerOfParam(MakeParamId(kGroupPart, 7, 4), &channel, &number), 1);
  EXPECT_EQ(number, 21);
}

TEST_F(PerformanceFileTest, WrongImagesAreRefusedAndChangeNothing) {
  std::vector<uint8_t> good;
  ChangeSettings();
  ASSERT_EQ(model().SavePerformanceFile(good), 306733);
  const std::vector<uint8_t> older = OlderFile(Body());
  // Moves the volume away from the 77 held in the images. Without this, an image loaded by mistake
  // would restore the same state and the final comparison could not notice.
  ASSERT_EQ(model().SetPartParam(0, 7, 11, 0), 1);
  const std::vector<uint8_t> before = Body();

  auto sizeField = good;
  // Lowers the stored size by one, from 0x19 to 0x18 in its low byte, while the real length stays
  // right.
  sizeField[16] = static_cast<uint8_t>(306712 & 0xFF);
  auto refused = good;
  std::memcpy(refused.data(), CPerformanceImage::kRefusedId, 16);
  auto unknown = good;
  unknown[15] ^= 1;
  // An older identifier with the current form's length: either is valid alone, but the length must
  // match the identifier.
  auto olderAsCurrentLength = older;
  olderAsCurrentLength.resize(good.size());
  auto longer = good;
  longer.push_back(0);
  auto shorter = good;
  shorter.pop_back();
  auto olderShorter = older;
  olderShorter.pop_back();
  const std::vector<uint8_t>* cases[] = {&sizeField, &refused, &unknown,     &olderAsCurrentLength,
                                         &longer,    &shorter, &olderShorter};
  for (const std::vector<uint8_t>* image : cases) {
    listener.params.clear();
    EXPECT_EQ(model().LoadPerformanceFile(image->data(), image->size()), 0);
    EXPECT_EQ(listener.Count(kAllChanged), 0);
  }
  // Ten bytes cannot even hold the 16-byte identifier.
  EXPECT_EQ(model().LoadPerformanceFile(good.data(), 10), 0);
  EXPECT_EQ(model().LoadPerformanceFile(nullptr, 0), 0);
  EXPECT_TRUE(Body() == before);
}

TEST_F(PerformanceFileTest, BadStoredValuesLeaveTheOldOnes) {
  ASSERT_EQ(model().SetPartParam(1, 8, 30, 0), 1);
  ASSERT_EQ(model().SetOutputParam(2, 1, 2, 0), 1);
  std::vector<uint8_t> file;
  ASSERT_EQ(model().SavePerformanceFile(file), 306733);
  // Part 1 starts one part block after part 0, behind the header and the two leading sections.
  uint8_t* part1 = file.data() + kHeader + 23 + 7686 + 18681;
  uint8_t* effects = file.data() + kHeader + 23 + 7686 + 16 * 18681;
  part1[6] = 200;       // volume
  // Pan is stored with 64 added, so 30 would be 94 and a zero byte means -64, which is not
  // accepted.
  part1[7] = 0;         // pan -64
  effects[87 + 1] = 9;  // output pair
  effects[104] = 250;   // reverb preset index
  const uint32_t volume = static_cast<uint32_t>(model().GetPartParam(1, 7));
  // The load still succeeds: each bad value is dropped and the setting in force remains.
  ASSERT_EQ(model().LoadPerformanceFile(file.data(), file.size()), 1);
  EXPECT_EQ(static_cast<uint32_t>(model().GetPartParam(1, 7)), volume);
  EXPECT_EQ(model().GetPartParam(1, 8), 30);
  EXPECT_EQ(model().GetOutputParam(2, 1), 2);
  // The bus count has to agree with the output pair that was kept, not with the rejected 9.
  EXPECT_EQ(stage().m_partsPerBus[2].load(), 1u);
  EXPECT_LT(instance.engine.GetReverb().m_presetIndex, 16u);
}

TEST_F(PerformanceFileTest, APartSnapshotRestoresThePart) {
  ASSERT_EQ(model().SetPartParam(4, 7, 64, 0), 1);
  ASSERT_EQ(model().SetPartParam(4, 8, 12, 0), 1);
  ASSERT_TRUE(controller().GetPart(4).GetParams().SetCutoff(-30));
  std::vector<uint8_t> snapshot;
  ASSERT_EQ(model().SavePartSnapshot(4, snapshot), 18681);

  ASSERT_EQ(model().SetPartParam(4, 7, 120, 0), 1);
  ASSERT_EQ(model().SetPartParam(4, 8, -40, 0), 1);
  ASSERT_TRUE(controller().GetPart(4).GetParams().SetCutoff(10));
  // The length must match exactly; one byte less is refused and the part keeps its volume of 120.
  EXPECT_FALSE(model().RestorePartSnapshot(4, snapshot.data(), snapshot.size() - 1));
  EXPECT_EQ(model().GetPartParam(4, 7), 120);
  // Parts run from 0 to 15, so 16 is the first index refused.
  EXPECT_FALSE(model().RestorePartSnapshot(16, snapshot.data(), snapshot.size()));

  // Forgets what the edits above announced, so that the count covers the restore alone.
  listener.params.clear();
  ASSERT_TRUE(model().RestorePartSnapshot(4, snapshot.data(), snapshot.size()));
  EXPECT_EQ(listener.Count(kAllChanged), 1);
  std::vector<uint8_t> again;
  ASSERT_EQ(model().SavePartSnapshot(4, again), 18681);
  EXPECT_TRUE(again == snapshot);
  EXPECT_EQ(controller().GetPart(4).GetParams().GetCutoff(), -30);

  snapshot[7] = 0;  // pan -64: the part keeps its pan
  // 5 differs from both the 12 saved earlier and the -64 now in the snapshot, so reading 5
  // afterwards can only mean the pan was left alone.
  ASSERT_EQ(model().SetPartParam(4, 8, 5, 0), 1);
  ASSERT_TRUE(model().RestorePartSnapshot(4, snapshot.data(), snapshot.size()));
  EXPECT_EQ(model().GetPartParam(4, 8), 5);
}

}  // namespace
