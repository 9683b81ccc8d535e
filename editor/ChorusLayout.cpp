#include "editor/ChorusLayout.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "common/ParamCatalogue.h"

namespace {

constexpr LayoutRecord kHead[] = {
    {920, 15, 42, MakeParamId(kGroupChorus, ChorusParam::Type), 0, 1, 2},  // 1 chorus, 2 delay
    {505, 367, 42, MakeParamId(kGroupChorus, ChorusParam::PresetEdited), 0, 0, 1},
    {1401, 376, 41, MakeParamId(kGroupChorus, ChorusParam::Preset), 0, 0, 0},
    // Store into a user slot.
    {416, 493, 42, MakeParamId(kGroupEditorCommand, EditorCommand::SaveChorusPresets), 0, 0, 0},
    {414, 523, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
};

constexpr LayoutRecord kChorusRows[] = {
    {101, 25, 86, MakeParamId(kGroupChorus, ChorusParam::PreDly), 0, 0, 125},
    {1003, 24, 115, MakeParamId(kGroupChorus, ChorusParam::PreDly), 0, 0, 125},
    {101, 81, 86, MakeParamId(kGroupChorus, ChorusParam::Rate), 0, 0, 127},
    {1004, 76, 115, MakeParamId(kGroupChorus, ChorusParam::Rate), 0, 0, 127},
    {101, 138, 86, MakeParamId(kGroupChorus, ChorusParam::Depth), 0, 0, 127},
    {1002, 139, 115, MakeParamId(kGroupChorus, ChorusParam::Depth), 0, 0, 127},
    {101, 195, 86, MakeParamId(kGroupChorus, ChorusParam::Phase), 0, 0, 90},
    {1002, 197, 115, MakeParamId(kGroupChorus, ChorusParam::Phase), 0, 0, 90},
    {101, 253, 86, MakeParamId(kGroupChorus, ChorusParam::Feedback), 0, 0, 127},
    {1002, 255, 115, MakeParamId(kGroupChorus, ChorusParam::Feedback), 0, 0, 127},
    {921, 320, 93, MakeParamId(kGroupChorus, ChorusParam::FilterType), 0, 0, 2},
    {101, 383, 86, MakeParamId(kGroupChorus, ChorusParam::CutoffFreq), 0, 0, 16},
    {1003, 383, 115, MakeParamId(kGroupChorus, ChorusParam::CutoffFreq), 0, 0, 16},
};

constexpr LayoutRecord kDelayRows[] = {
    {101, 25, 86, MakeParamId(kGroupChorus, ChorusParam::DelayTimeLeft), 0, 200, 1000},
    {1003, 25, 115, MakeParamId(kGroupChorus, ChorusParam::DelayTimeLeft), 0, 200, 1000},
    {101, 76, 86, MakeParamId(kGroupChorus, ChorusParam::DelayTimeCenter), 0, 200, 1000},
    {1003, 76, 115, MakeParamId(kGroupChorus, ChorusParam::DelayTimeCenter), 0, 200, 1000},
    {101, 128, 86, MakeParamId(kGroupChorus, ChorusParam::DelayTimeRight), 0, 200, 1000},
    {1003, 128, 115, MakeParamId(kGroupChorus, ChorusParam::DelayTimeRight), 0, 200, 1000},
    {101, 188, 86, MakeParamId(kGroupChorus, ChorusParam::DelayLevelLeft), 0, 0, 127},
    {1002, 189, 115, MakeParamId(kGroupChorus, ChorusParam::DelayLevelLeft), 0, 0, 127},
    {101, 228, 86, MakeParamId(kGroupChorus, ChorusParam::DelayLevelCenter), 0, 0, 127},
    {1002, 229, 115, MakeParamId(kGroupChorus, ChorusParam::DelayLevelCenter), 0, 0, 127},
    {101, 269, 86, MakeParamId(kGroupChorus, ChorusParam::DelayLevelRight), 0, 0, 127},
    {1002, 269, 115, MakeParamId(kGroupChorus, ChorusParam::DelayLevelRight), 0, 0, 127},
    {102, 329, 86, MakeParamId(kGroupChorus, ChorusParam::DelayFeedback), 0, 0, 98},
    {1002, 331, 115, MakeParamId(kGroupChorus, ChorusParam::DelayFeedback), 0, 0, 98},
    {101, 383, 86, MakeParamId(kGroupChorus, ChorusParam::DelayHfDamp), 0, 0, 17},
    {1004, 379, 115, MakeParamId(kGroupChorus, ChorusParam::DelayHfDamp), 0, 0, 17},
};

constexpr LayoutRecord kSharedRows[] = {
    {101, 442, 86, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {1002, 442, 115, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {101, 492, 86, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
    {1002, 493, 115, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
};

constexpr size_t kHeadCount = std::size(kHead);
constexpr size_t kSharedCount = std::size(kSharedRows);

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
static_assert(kChorusPageRecords.size() == kChorusPageRecordCount);
static_assert(kDelayPageRecords.size() == kDelayPageRecordCount);

}  // namespace

const LayoutHeader kChorusPageLayout = {6, 479, kChorusPageRecords.data(), kChorusPageRecordCount};
const LayoutHeader kDelayPageLayout = {7, 478, kDelayPageRecords.data(), kDelayPageRecordCount};
