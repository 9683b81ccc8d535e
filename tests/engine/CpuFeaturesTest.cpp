/*
 * Checks how the processor's abilities and a registry preference are combined into the flags that
 * choose between SSE and 3DNow! code. The combining rule, the registry read and the detection are
 * tested apart. The registry text and the forced flags are process-wide overrides, so each test
 * clears its own at the end.
 */
#include <gtest/gtest.h>

#include "engine/CpuFeatures.h"
#include "platform/Registry.h"

namespace {

TEST(CpuFeaturesTest, CombinesProcessorAndPreference) {
  struct Case {
    bool sse, amd3dNow, prefer;
    uint32_t flags;
  };
  // The preference matters only when the processor has both: without it 3DNow! alone is reported,
  // with it both flags. It cannot add SSE to a processor that lacks it.
  const Case cases[] = {
      {false, false, false, 0},        {false, false, true, 0},
      {true, false, false, kCpuSse},   {true, false, true, kCpuSse},
      {false, true, false, kCpu3dNow}, {false, true, true, kCpu3dNow},
      {true, true, false, kCpu3dNow},  {true, true, true, kCpuSse | kCpu3dNow},
  };
  for (const Case& c : cases) {
    CpuIdFeatures cpu;
    cpu.sse = c.sse;
    cpu.amd3dNow = c.amd3dNow;
    EXPECT_EQ(CombineCpuFeatures(cpu, c.prefer), c.flags) << c.sse << c.amd3dNow << c.prefer;
  }
}

TEST(CpuFeaturesTest, PreferredSseReadsAnyTypeAsFourBytes) {
  const std::string head = "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\JXCommon]\n";
  struct Case {
    std::string values;
    bool preferred;
  };
  // In 00010000 the lowest byte is 0 but a higher one is not, and it still counts as true, so all
  // four bytes are looked at. That row also shows that the case of the name is ignored.
  const Case cases[] = {
      {"\"PreferredSSE\"=dword:00000001\n", true},
      {"\"PreferredSSE\"=dword:00000000\n", false},
      {"\"preferredsse\"=dword:00010000\n", true},
      {"\"PreferredSSE\"=\"1\"\n", true},  // the text's first byte is not 0
      {"\"PreferredSSE\"=\"\"\n", false},  // only the terminating zero
      {"\"Other\"=dword:00000001\n", false},
  };
  for (const Case& c : cases) {
    SetRegistryOverride(head + c.values, "/tmp");
    EXPECT_EQ(ReadPreferredSse(), c.preferred) << c.values;
  }
  // A missing key reads as false, like a missing value.
  SetRegistryOverride("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Other]\n", "/tmp");
  EXPECT_FALSE(ReadPreferredSse());
  ClearRegistryOverride();
}

TEST(CpuFeaturesTest, DetectionIsStableAndTheSeamForcesEitherBuild) {
  const uint32_t detected = DetectCpuFeatures();
  EXPECT_EQ(DetectCpuFeatures(), detected);
  SetCpuFeaturesOverride(kCpu3dNow);
  EXPECT_EQ(DetectCpuFeatures(), kCpu3dNow);
  SetCpuFeaturesOverride(kCpuSse);
  EXPECT_EQ(DetectCpuFeatures(), kCpuSse);
  ClearCpuFeaturesOverride();
  // The override hides the detected flags without changing them.
  EXPECT_EQ(DetectCpuFeatures(), detected);
}

}  // namespace
