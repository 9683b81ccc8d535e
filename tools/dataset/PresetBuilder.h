#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CPatch;
class CRhythmSet;

// What one key of a preset rhythm set plays: a drum wave (wave set 1) or a
// pitched wave (wave set 0) sounding at the source note.
struct KitSound {
  bool pitched = false;
  int wave = 0;
  int source = 60;
  std::string name;
  int pan = 64;
  int muteGroup = 0;
};

// The preset banks: 142 patches named and placed as the patch library's preset
// table has them, each playing waves of its own instrument family, and three
// rhythm sets in which every key has a sound of its own.
class CPresetBuilder {
 public:
  static constexpr int kPresetPatches = 142;
  static constexpr int kPresetRhythmSets = 3;
  // Wave groups that select wave sets 0 and 1.
  static constexpr uint32_t kPitchedGroup = 30;
  static constexpr uint32_t kDrumGroup = 31;

  // The packed bank forms.
  bool BuildPatchBank(std::vector<uint8_t>& packed) const;
  bool BuildRhythmBank(std::vector<uint8_t>& packed) const;

  // The display name of preset row r (as the preset table names it).
  static const char* PresetName(int row);
  // The pitched wave (an instrument of wave set 0) that row r plays first.
  static int PresetWave(int row);
  // The keys row r is played over: the preset table's range, or its wave's
  // when the table lets it span every key.
  static void PresetRange(int row, int& low, int& high);
  // Row r plays short notes whatever the key's length (spiccato, staccato).
  static bool IsShortPreset(int row);
  // Key 21..108 of preset rhythm set `set`.
  static KitSound GetKitSound(int set, int key);
  // The highest source note at which the preset rhythm sets play drum wave w
  // (its root, 60, when none plays it higher).
  static int HighestDrumSource(int wave);
  static const char* KitName(int set);
  static void MakePatch(int row, CPatch& patch);
  static void MakeRhythmSet(int set, CRhythmSet& rhythm);
};
