#include "editor/MainPageLayout.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kParts = 16;

// One control of a part's row: its y is y0 + 35p + 2 floor(p / 4), so the
// rows come in four groups of four; the part goes into bits 8-15.
struct PartRowRecord {
  int32_t type;
  int32_t x;
  int32_t y0;
  uint32_t id;
  int32_t min;
  int32_t max;
};

constexpr uint32_t kRhythmPart = 9;
constexpr uint32_t kRhythmEditKey = 38;
constexpr uint32_t kToneEditKey = 69;
constexpr int32_t kToneGroupSwitch = 901;  // 901 + p: one switch style per part
constexpr uint32_t kPartEditCommand = 0x08070000;

constexpr PartRowRecord kPartRow[] = {
    {kToneGroupSwitch, 11, 9, 0x012A0000, 0, 3},  // tone group
    {803, 40, 12, 0x01290000, 0, 0},              // bank label
    {804, 40, 18, 0x01050000, 1, 128},            // program, shown 1-based
    {505, 58, 12, 0x01270000, 0, 1},              // part settings modified
    {701, 70, 12, 0x01000000, 0, 0},              // tone name
    {410, 205, 4, 0x01350000, 0, 0},              // next tone
    {409, 205, 17, 0x01360000, 0, 0},             // previous tone
    {403, 225, 7, 0x08110000, 0, 0},              // tone browser for the part
    {805, 258, 18, 0x01070000, 0, 127},           // volume
    {302, 287, 15, 0x01070000, 0, 127},           // volume
    {1102, 284, 9, 0x0A040000, 0, 500},           // part level
    {504, 406, 8, 0x0A040000, 0, 504},            // part peak
    {102, 426, 3, 0x01080000, -63, 63},           // pan
    {805, 459, 18, 0x01080000, -63, 63},          // pan
    {402, 494, 10, kPartEditCommand, 0, 1},       // part edit
};
constexpr int kPartRowSize = static_cast<int>(std::size(kPartRow));

constexpr LayoutRecord kOnceRecords[] = {
    {404, 541, 54, 0x08030000, 0, 0, 0},      // help document
    {408, 569, 58, 0x08120000, 0, 0, 0},      // template panel
    {408, 613, 58, 0x08130000, 0, 0, 0},      // output assign panel
    {408, 658, 58, 0x08050000, 0, 0, 0},      // settings panel
    {1301, 563, 105, 0x0D000000, 0, 0, 0},    // chorus and reverb pages
    {801, 620, 282, 0x00040000, 0, 0, 128},   // voices sounding
    {802, 620, 294, 0x00050000, 0, 0, 128},   // peak voices
    {101, 657, 277, 0x00030000, 0, 10, 128},  // polyphony limit
    {805, 660, 311, 0x00030000, 0, 10, 128},  // polyphony limit
    {301, 621, 375, 0x00000000, 0, 0, 127},   // master volume
    {805, 619, 541, 0x00000000, 0, 0, 127},   // master volume
    {1101, 660, 370, 0x0A000000, 0, 0, 500},  // master level left
    {1101, 673, 370, 0x0A010000, 0, 0, 500},  // master level right
    {503, 661, 358, 0x0A000000, 0, 0, 504},   // master peak left
    {503, 674, 358, 0x0A010000, 0, 0, 504},   // master peak right
    {502, 574, 370, 0x0A080000, 0, 0, 1},     // MIDI activity
    {406, 573, 481, 0x08000000, 0, 0, 0},     // reset all parts
    {406, 573, 523, 0x08160000, 0, 0, 0},     // reset the effects
};
constexpr int kOnceCount = static_cast<int>(std::size(kOnceRecords));

constexpr LayoutRecord PartRecord(const PartRowRecord& row, int part) {
  const uint32_t p = static_cast<uint32_t>(part);
  uint32_t id = row.id | (p << 8);
  if (row.id == kPartEditCommand) id |= p == kRhythmPart ? kRhythmEditKey : kToneEditKey;
  const int32_t type = row.type == kToneGroupSwitch ? kToneGroupSwitch + part : row.type;
  return LayoutRecord{type, row.x, row.y0 + 35 * part + 2 * (part / 4), id, 0, row.min, row.max};
}

constexpr std::array<LayoutRecord, kParts * kPartRowSize + kOnceCount> BuildMainPage() {
  std::array<LayoutRecord, kParts * kPartRowSize + kOnceCount> records{};
  std::size_t n = 0;
  for (int part = 0; part < kParts; ++part) {
    for (const PartRowRecord& row : kPartRow) records[n++] = PartRecord(row, part);
  }
  for (const LayoutRecord& record : kOnceRecords) records[n++] = record;
  return records;
}

constexpr auto kMainPageRecords = BuildMainPage();
static_assert(kMainPageRecords.size() == kMainPageRecordCount);

constexpr LayoutRecord kChorusPageRecords[] = {
    {501, 19, 14, 0x05000000, 0, 0, 1},   // chorus on
    {501, 83, 14, 0x04000000, 0, 0, 1},   // reverb on
    {405, 6, 32, 0x05000000, 0, 0, 1},    // chorus on/off
    {401, 89, 32, 0x08150000, 0, 0, 0},   // chorus panel
    {505, 13, 54, 0x05150000, 0, 0, 1},   // chorus preset edited
    {1401, 22, 53, 0x05140000, 0, 0, 0},  // chorus preset
    {101, 20, 83, 0x05010000, 0, 0, 127}, // chorus send to reverb
    {805, 23, 117, 0x05010000, 0, 0, 127},
    {101, 83, 83, 0x05020000, 0, 0, 127}, // chorus level
    {805, 86, 117, 0x05020000, 0, 0, 127},
};
static_assert(std::size(kChorusPageRecords) == 10);

constexpr LayoutRecord kReverbPageRecords[] = {
    {501, 19, 14, 0x05000000, 0, 0, 1},   // chorus on
    {501, 83, 14, 0x04000000, 0, 0, 1},   // reverb on
    {405, 6, 32, 0x04000000, 0, 0, 1},    // reverb on/off
    {401, 89, 32, 0x08140000, 0, 0, 0},   // reverb panel
    {505, 13, 54, 0x04130000, 0, 0, 1},   // reverb preset edited
    {1401, 22, 53, 0x04120000, 0, 0, 0},  // reverb preset
    {101, 53, 83, 0x04010000, 0, 0, 127}, // reverb level
    {805, 55, 117, 0x04010000, 0, 0, 127},
};
static_assert(std::size(kReverbPageRecords) == 8);

}  // namespace

const LayoutHeader kMainPageLayout = {0, 376, kMainPageRecords.data(), kMainPageRecordCount};

const LayoutHeader kEffectMiniPages[kEffectMiniPageCount] = {
    {100, 377, kChorusPageRecords, static_cast<int32_t>(std::size(kChorusPageRecords))},
    {101, 392, kReverbPageRecords, static_cast<int32_t>(std::size(kReverbPageRecords))},
};
