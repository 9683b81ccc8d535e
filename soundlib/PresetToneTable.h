#pragma once
#include <cstdint>

// One preset tone or rhythm set as the library and the editor know it: where
// it sits in the bank numbering and the part defaults that come with it.
struct PresetToneRow {
  uint16_t program;
  uint16_t bank;
  char name[32];  // display name, zero-terminated
  uint8_t lowerKey;
  uint8_t upperKey;
  uint8_t crossfade;  // not 0: the modulation wheel crossfades partial pairs
  uint8_t zero;
  uint16_t phrase;    // 1..34
  uint16_t menuCode;  // category x 100 + item
  uint16_t previewKey;
};

inline constexpr int kPresetToneRows = 142;
inline constexpr int kPresetRhythmRows = 3;

extern const PresetToneRow kPresetToneTable[kPresetToneRows];
extern const PresetToneRow kPresetRhythmTable[kPresetRhythmRows];
