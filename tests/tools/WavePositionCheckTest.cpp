// Sample records are checked against the ROMs the engine really loaded: a
// record that reaches past its ROM, and every record of a wave set whose ROM
// is missing, play nothing inside a running instance (and under the
// sanitizers nothing reads past a ROM image).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller/SynthController.h"
#include "platform/FileIo.h"
#include "plugin/SynthPlugin.h"
#include "soundlib/WpfTable.h"
#include "tests/support/PluginDataSetTest.h"
#include "tools/dataset/DataSetBuilder.h"
#include "tools/dataset/RomEncoder.h"

namespace fs = std::filesystem;

namespace {

using plugintest::Msg;
using plugintest::QuietHost;

class WavePositionCheckTest : public ::testing::Test {
 protected:
  // One data set as built and a copy whose first wave set's records all end
  // past its ROM and whose second wave set has no ROM in the registry.
  static void SetUpTestSuite() {
    ASSERT_NO_FATAL_FAILURE(plugintest::MakeTempFolder("/tmp/belv-wavecheck-XXXXXX", s_folder));
    const std::string intact = s_folder + "/intact";
    ASSERT_NO_FATAL_FAILURE(plugintest::BuildSmallDataSet(intact, DataSetOptions::Form::kFiles));
    const std::string broken = s_folder + "/broken";
    fs::copy(intact, broken, fs::copy_options::recursive);
    BreakFirstSet(broken);
    DropSecondRom(broken);
  }
  static void TearDownTestSuite() { plugintest::RemoveFolder(s_folder); }

  static void BreakFirstSet(const std::string& folder) {
    uint64_t romBytes = 0;
    for (uint32_t page = 0; fs::exists(JoinPath(folder, CDataSetBuilder::RomFileName(0, page))); ++page) {
      romBytes += CRomEncoder::kPageSize;
    }
    ASSERT_GT(romBytes, 0u);
    const std::string path = JoinPath(folder, CDataSetBuilder::WpfFileName(0));
    CWpfTable table;
    ASSERT_TRUE(table.LoadFromFile(path));
    std::vector<WpfRecord> records;
    for (uint32_t i = 0; i < table.GetRecordCount(); ++i) {
      WpfRecord record = *table.GetRecord(i);
      record.end = static_cast<uint32_t>(romBytes + 64 * i);  // the first lands on the ROM's size itself
      record.loopStart = std::min(record.loopStart, record.end);
      records.push_back(record);
    }
    ASSERT_FALSE(records.empty());
    ASSERT_TRUE(WriteWholeFile(path, CWpfTable::Serialize(records)));
  }

  static void DropSecondRom(const std::string& folder) {
    const std::string path = folder + "/belvantine.reg";
    std::vector<uint8_t> text;
    ASSERT_TRUE(ReadWholeFile(path, 1 << 20, text));
    std::string kept;
    std::string line;
    for (uint8_t c : text) {
      line += static_cast<char>(c);
      if (c != '\n') continue;
      if (line.find("_01\"=") == std::string::npos) kept += line;
      line.clear();
    }
    kept += line;
    ASSERT_TRUE(WriteWholeFile(path, kept.data(), kept.size()));
  }

  void TearDown() override {
    plugin.reset();
    plugintest::RestoreRegistry(m_previousRegistry);
  }

  void Start(const std::string& set) {
    m_previousRegistry = plugintest::PointRegistryAt(s_folder + "/" + set + "/belvantine.reg");
    plugin = std::make_unique<CSynthPlugin>(&QuietHost, 1);
    ASSERT_FALSE(plugin->InitFailed());
  }

  void Send(const std::vector<uint32_t>& packed) {
    plugintest::MidiEventList events(packed);
    plugin->processEvents(events.List());
  }

  // The loudest sample of every output over host calls of 512 frames.
  float Peak(int calls) {
    plugintest::HostOutputs out(512);
    float peak = 0.0f;
    for (int i = 0; i < calls; ++i) {
      plugin->processReplacing(nullptr, out.outputs, 512);
      for (const std::vector<float>& channel : out.channels) {
        for (float v : channel) peak = std::max(peak, std::fabs(v));
      }
    }
    return peak;
  }

  // A violin chord on part 1 (first wave set), then kick and snare on part 10 (second set).
  float PeakOfPitched() {
    Send({Msg(0xB0, 0, 0), Msg(0xB0, 32, 0), Msg(0xC0, 2)});
    Send({Msg(0x90, 60, 110), Msg(0x90, 67, 110), Msg(0x90, 72, 110)});
    return Peak(20);
  }
  float PeakOfDrums() {
    Send({Msg(0x99, 36, 120), Msg(0x99, 38, 120)});
    return Peak(20);
  }

  static int SilentRecords(int set) {
    const CWpfTable* table = CSynthController::GetWpfTable(set);
    if (table == nullptr) return -1;
    int silent = 0;
    for (uint32_t i = 0; i < table->GetRecordCount(); ++i) {
      const WpfRecord* record = table->GetRecord(i);
      if (record->start == 0 && record->end == 0 && record->loopMode == CWpfTable::kSilentLoopMode) ++silent;
    }
    return silent;
  }

  static std::string s_folder;
  std::string m_previousRegistry;
  std::unique_ptr<CSynthPlugin> plugin;
};
std::string WavePositionCheckTest::s_folder;

TEST_F(WavePositionCheckTest, TheIntactSetPlaysBothWaveSets) {
  Start("intact");
  EXPECT_EQ(SilentRecords(0), 0);
  EXPECT_EQ(SilentRecords(1), 0);
  EXPECT_GT(PeakOfPitched(), 1e-3f);
  EXPECT_GT(PeakOfDrums(), 1e-3f);
}

TEST_F(WavePositionCheckTest, RecordsPastTheirRomAndASetWithoutItsRomPlayNothing) {
  Start("broken");
  ASSERT_EQ(CSynthController::GetTableCount(), 2);
  EXPECT_EQ(SilentRecords(0), static_cast<int>(CSynthController::GetWpfTable(0)->GetRecordCount()));
  EXPECT_EQ(SilentRecords(1), static_cast<int>(CSynthController::GetWpfTable(1)->GetRecordCount()));
  EXPECT_EQ(PeakOfPitched(), 0.0f);
  EXPECT_EQ(PeakOfDrums(), 0.0f);
  // A second instance reuses the checked tables.
  CSynthPlugin second(&QuietHost, 1);
  ASSERT_FALSE(second.InitFailed());
  EXPECT_EQ(SilentRecords(0), static_cast<int>(CSynthController::GetWpfTable(0)->GetRecordCount()));
}

}  // namespace
