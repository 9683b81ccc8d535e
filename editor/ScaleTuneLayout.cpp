#include "editor/ScaleTuneLayout.h"

#include <array>
#include <cstddef>

#include "common/ParamCatalogue.h"

namespace {

constexpr int kNotes = ScaleTuneParam::kNoteCount;
constexpr int32_t kKeyY = 80;

constexpr LayoutRecord kFixedRecords[] = {
    {414, 244, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    // The temperament and its key.
    {1402, 87, 38, MakeParamId(kGroupScaleTune, ScaleTuneParam::TemperamentApplied), 0, 0, 0},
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

constexpr NoteRecord kNoteRecords[kNotes] = {
    {419, 22, 14, 234, 22, 170},   // C
    {418, 46, 32, 203, 37, 59},    // C sharp
    {420, 54, 49, 234, 54, 170},   // D
    {418, 78, 67, 203, 71, 59},    // E flat
    {421, 86, 84, 234, 86, 170},   // E
    {419, 118, 119, 234, 118, 170}, // F
    {418, 142, 135, 203, 133, 59}, // F sharp
    {420, 150, 154, 234, 150, 170}, // G
    {418, 174, 170, 203, 167, 59}, // G sharp
    {420, 182, 189, 234, 182, 170}, // A
    {418, 206, 205, 203, 201, 59}, // B flat
    {421, 214, 224, 234, 214, 170}, // B
};

constexpr int32_t kBlackKey = 418;

// The note is the parameter number, C first.
constexpr uint32_t NoteId(int note) { return MakeParamId(kGroupScaleTune, static_cast<uint32_t>(note)); }
static_assert(ScaleTuneParam::C == 0);

constexpr LayoutRecord KeyRecord(int note) {
  const NoteRecord& row = kNoteRecords[note];
  return LayoutRecord{row.keyType, row.keyX, kKeyY, NoteId(note) | static_cast<uint32_t>(kScaleTuneFirstKey + note), 0,
                      0, 1};
}

constexpr auto BuildRecords() {
  std::array<LayoutRecord, std::size(kFixedRecords) + 3 * kNotes> records{};
  std::size_t n = 0;
  for (const LayoutRecord& record : kFixedRecords) records[n++] = record;
  // White keys before black ones: the black keys overlap them and must lie on top.
  for (int note = 0; note < kNotes; ++note) {
    if (kNoteRecords[note].keyType != kBlackKey) records[n++] = KeyRecord(note);
  }
  for (int note = 0; note < kNotes; ++note) {
    if (kNoteRecords[note].keyType == kBlackKey) records[n++] = KeyRecord(note);
  }
  for (int note = 0; note < kNotes; ++note) {
    const NoteRecord& row = kNoteRecords[note];
    records[n++] = LayoutRecord{102, row.knobX, row.knobY, NoteId(note), 0, -63, 63};
  }
  for (int note = 0; note < kNotes; ++note) {
    const NoteRecord& row = kNoteRecords[note];
    records[n++] = LayoutRecord{1002, row.boxX, row.boxY, NoteId(note), 0, -63, 63};
  }
  return records;
}

constexpr auto kRecords = BuildRecords();
static_assert(kRecords.size() == kScaleTuneRecordCount);

}  // namespace

const LayoutHeader kScaleTuneLayout = {4, 431, kRecords.data(), kScaleTuneRecordCount};
