#include "editor/PartEditLayout.h"

#include <array>
#include <cstddef>

namespace {

constexpr int32_t kStereoFlip = 422;
constexpr int32_t kMomentary = 415;
constexpr uint32_t kPhrasePreview = 0x08170000;  // command 23 while pressed
constexpr uint32_t kRhythmKeyPreview = 0x08020000;  // command 2 while pressed

// The header and mixer strip; the rhythm page has them too, without "Stereo"
// and with the key preview in place of the phrase preview.
constexpr LayoutRecord kHeaderRows[] = {
    {1001, 7, 34, 0x01060000, 0, 0, 15},       // part shown
    {803, 85, 42, 0x01290000, 0, 0, 0},        // bank label
    {804, 85, 48, 0x01050000, 0, 1, 128},      // program, 1-based
    {505, 105, 42, 0x01270000, 0, 0, 1},       // part settings modified
    {701, 115, 42, 0x01000000, 0, 0, 0},       // tone name, pops the tone menu
    {kStereoFlip, 251, 42, 0x01320000, 0, 0, 2},  // "Stereo"
    {410, 296, 34, 0x01350000, 0, 0, 0},       // next tone
    {409, 296, 47, 0x01360000, 0, 0, 0},       // previous tone
    {403, 314, 37, 0x08110000, 0, 0, 0},       // tone browser
    {kMomentary, 340, 41, kPhrasePreview, 0, 0, 1},
    {416, 387, 41, 0x08090000, 0, 0, 0},       // store the tone in a user slot
    {414, 408, 14, 0x08060000, 0, 0, 0},       // close
    {502, 13, 72, 0x0A080000, 0, 0, 1},        // MIDI activity of the part
    {302, 83, 74, 0x01070000, 0, 0, 127},      // "Volume"
    {1002, 53, 76, 0x01070000, 0, 0, 127},
    {1102, 80, 68, 0x0A040000, 0, 0, 500},     // part level
    {504, 202, 67, 0x0A040000, 0, 0, 504},     // part peak
    {102, 225, 63, 0x01080000, 0, -63, 63},    // "Pan"
    {1002, 257, 79, 0x01080000, 0, -63, 63},
    {101, 291, 63, 0x010A0000, 0, 0, 127},     // "Reverb Send"
    {1002, 323, 79, 0x010A0000, 0, 0, 127},
    {101, 358, 63, 0x01090000, 0, 0, 127},     // "Chorus Send"
    {1002, 390, 79, 0x01090000, 0, 0, 127},
};
constexpr size_t kHeaderCount = std::size(kHeaderRows);

constexpr LayoutRecord kToneRows[] = {
    {417, 32, 133, 0x011E0000, 0, 0, 1},       // "Solo Switch"
    {417, 72, 133, 0x012C0000, 0, 0, 1},       // "Solo Retrigger"
    {102, 130, 126, 0x012D0000, 0, -63, 63},   // "Vel. Switch Sens"
    {1003, 129, 155, 0x012D0000, 0, -63, 63},
    {102, 190, 126, 0x01140000, 0, -63, 63},   // "Env. Attack"
    {1002, 193, 155, 0x01140000, 0, -63, 63},
    {102, 230, 126, 0x01150000, 0, -63, 63},   // "Env. Decay"
    {1002, 233, 155, 0x01150000, 0, -63, 63},
    {102, 270, 126, 0x01160000, 0, -63, 63},   // "Env. Release"
    {1002, 273, 155, 0x01160000, 0, -63, 63},
    {102, 330, 126, 0x012E0000, 0, -63, 63},   // "Vel. Attack Sens"
    {1002, 333, 155, 0x012E0000, 0, -63, 63},
    {102, 370, 126, 0x01240000, 0, -63, 63},   // "Vel. Dinamics Sens"
    {1002, 373, 155, 0x01240000, 0, -63, 63},
    {102, 50, 192, 0x010D0000, 0, -36, 36},    // "Character"
    {1002, 52, 221, 0x010D0000, 0, -36, 36},
    {102, 130, 192, 0x010B0000, 0, -63, 63},   // "Filter Cutoff"
    {1002, 131, 221, 0x010B0000, 0, -63, 63},
    {102, 170, 192, 0x010C0000, 0, -63, 63},   // "Filter Resonance"
    {1002, 171, 221, 0x010C0000, 0, -63, 63},
    {417, 239, 199, 0x010E0000, 0, 0, 1},      // "EQ Switch"
    {102, 278, 192, 0x010F0000, 0, -12, 12},   // "Low Gain"
    {1002, 281, 221, 0x010F0000, 0, -12, 12},
    {102, 318, 192, 0x01100000, 0, -12, 12},   // "Mid Gain"
    {1002, 321, 221, 0x01100000, 0, -12, 12},
    {102, 358, 192, 0x01130000, 0, -12, 12},   // "High Gain"
    {1002, 361, 221, 0x01130000, 0, -12, 12},
    {102, 30, 258, 0x011B0000, 0, -50, 50},    // "Fine Tuning"
    {1002, 32, 287, 0x011B0000, 0, -50, 50},
    {102, 70, 258, 0x011A0000, 0, -48, 48},    // "Coarse Tuning"
    {1002, 71, 287, 0x011A0000, 0, -48, 48},
    {102, 149, 258, 0x01170000, 0, -63, 63},   // "Vibrato Rate"
    {1002, 152, 287, 0x01170000, 0, -63, 63},
    {102, 199, 258, 0x01180000, 0, -63, 63},   // "Vibrato Depth"
    {1002, 202, 287, 0x01180000, 0, -63, 63},
    {102, 249, 258, 0x01190000, 0, -63, 63},   // "Vibrato Delay"
    {1002, 252, 287, 0x01190000, 0, -63, 63},
    {102, 330, 258, 0x012F0000, 0, -63, 63},   // "Rand Mod Rate"
    {1002, 331, 287, 0x012F0000, 0, -63, 63},
    {102, 370, 258, 0x01300000, 0, -63, 63},   // "Rand Mod Depth"
    {1002, 373, 287, 0x01300000, 0, -63, 63},
    {417, 31, 331, 0x011C0000, 0, 0, 1},       // "Portamento Sw"
    {101, 70, 324, 0x011D0000, 0, 0, 127},     // "Portamento Time"
    {1002, 73, 353, 0x011D0000, 0, 0, 127},
    {102, 134, 324, 0x01310000, 0, -10, 10},   // "Pan Keyfollow"
    {1002, 137, 353, 0x01310000, 0, -10, 10},
    {101, 200, 324, 0x011F0000, 0, 0, 127},    // "Mod. Depth"
    {1002, 203, 353, 0x011F0000, 0, 0, 127},
    {101, 267, 324, 0x01230000, 0, 0, 24},     // "Bend Range"
    {1002, 270, 353, 0x01230000, 0, 0, 24},
    {406, 348, 329, 0x080A0000, 0, 0, 0},      // command 10: scale tune panel
};

constexpr LayoutRecord kRhythmRows[] = {
    {1005, 16, 135, 0x02000000, 0, kRhythmEditLowKey, kRhythmEditHighKey},  // selected rhythm key
    {422, 144, 137, 0x02080000, 0, 0, 2},      // "Inst. Stereo"
    {417, 226, 133, 0x02070000, 0, kRhythmEditLowKey, kRhythmEditHighKey},  // select the key by playing it
    {101, 23, 195, 0x02010000, 0, 0, 127},     // "Inst. Level"
    {1002, 25, 224, 0x02010000, 0, 0, 127},
    {102, 63, 195, 0x02020000, 0, -63, 63},    // "Inst. Pan"
    {1002, 65, 224, 0x02020000, 0, -63, 63},
    {102, 103, 195, 0x02030000, 0, -48, 48},   // "Inst. Coarse Tune"
    {1002, 105, 224, 0x02030000, 0, -48, 48},
    {102, 143, 195, 0x02040000, 0, -50, 50},   // "Inst. Fine Tune"
    {1002, 145, 224, 0x02040000, 0, -50, 50},
    {101, 182, 195, 0x02050000, 0, 0, 127},    // "Inst. Rev Send"
    {1002, 184, 224, 0x02050000, 0, 0, 127},
    {101, 221, 195, 0x02060000, 0, 0, 127},    // "Inst. Cho Send"
    {1002, 223, 224, 0x02060000, 0, 0, 127},
    {417, 275, 133, 0x010E0000, 0, 0, 1},      // "EQ Switch"
    {102, 310, 126, 0x010F0000, 0, -12, 12},   // "Low Gain"
    {1002, 312, 155, 0x010F0000, 0, -12, 12},
    {102, 347, 126, 0x01100000, 0, -12, 12},   // "Mid Gain"
    {1002, 349, 155, 0x01100000, 0, -12, 12},
    {102, 384, 126, 0x01130000, 0, -12, 12},   // "High Gain"
    {1002, 386, 155, 0x01130000, 0, -12, 12},
    {102, 329, 195, 0x01240000, 0, -63, 63},   // "Vel. Dinamics Sens"
    {1002, 331, 224, 0x01240000, 0, -63, 63},
};

constexpr std::array<LayoutRecord, kToneEditRecordCount> BuildTonePage() {
  std::array<LayoutRecord, kToneEditRecordCount> records{};
  size_t n = 0;
  for (const LayoutRecord& record : kHeaderRows) records[n++] = record;
  for (const LayoutRecord& record : kToneRows) records[n++] = record;
  return records;
}

constexpr std::array<LayoutRecord, kRhythmEditRecordCount> BuildRhythmPage() {
  std::array<LayoutRecord, kRhythmEditRecordCount> records{};
  size_t n = 0;
  for (LayoutRecord record : kHeaderRows) {
    if (record.type == kStereoFlip) continue;
    if (record.type == kMomentary) record.id = kRhythmKeyPreview;
    records[n++] = record;
  }
  for (const LayoutRecord& record : kRhythmRows) records[n++] = record;
  return records;
}

static_assert(kHeaderCount + std::size(kToneRows) == kToneEditRecordCount);
static_assert(kHeaderCount - 1 + std::size(kRhythmRows) == kRhythmEditRecordCount);

constexpr auto kTonePageRecords = BuildTonePage();
constexpr auto kRhythmPageRecords = BuildRhythmPage();

}  // namespace

const LayoutHeader kToneEditLayout = {2, 433, kTonePageRecords.data(), kToneEditRecordCount};
const LayoutHeader kRhythmEditLayout = {3, 432, kRhythmPageRecords.data(), kRhythmEditRecordCount};
