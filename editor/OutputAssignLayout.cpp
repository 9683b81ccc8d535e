/*
 * Builds the constant table of the output assign panel at compile time. Three fixed controls come
 * first, then BuildRecords runs PartRecord over two templates for the sixteen parts, which are set
 * in two columns of eight.
 */
#include "editor/OutputAssignLayout.h"

#include <array>
#include <cstddef>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

constexpr int kParts = 16;
constexpr int kPartsPerColumn = 8;
constexpr int32_t kRowPitch = 19;

constexpr LayoutRecord kFixedRecords[] = {
    {ControlType::CloseButton, 416, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {ControlType::OnOffButton, 133, 47, MakeParamId(kGroupOutputAssign, OutputAssignParam::MultiOutput), 0, 0,
     1},  // output routing on/off
    // Reset the assignments.
    {ControlType::SmallResetButton, 385, 44, MakeParamId(kGroupOutputAssign, OutputAssignParam::ResetOutputs), 0, 0, 1},
};

// Parts 1-8 in the left column, 9-16 in the right one; the part goes into bits 8-15.
struct PartColumnRecord {
  int32_t type;
  int32_t leftX;
  int32_t rightX;
  int32_t y0;
  // The part field is zero here and is merged in by PartRecord.
  uint32_t id;
  int32_t min;
  int32_t max;
};

constexpr PartColumnRecord kPartRecords[] = {
    {ControlType::NameText, 36, 245, 91, MakeParamId(kGroupPart, PartParam::Name), 0, 0},  // tone name
    {ControlType::OutputPairSwitch, 168, 378, 92, MakeParamId(kGroupOutputAssign, OutputAssignParam::PartOutput), 0,
     3},  // output pair
};

// Part 10 falls in the right column, third row: its name stands at x = 245, y = 91 + 19 * 2 = 129,
// with 0xA00 in the identifier.
constexpr LayoutRecord PartRecord(const PartColumnRecord& row, int part) {
  const bool left = part < kPartsPerColumn;
  const int32_t x = left ? row.leftX : row.rightX;
  const int32_t y = row.y0 + kRowPitch * (part % kPartsPerColumn);
  return LayoutRecord{row.type, x, y, row.id | (static_cast<uint32_t>(part) << 8), 0, row.min, row.max};
}

constexpr auto BuildRecords() {
  std::array<LayoutRecord, std::size(kFixedRecords) + kParts * std::size(kPartRecords)> records{};
  std::size_t n = 0;
  for (const LayoutRecord& record : kFixedRecords) records[n++] = record;
  // The template is the outer loop, so the sixteen names precede the sixteen output switches,
  // unlike the mixer page, which goes part by part.
  for (const PartColumnRecord& row : kPartRecords) {
    for (int part = 0; part < kParts; ++part) records[n++] = PartRecord(row, part);
  }
  return records;
}

constexpr auto kRecords = BuildRecords();
// 3 fixed records plus 16 parts times 2 make 35.
static_assert(kRecords.size() == kOutputAssignRecordCount);

}  // namespace

const LayoutHeader kOutputAssignLayout = {8, 480, kRecords.data(), kOutputAssignRecordCount};
