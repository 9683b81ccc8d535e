/*
 * Builds display names by filling a per-parameter format with a suffix that tells the part, the
 * key or both. GetName clears the buffer, looks up the format, lets PartSuffix or RhythmKeySuffix
 * write the suffix for the groups that have one, and joins the two. GetDisplayName falls back to
 * dashes when that yields nothing. Lengths returned are those of the text that fits, without the
 * terminator.
 */
#include "controller/model/ParamNamer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/EffectFrame.h"
#include "common/ParamCatalogue.h"

namespace {

// Keys 21..108 are named "A 0" to "C 8"; a rhythm key outside them gets no name.
constexpr uint32_t kFirstRhythmKey = 21;
constexpr uint32_t kLastRhythmKey = 108;
constexpr int kSuffixSize = 32;

constexpr const char* kNoteNames[12] = {"C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "G#", "A ", "Bb", "B "};

// snprintf's result as the length actually written.
int Written(int result, int size) { return result < 0 ? 0 : std::min(result, size - 1); }

}  // namespace

int CParamNamer::GetNoteName(int32_t key, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  // Key 0 is "C -1" and key 127 "G 9".
  if (key < 0 || key > 127) return 0;
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "%s%d", kNoteNames[key % 12], key / 12 - 1), size);
}

int CParamNamer::PartSuffix(uint32_t part, char* buffer, int size) const {
  buffer[0] = 0;
  // An empty suffix is a normal outcome, and the format then prints without it. Parts count from 0
  // but show from 1.
  if (m_partPrefix != 1 || part >= static_cast<uint32_t>(kPartCount)) return 0;
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "[PART %02u]", part + 1), size);
}

int CParamNamer::RhythmKeySuffix(uint32_t part, uint32_t key, char* buffer, int size) const {
  char note[8] = {};
  GetNoteName(static_cast<int32_t>(key), note, sizeof note);
  // The key is shown either way: part 9, key 60 gives "[PART 10 (C 4)]" with the prefix and "(C
  // 4)" without.
  if (m_partPrefix == 1 && part < static_cast<uint32_t>(kPartCount)) {
    return Written(std::snprintf(buffer, static_cast<size_t>(size), "[PART %02u (%s)]", part + 1, note), size);
  }
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "(%s)", note), size);
}

int CParamNamer::GetName(ParamId id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(size));
  const uint32_t number = ParamNumberOf(id);
  const uint32_t part = ParamPartOf(id);
  const uint32_t group = ParamGroupOf(id);
  const char* format = ParamNameFormat(group, number);
  char suffix[kSuffixSize] = {};
  switch (group) {
    case kGroupPart:
    case kGroupScaleTune: PartSuffix(part, suffix, kSuffixSize); break;
    case kGroupRhythmKey: {
      const uint32_t key = ParamKeyOf(id);
      // The buffer is already cleared, so this leaves an empty string.
      if (key < kFirstRhythmKey || key > kLastRhythmKey) return 0;
      RhythmKeySuffix(part, key, suffix, kSuffixSize);
      break;
    }
    default: break;
  }
  if (format == nullptr) return 0;
  // Every format of the tables takes at most the one suffix.
  return Written(std::snprintf(buffer, static_cast<size_t>(size), format, suffix), size);
}

int CParamNamer::GetDisplayName(ParamId id, char* buffer, int size) {
  const int length = GetName(id, buffer, size);
  // An unusable buffer must return here, before the dashes are written.
  if (length > 0 || buffer == nullptr || size <= 0) return length;
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "----------"), size);
}
