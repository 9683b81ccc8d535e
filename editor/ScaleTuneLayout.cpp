/*
 * Computes the scale tune panel's record table at compile time from a short list of fixed controls
 * and one row of positions per note. Each note yields three records: a keyboard key, a knob and a
 * spin box. The order in which they are written matters, because controls are made in table order.
 */
#include "editor/ScaleTuneLayout.h"

#include <array>
#include <cstddef>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

constexpr int kNotes = ScaleTuneParam::kNoteCount;
constexpr int32_t kKeyY = 80;

constexpr LayoutRecord kFixedRecords[] = {
    {ControlType::CloseButton, 244, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    // The temperament and its key.
    {ControlType::TemperamentButton, 87, 38, MakeParamId(kGroupScaleTune, ScaleTuneParam::TemperamentApplied), 0, 0, 0},
};

// One row per note, C first.
struct NoteRecord {
  int32_t keyType;
  int32_t keyX;
  int32_t knobX;
  int32_t knobY;
  int32_t boxX;
  int32_t boxY;
};

// Indexed by note number, so the row order must not change: row 1 is C sharp, with its key at x
// 46, its knob at 32, 203 and its box at 37, 59.
constexpr NoteRecord kNoteRecords[kNotes] = {
    {ControlType::ScaleKeyC, 22, 14, 234, 22, 170},        // C
    {ControlType::ScaleKeyBlack, 46, 32, 203, 37, 59},     // C sharp
    {ControlType::ScaleKeyD, 54, 49, 234, 54, 170},        // D
    {ControlType::ScaleKeyBlack, 78, 67, 203, 71, 59},     // E flat
    {ControlType::ScaleKeyE, 86, 84, 234, 86, 170},        // E
    {ControlType::ScaleKeyC, 118, 119, 234, 118, 170},     // F
    {ControlType::ScaleKeyBlack, 142, 135, 203, 133, 59},  // F sharp
    {ControlType::ScaleKeyD, 150, 154, 234, 150, 170},     // G
    {ControlType::ScaleKeyBlack, 174, 170, 203, 167, 59},  // G sharp
    {ControlType::ScaleKeyD, 182, 189, 234, 182, 170},     // A
    {ControlType::ScaleKeyBlack, 206, 205, 203, 201, 59},  // B flat
    {ControlType::ScaleKeyE, 214, 224, 234, 214, 170},     // B
};

// The note is the parameter number, C first.
constexpr uint32_t NoteId(int note) { return MakeParamId(kGroupScaleTune, static_cast<uint32_t>(note)); }
// NoteId uses the note directly as the parameter number, so a C other than 0 would tie each row to
// the wrong offset.
static_assert(ScaleTuneParam::C == 0);

// The low byte of the identifier carries the key to play, and the OR needs that byte clear in
// NoteId. C sharp, note 1, gets 60 + 1 = 61. The panel later reads this byte to find the note
// again.
constexpr LayoutRecord KeyRecord(int note) {
  const NoteRecord& row = kNoteRecords[note];
  return LayoutRecord{row.keyType, row.keyX, kKeyY, NoteId(note) | static_cast<uint32_t>(kScaleTuneFirstKey + note),
                      0,           0,        1};
}

// Fills 2 fixed records, 7 white keys, 5 black keys, 12 knobs and 12 spin boxes, in that order,
// which makes 38.
constexpr auto BuildRecords() {
  std::array<LayoutRecord, std::size(kFixedRecords) + 3 * kNotes> records{};
  std::size_t n = 0;
  for (const LayoutRecord& record : kFixedRecords) records[n++] = record;
  // White keys before black ones: the black keys overlap them and must lie on top.
  for (int note = 0; note < kNotes; ++note) {
    if (kNoteRecords[note].keyType != ControlType::ScaleKeyBlack) records[n++] = KeyRecord(note);
  }
  for (int note = 0; note < kNotes; ++note) {
    if (kNoteRecords[note].keyType == ControlType::ScaleKeyBlack) records[n++] = KeyRecord(note);
  }
  for (int note = 0; note < kNotes; ++note) {
    const NoteRecord& row = kNoteRecords[note];
    records[n++] = LayoutRecord{ControlType::BlueKnob, row.knobX, row.knobY, NoteId(note), 0, -63, 63};
  }
  for (int note = 0; note < kNotes; ++note) {
    const NoteRecord& row = kNoteRecords[note];
    records[n++] = LayoutRecord{ControlType::NarrowSpinBox, row.boxX, row.boxY, NoteId(note), 0, -63, 63};
  }
  return records;
}

constexpr auto kRecords = BuildRecords();
static_assert(kRecords.size() == kScaleTuneRecordCount);

}  // namespace

const LayoutHeader kScaleTuneLayout = {4, 431, kRecords.data(), kScaleTuneRecordCount};
