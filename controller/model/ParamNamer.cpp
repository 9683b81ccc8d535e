/*
 * Turns a parameter identifier into an English label in the caller's buffer. The identifier's
 * group selects a table of printf formats, the parameter number indexes that table, and a suffix
 * built beforehand, such as "[PART 01]" or "(C 4)", fills the %s of the format. A number past the
 * table or on a nullptr entry has no name: GetName then returns 0 and leaves the buffer empty,
 * while GetDisplayName writes dashes. The prefix flag given at construction decides whether part
 * suffixes appear.
 */
#include "controller/model/ParamNamer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/EffectFrame.h"

namespace {

// Rhythm keys outside this range have no names. 21 prints as "A 0" and 108 as "C 8".
constexpr uint32_t kFirstRhythmKey = 21;
constexpr uint32_t kLastRhythmKey = 108;
// Holds the longest suffix, such as "[PART 01 (C#4)]", which is 15 characters and the terminator.
constexpr int kSuffixSize = 32;

// Each entry is two characters wide, so that the octave lands in the same column: "C 4" and "C#4".
constexpr const char* kNoteNames[12] = {"C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "G#", "A ", "Bb", "B "};

// The index is the parameter number, and nullptr keeps the place of a number without a name, so
// the entries behind it must not move up. These names contain no %s; snprintf ignores the empty
// suffix that GetName passes along.
constexpr const char* kSystemNames[] = {"Master Volume", "Master Tuning", "Master Key Shift", "Polyphony Limit",
                                        nullptr,         nullptr,         "Scale Tuning Switch"};

// Part names by parameter number; each takes the part suffix.
constexpr const char* kPartNames[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Volume %s",              // 7
    "Pan %s",                 // 8
    "Chorus Send %s",         // 9
    "Reverb Send %s",         // 10
    "Filter Cutoff %s",       // 11
    "Filter Resonance %s",    // 12
    "Character %s",           // 13
    "EQ Switch %s",           // 14
    "Low Gain %s",            // 15
    "Mid Gain %s",            // 16
    "Mid Frequency %s",       // 17
    "Mid Q %s",               // 18
    "High Gain %s",           // 19
    "Env. Attack %s",         // 20
    "Env. Decay %s",          // 21
    "Env. Release %s",        // 22
    "Vibrato Rate%s",         // 23
    "Vibrato Depth %s",       // 24
    "Vibrato Delay %s",       // 25
    "Coarse Tuning %s",       // 26
    "Fine Tuning %s",         // 27
    "Portamento Sw %s",       // 28
    "Portamento Time %s",     // 29
    "Solo Switch %s",         // 30
    "Mod. Depth %s",          // 31
    "Mod. Rate %s",           // 32
    "Tremolo Depth %s",       // 33
    "Tremolo Rate %s",        // 34
    "Bend Range %s",          // 35
    "Vel. Dinamics Sens %s",  // 36
    "Vel. Curve %s",          // 37
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Solo Retrigger %s",      // 44
    "Vel. Switch Sens %s",    // 45
    "Vel. Attack Sens %s",    // 46
    "Rand Mod Rate %s",       // 47
    "Rand Mod Depth %s",      // 48
    "Pan Keyfollow %s",       // 49
    "Stereo %s",              // 50
    nullptr, nullptr,
    "Tone Inc. %s",           // 53
    "Tone Dec. %s",           // 54
};

// Numbers 0 and 7 have no name, and the table ends at 8, so Lookup gives nullptr from 9 on.
constexpr const char* kRhythmKeyNames[] = {
    nullptr,
    "Inst. Level %s",        // 1
    "Inst. Pan %s",          // 2
    "Inst. Coarse Tune %s",  // 3
    "Inst. Fine Tune %s",    // 4
    "Inst. Rev Send %s",     // 5
    "Inst. Cho Send %s",     // 6
    nullptr,
    "Inst. Stereo %s",  // 8
};

// One entry per semitone above C: number 3 is "Scale Tune Eb %s". The natural notes have a second
// space so that the suffixes line up.
constexpr const char* kScaleTuneNames[] = {
    "Scale Tune C  %s", "Scale Tune C# %s", "Scale Tune D  %s", "Scale Tune Eb %s",
    "Scale Tune E  %s", "Scale Tune F  %s", "Scale Tune F# %s", "Scale Tune G  %s",
    "Scale Tune G# %s", "Scale Tune A  %s", "Scale Tune Bb %s", "Scale Tune B  %s",
};

// Reverb and chorus names carry no part, whatever the prefix flag says.
constexpr const char* kReverbNames[] = {
    "Reverb Switch", "Reverb Level", "Reverb Type", nullptr, nullptr, nullptr, nullptr,
    nullptr,
    "Reverb Pre Dly",       // 8
    "Reverb Time",          // 9
    "Reverb Size",          // 10
    "Reverb High Cut",      // 11
    "Reverb Density",       // 12
    "Reverb Diffusion",     // 13
    "Reverb LF Damp Freq",  // 14
    "Reverb LF Damp Gain",  // 15
    "Reverb HF Damp Freq",  // 16
    "Reverb HF Damp Gain",  // 17
    "Reverb Preset",        // 18
};

// Five entries to a row, so number 12 is the third entry of the third row, "Delay Time LEFT".
// Number 4 has no name.
constexpr const char* kChorusNames[] = {
    "Chorus Switch",      "Reverb Send Level",  "Chorus Level",      "Chorus Type",       nullptr,
    "Chorus Pre Dly",     "Chorus Rate",        "Chorus Depth",      "Chorus Phase",      "Chorus Feedback",
    "Chorus Filter Type", "Chorus Cutoff Freq", "Delay Time LEFT",   "Delay Time CENTER", "Delay Time RIGHT",
    "Delay Level LEFT",   "Delay Level CENTER", "Delay Level RIGHT", "Delay Feedback",    "Delay HF Damp",
    "Chorus Preset",
};

// The simple effect groups keep the names they always had.
constexpr const char* kSimpleReverbNames[] = {"Reverb Type", "Reverb Time"};
constexpr const char* kSimpleChorusNames[] = {"Chorsu Type", "Chorus Rate", "Chorus Depth", "Chorus Feedback"};

// N is deduced from the table, so the bound follows when entries are added. A number past the end
// and an empty place both come back as nullptr.
template <size_t N>
const char* Lookup(const char* const (&table)[N], uint32_t number) {
  return number < N ? table[number] : nullptr;
}

// snprintf's result as the length actually written.
int Written(int result, int size) { return result < 0 ? 0 : std::min(result, size - 1); }

}  // namespace

// The remainder by 12 picks the note and the quotient less one is the octave: 61 gives "C#4" and 0
// gives "C -1". The buffer is emptied before the range check, so a refused key leaves no old text
// behind.
int CParamNamer::GetNoteName(int32_t key, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  if (key < 0 || key > 127) return 0;
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "%s%d", kNoteNames[key % 12], key / 12 - 1), size);
}

