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
#include "tools/dataset/DataSetBuilder.h"
#include "tools/dataset/RomEncoder.h"

namespace fs = std::filesystem;

namespace {

intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

uint32_t Msg(int status, int a, int b = 0) {
  return static_cast<uint32_t>(status) | (static_cast<uint32_t>(a) << 8) | (static_cast<uint32_t>(b) << 16);
}

class WavePositionCheckTest : public ::testing::Test {
 protected:
  // One data set as built and a copy whose first wave set's records all end
  // past its ROM and whose second wave set has no ROM in the registry.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/belv-wavecheck-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    s_folder = pattern;
    DataSetOptions options;
    options.outFolder = s_folder + "/intact";
    options.full = false;
    options.form = DataSetOptions::Form::kFiles;
    ASSERT_TRUE(CDataSetBuilder(options).Build());
    const std::string broken = s_folder + "/broken";
    fs::copy(options.outFolder, broken, fs::copy_options::recursive);
    BreakFirstSet(broken);
    DropSecondRom(broken);
  }
  static void TearDownTestSuite() { std::system(("rm -rf '" + s_folder + "'").c_str()); }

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
    if (m_previousRegistry.empty()) {
      unsetenv("BELVANTINE_REGISTRY");
    } else {
      setenv("BELVANTINE_REGISTRY", m_previousRegistry.c_str(), 1);
    }
  }

  void Start(const std::string& set) {
    const char* previous = std::getenv("BELVANTINE_REGISTRY");
    m_previousRegistry = previous != nullptr ? previous : "";
    setenv("BELVANTINE_REGISTRY", (s_folder + "/" + set + "/belvantine.reg").c_str(), 1);
    plugin = std::make_unique<CSynthPlugin>(&QuietHost, 1);
    ASSERT_FALSE(plugin->InitFailed());
  }

  void Send(const std::vector<uint32_t>& packed) {
    std::vector<VstMidiEvent> midi(packed.size());
    std::vector<char> block(sizeof(VstEvents) + packed.size() * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = static_cast<int32_t>(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
      midi[i] = VstMidiEvent{};
      midi[i].type = kVstMidiType;
      midi[i].byteSize = 24;
      for (int b = 0; b < 3; ++b) midi[i].midiData[b] = static_cast<char>(packed[i] >> (8 * b));
      list->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    plugin->processEvents(list);
  }

  // The loudest sample of every output over host calls of 512 frames.
  float Peak(int calls) {
    std::vector<std::vector<float>> channels(8, std::vector<float>(512));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    float peak = 0.0f;
    for (int i = 0; i < calls; ++i) {
      plugin->processReplacing(nullptr, outputs, 512);
      for (const std::vector<float>& channel : channels) {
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
