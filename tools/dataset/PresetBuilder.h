#pragma once
#include <cstdint>
#include <vector>

class CPatch;
class CRhythmSet;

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
  static void MakePatch(int row, CPatch& patch);
  static void MakeRhythmSet(int set, CRhythmSet& rhythm);
};
