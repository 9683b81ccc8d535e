/*
 * Checks the table that binds a MIDI channel and controller to a parameter. The tests fill a
 * CCcMap from a built-in map, by Assign, by raw index or from a byte image, then read it back
 * through Get, Find or WriteBlock. The raw index is channel * kControllers + controller, and
 * SetRaw can fill bank select entries (controllers 0 and 32) that Get and Find then treat as
 * empty. Assign keeps a parameter at one position, whereas SetRaw can place it at several.
 */
#include "controller/CcMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr ParamId PartParam(uint32_t n, uint32_t part) { return MakeParamId(kGroupPart, n, part); }

int32_t CountBound(const CCcMap& map) {
  int32_t count = 0;
  for (int32_t i = 0; i < CCcMap::kEntryCount; ++i) count += map.GetRaw(i) != kParamNone ? 1 : 0;
  return count;
}

TEST(CcMapTest, NormalMapBindsEveryPartOnItsChannelAndMasterVolume) {
  CCcMap map;
  map.m_learn = 1;
  map.LoadNormalMap();
  // 34 bindings on each of 16 channels make 544, and master volume on channel 0 alone makes 545.
  EXPECT_EQ(CountBound(map), 16 * 34 + 1);
  EXPECT_EQ(map.Get(0, 7), PartParam(7, 0));
  EXPECT_EQ(map.Get(15, 10), PartParam(8, 15));
  EXPECT_EQ(map.Get(4, 91), PartParam(10, 4));
  EXPECT_EQ(map.Get(4, 93), PartParam(9, 4));
  EXPECT_EQ(map.Get(0, 3), MakeParamId(kGroupSystem, 0));
  EXPECT_EQ(map.Get(1, 3), kParamNone);
  EXPECT_EQ(map.m_bankMode.load(), 0u);
  EXPECT_EQ(map.m_learn.load(), 1u) << "a built-in map leaves learning alone";
}

TEST(CcMapTest, LogicMapCarriesTheChannelInEffectEntriesAndFoldsBanks) {
  CCcMap map;
  EXPECT_EQ(map.SelectPresetMap(2), 1);
  EXPECT_EQ(CountBound(map), 16 * 17);
  EXPECT_EQ(map.Get(0, 12), 0x04120000u);
  // The channel sits in the second lowest byte: channel 5 turns 0x04120000 into 0x04120500.
  EXPECT_EQ(map.Get(5, 12), 0x04120500u);
  EXPECT_EQ(map.Get(5, 15), 0x05020500u);
  EXPECT_EQ(map.Get(9, 2), PartParam(7, 9));
  EXPECT_EQ(map.m_bankMode.load(), 1u);
  EXPECT_EQ(map.SelectPresetMap(0), 1);
  EXPECT_EQ(CountBound(map), 0);
  EXPECT_EQ(map.m_bankMode.load(), 0u);
  EXPECT_EQ(map.SelectPresetMap(3), 0);
  EXPECT_EQ(map.SelectPresetMap(-1), 0);
}

TEST(CcMapTest, APositionThatIsNotValidIsNeverBoundAndReadsEmpty) {
  CCcMap map;
  map.Clear();
  // Controllers end at 119. Without a range check, channel 0 controller 120 would be raw index
  // 120, which is channel 1 controller 0.
  const int32_t positions[][2] = {{0, 0}, {0, 32}, {0, 120}, {0, 127}, {16, 7}, {-1, 7}, {0, -1}};
  for (const auto& p : positions) {
    map.Assign(PartParam(7, 0), p[0], p[1]);
    EXPECT_EQ(map.Get(p[0], p[1]), kParamNone);
  }
  EXPECT_EQ(CountBound(map), 0);
  // A loaded image may fill bank select; Get still hides it.
  map.SetRaw(2 * CCcMap::kControllers + 32, PartParam(7, 2));
  EXPECT_EQ(map.Get(2, 32), kParamNone);
}