// Parts count from 0 and are shown from 1, so part 0 gives "[PART 01]". With another prefix flag
// or a part out of range the suffix is empty, and the name ends at the format's own text.
int CParamNamer::PartSuffix(uint32_t part, char* buffer, int size) const {
  buffer[0] = 0;
  if (m_partPrefix != 1 || part >= static_cast<uint32_t>(kPartCount)) return 0;
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "[PART %02u]", part + 1), size);
}

// The key shows in both forms, the part just with the prefix flag: part 0 and key 36 give "[PART
// 01 (C 2)]" or "(C 2)".
int CParamNamer::RhythmKeySuffix(uint32_t part, uint32_t key, char* buffer, int size) const {
  // The longest note text has four characters, such as "C#-1".
  char note[8] = {};
  GetNoteName(static_cast<int32_t>(key), note, sizeof note);
  if (m_partPrefix == 1 && part < static_cast<uint32_t>(kPartCount)) {
    return Written(std::snprintf(buffer, static_cast<size_t>(size), "[PART %02u (%s)]", part + 1, note), size);
  }
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "(%s)", note), size);
}

// For the part group, number 7 and part 0, Lookup gives "Volume %s" and PartSuffix gives "[PART
// 01]". The result is "Volume [PART 01]" with length 16.
int CParamNamer::GetName(ParamId id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Needs the size check above, since a negative size would turn into a huge count here. The
  // returns further down rely on the buffer being empty.
  std::memset(buffer, 0, static_cast<size_t>(size));
  const uint32_t number = ParamNumberOf(id);
  const uint32_t part = ParamPartOf(id);
  const char* format = nullptr;
  char suffix[kSuffixSize] = {};
  switch (ParamGroupOf(id)) {
    case kGroupSystem: format = Lookup(kSystemNames, number); break;
    case kGroupPart:
      format = Lookup(kPartNames, number);
      PartSuffix(part, suffix, kSuffixSize);
      break;
    case kGroupRhythmKey: {
      const uint32_t key = ParamKeyOf(id);
      // Leaves before the suffix is built; the buffer has already been cleared.
      if (key < kFirstRhythmKey || key > kLastRhythmKey) return 0;
      format = Lookup(kRhythmKeyNames, number);
      RhythmKeySuffix(part, key, suffix, kSuffixSize);
      break;
    }
    case kGroupScaleTune:
      format = Lookup(kScaleTuneNames, number);
      PartSuffix(part, suffix, kSuffixSize);
      break;
    case kGroupReverb: format = Lookup(kReverbNames, number); break;
    case kGroupChorus: format = Lookup(kChorusNames, number); break;
    case 6: format = Lookup(kSimpleReverbNames, number); break;
    case 7: format = Lookup(kSimpleChorusNames, number); break;
    default: break;
  }
  // Catches an unknown group, a number past its table and an empty place in it, because a null
  // format must not reach snprintf.
  if (format == nullptr) return 0;
  // Every format of the tables takes at most the one suffix.
  return Written(std::snprintf(buffer, static_cast<size_t>(size), format, suffix), size);
}

int CParamNamer::GetDisplayName(ParamId id, char* buffer, int size) {
  const int length = GetName(id, buffer, size);
  // GetName also returns 0 for an unusable buffer, so the buffer is tested again before the dashes
  // go in. A buffer of 5 bytes gets four dashes and the result is 4.
  if (length > 0 || buffer == nullptr || size <= 0) return length;
  return Written(std::snprintf(buffer, static_cast<size_t>(size), "----------"), size);
}
