/*
 * Lays out the two pages of the chorus panel as tables built at compile time. BuildPage joins the
 * common head, the rows of one effect type and the common send and level rows into one array per
 * page, and each layout header points at its array. A control common to both pages is therefore
 * edited once and stands at the same place on both.
 */
#include "editor/ChorusLayout.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

// The type switch has to be on both pages, as it is the control that leads from one to the other.
constexpr LayoutRecord kHead[] = {
    {920, 15, 42, 0x05030000, 0, 1, 2},       // "Chorus Type" (1 chorus, 2 delay)
    {505, 367, 42, 0x05150000, 0, 0, 1},      // preset edited
    {1401, 376, 41, 0x05140000, 0, 0, 0},     // "Chorus Preset"
    {416, 493, 42, 0x080E0000, 0, 0, 0},      // store into a user slot
    {414, 523, 14, 0x08060000, 0, 0, 0},      // close
};

// Apart from the filter type, each parameter has two records with the same id and range, one at y
// 86 and one at y 115. Change the range in both, or the two controls would disagree about the
// values allowed.
constexpr LayoutRecord kChorusRows[] = {
    {101, 25, 86, 0x05050000, 0, 0, 125},     // "Chorus Pre Dly"
    {1003, 24, 115, 0x05050000, 0, 0, 125},
    {101, 81, 86, 0x05060000, 0, 0, 127},     // "Chorus Rate"
    {1004, 76, 115, 0x05060000, 0, 0, 127},
    {101, 138, 86, 0x05070000, 0, 0, 127},    // "Chorus Depth"
    {1002, 139, 115, 0x05070000, 0, 0, 127},
    {101, 195, 86, 0x05080000, 0, 0, 90},     // "Chorus Phase"
    {1002, 197, 115, 0x05080000, 0, 0, 90},
    {101, 253, 86, 0x05090000, 0, 0, 127},    // "Chorus Feedback"
    {1002, 255, 115, 0x05090000, 0, 0, 127},
    {921, 320, 93, 0x050A0000, 0, 0, 2},      // "Chorus Filter Type"
    {101, 383, 86, 0x050B0000, 0, 0, 16},     // "Chorus Cutoff Freq"
    {1003, 383, 115, 0x050B0000, 0, 0, 16},
};

// Every parameter here has such a pair. The ranges differ from the chorus ones: times run from 200
// to 1000 and feedback stops at 98.
constexpr LayoutRecord kDelayRows[] = {
    {101, 25, 86, 0x050C0000, 0, 200, 1000},  // "Delay Time LEFT"
    {1003, 25, 115, 0x050C0000, 0, 200, 1000},
    {101, 76, 86, 0x050D0000, 0, 200, 1000},  // "Delay Time CENTER"
    {1003, 76, 115, 0x050D0000, 0, 200, 1000},
    {101, 128, 86, 0x050E0000, 0, 200, 1000}, // "Delay Time RIGHT"
    {1003, 128, 115, 0x050E0000, 0, 200, 1000},
    {101, 188, 86, 0x050F0000, 0, 0, 127},    // "Delay Level LEFT"
    {1002, 189, 115, 0x050F0000, 0, 0, 127},
    {101, 228, 86, 0x05100000, 0, 0, 127},    // "Delay Level CENTER"
    {1002, 229, 115, 0x05100000, 0, 0, 127},
    {101, 269, 86, 0x05110000, 0, 0, 127},    // "Delay Level RIGHT"
    {1002, 269, 115, 0x05110000, 0, 0, 127},
    {102, 329, 86, 0x05120000, 0, 0, 98},     // "Delay Feedback"
    {1002, 331, 115, 0x05120000, 0, 0, 98},
    {101, 383, 86, 0x05130000, 0, 0, 17},     // "Delay HF Damp"
    {1004, 379, 115, 0x05130000, 0, 0, 17},
};

constexpr LayoutRecord kSharedRows[] = {
    {101, 442, 86, 0x05010000, 0, 0, 127},    // "Reverb Send Level"
    {1002, 442, 115, 0x05010000, 0, 0, 127},
    {101, 492, 86, 0x05020000, 0, 0, 127},    // "Chorus Level"
    {1002, 493, 115, 0x05020000, 0, 0, 127},
};

constexpr size_t kHeadCount = std::size(kHead);
constexpr size_t kSharedCount = std::size(kSharedRows);

// N is deduced from the array, so added rows lengthen the page by themselves. The chorus page has
// head 0..4, rows 5..17 and shared 18..21.
template <size_t N>
constexpr std::array<LayoutRecord, kHeadCount + N + kSharedCount> BuildPage(const LayoutRecord (&rows)[N]) {
  std::array<LayoutRecord, kHeadCount + N + kSharedCount> records{};
  size_t n = 0;
  for (const LayoutRecord& record : kHead) records[n++] = record;
  for (const LayoutRecord& record : rows) records[n++] = record;
  for (const LayoutRecord& record : kSharedRows) records[n++] = record;
  return records;
}

constexpr auto kChorusPageRecords = BuildPage(kChorusRows);
constexpr auto kDelayPageRecords = BuildPage(kDelayRows);
// The counts in the header are written by hand: 5 + 13 + 4 = 22 and 5 + 16 + 4 = 25. A row added
// without its count stops the build.
static_assert(kChorusPageRecords.size() == kChorusPageRecordCount);
static_assert(kDelayPageRecords.size() == kDelayPageRecordCount);

}  // namespace

// The headers keep bare pointers, which stay valid because the arrays have static storage.
const LayoutHeader kChorusPageLayout = {6, 479, kChorusPageRecords.data(), kChorusPageRecordCount};
const LayoutHeader kDelayPageLayout = {7, 478, kDelayPageRecords.data(), kDelayPageRecordCount};