TEST(CcMapTest, AParameterIsBoundAtOnePositionOnly) {
  CCcMap map;
  map.LoadNormalMap();
  const ParamId volume3 = PartParam(7, 2);
  EXPECT_EQ(map.Get(2, 7), volume3);
  // The move must empty channel 2 controller 7, or two positions would drive one parameter.
  map.Assign(volume3, 5, 20);
  EXPECT_EQ(map.Get(2, 7), kParamNone);
  EXPECT_EQ(map.Get(5, 20), volume3);
  int32_t channel = -1;
  int32_t controller = -1;
  ASSERT_EQ(map.Find(volume3, &channel, &controller), 1);
  EXPECT_EQ(channel, 5);
  EXPECT_EQ(controller, 20);
  // Emptying positions never unbinds other empty positions.
  map.Assign(kParamNone, 0, 7);
  map.Assign(kParamNone, 1, 7);
  EXPECT_EQ(map.Get(0, 7), kParamNone);
  EXPECT_EQ(map.Get(3, 7), PartParam(7, 3));
}

TEST(CcMapTest, FindSearchesLowestControllerFirstThenLowestChannel) {
  CCcMap map;
  map.Clear();
  const ParamId id = PartParam(8, 1);
  map.SetRaw(0 * CCcMap::kControllers + 50, id);
  map.SetRaw(9 * CCcMap::kControllers + 40, id);
  // The raw indexes are 50, 1120 and 400. A plain walk by index would stop at 50, but the search
  // goes controller by controller, so 40 beats 50 and then channel 3 beats 9.
  map.SetRaw(3 * CCcMap::kControllers + 40, id);
  int32_t channel = -1;
  int32_t controller = -1;
  ASSERT_EQ(map.Find(id, &channel, &controller), 1);
  EXPECT_EQ(channel, 3);
  EXPECT_EQ(controller, 40);
  EXPECT_EQ(map.Find(PartParam(8, 2), &channel, &controller), 0);
  // Bank select positions filled by a loaded image are not found.
  map.SetRaw(0 * CCcMap::kControllers + 0, id);
  map.SetRaw(1 * CCcMap::kControllers + 32, id);
  ASSERT_EQ(map.Find(id, &channel, &controller), 1);
  EXPECT_EQ(controller, 40);
  map.Clear();
  map.SetRaw(4 * CCcMap::kControllers + 32, id);
  EXPECT_EQ(map.Find(id, &channel, &controller), 0);
}

TEST(CcMapTest, TheImageRoundTripsLittleEndianAndRefusesShortData) {
  CCcMap map;
  map.LoadNormalMap();
  // The 0xEE filler shows up in any checked byte that WriteBlock leaves alone. The size is 16
  // channels * 120 controllers * 4 bytes plus one bank mode byte, 7681.
  std::vector<uint8_t> image(CCcMap::kImageSize, 0xEE);
  ASSERT_EQ(map.WriteBlock(image.data()), 7681);
  // Channel 0 controller 7: part 1's volume, 0x01070000, low byte first.
  EXPECT_EQ(image[7 * 4 + 0], 0x00);
  EXPECT_EQ(image[7 * 4 + 1], 0x00);
  EXPECT_EQ(image[7 * 4 + 2], 0x07);
  EXPECT_EQ(image[7 * 4 + 3], 0x01);
  EXPECT_EQ(image[7680], 0);

  image[7680] = 5;
  CCcMap other;
  other.Clear();
  EXPECT_EQ(other.ReadBlock(image.data(), image.size() - 1), 0);
  EXPECT_EQ(CountBound(other), 0) << "a short image changes nothing";
  EXPECT_EQ(other.ReadBlock(image.data(), image.size()), 7681);
  EXPECT_EQ(other.m_bankMode.load(), 1u) << "any non-zero byte is bank mode 1";
  EXPECT_EQ(other.Get(0, 7), PartParam(7, 0));
  std::vector<uint8_t> back(CCcMap::kImageSize);
  other.WriteBlock(back.data());
  EXPECT_EQ(back[7680], 1);
  // The mode byte came back as 1, so the 5 is restored before the whole images are compared.
  back[7680] = 5;
  EXPECT_EQ(back, image);
}

}  // namespace
