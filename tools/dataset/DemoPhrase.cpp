#include "tools/dataset/DemoPhrase.h"

#include <algorithm>
#include <cstdlib>

#include "controller/model/PerformanceTemplates.h"
#include "soundlib/PresetToneTable.h"
#include "tools/dataset/InstrumentWaves.h"
#include "tools/dataset/PresetBuilder.h"

namespace {

// Each template's key and pace: tempo in beats per minute, tonic as a pitch
// class, and whether the key is minor.
struct TemplateKey {
  int tempo;
  int tonic;
  bool minor;
};
const TemplateKey kTemplateKeys[kPerformanceTemplateCount] = {
    {96, 0, false},    // Full Orchestra 1: C major
    {100, 2, false},   // Full Orchestra 2: D major
    {92, 3, false},    // Full Orchestra 3: E flat major
    {88, 0, true},     // Full Orchestra 4: C minor
    {112, 2, false},   // Baroque: D major
    {108, 7, false},   // Classic: G major
    {100, 9, true},    // Concerto: A minor
    {88, 7, false},    // String Trio: G major
    {84, 5, false},    // String Quartet: F major
    {96, 3, false},    // Piano Quintet: E flat major
    {104, 5, false},   // Wood Winds Quintet: F major
    {100, 7, false},   // Flute Quartet: G major
    {96, 9, false},    // Flute Ensemble: A major
    {116, 10, false},  // Marching Band: B flat major
};

constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};
// Tonic, subdominant, dominant, tonic; two beats each, the last three.
constexpr int kDegrees[] = {0, 3, 4, 0};
constexpr int kBeatsPerChord = 2;
constexpr int kLastChordBeats = 3;
constexpr double kReleaseSeconds = 1.2;
constexpr double kBriefReleaseSeconds = 0.6;
constexpr int kRhythmBankLsb = 6;

enum Role { kBass, kInner, kTune };

// The triad on a degree, root first; the dominant is major in a minor key too.
std::vector<int> Triad(const TemplateKey& key, int degree) {
  const int* scale = key.minor ? kMinorScale : kMajorScale;
  std::vector<int> pitchClasses;
  for (int step : {0, 2, 4}) {
    int pc = key.tonic + scale[(degree + step) % 7];
    if (key.minor && degree == 4 && step == 2) ++pc;  // the leading tone
    pitchClasses.push_back(pc % 12);
  }
  return pitchClasses;
}

// The key in low..high whose pitch class is one of the chord's (or its root
// only) nearest to `target`; the lower one of two as near.
int NearestChordKey(const std::vector<int>& chord, bool rootOnly, int target, int low, int high) {
  int best = std::clamp(target, low, high);
  int distance = 1000;
  for (int key = low; key <= high; ++key) {
    const int pc = key % 12;
    const bool member = rootOnly ? pc == chord[0] : std::find(chord.begin(), chord.end(), pc) != chord.end();
    if (member && std::abs(key - target) < distance) {
      distance = std::abs(key - target);
      best = key;
    }
  }
  return best;
}

void Note(std::vector<TimedMessage>& messages, int channel, int key, int velocity, double on, double off) {
  messages.push_back(
      {on, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)}});
  messages.push_back({off, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}});
}

int FindPresetRow(int bankLsb, int program) {
  for (int row = 0; row < kPresetToneRows; ++row) {
    if (kPresetToneTable[row].bank == bankLsb && kPresetToneTable[row].program == program) return row;
  }
  return -1;
}

}  // namespace

double CDemoPhrase::ChordStart(int chord, double beat) { return chord * kBeatsPerChord * beat; }

int CDemoPhrase::ChordBeats(int chord, int chords) { return chord == chords - 1 ? kLastChordBeats : kBeatsPerChord; }

struct CDemoPhrase::Part {
  int channel;
  int low, high;
  bool strikes;  // struck or short: sounds on every beat
  // Where the instrument sings most easily: the lower middle of its range.
  int Center() const { return low + (high - low) * 35 / 100; }
};

void CDemoPhrase::Arrange(const Part& part, int role, const std::vector<std::vector<int>>& chords, double beat,
                          std::vector<TimedMessage>& messages) {
  const int chordCount = static_cast<int>(chords.size());
  int previous = role == kTune ? part.Center() + 4 : role == kBass ? part.Center() - 5 : part.Center();
  const int velocity = role == kTune ? 96 : role == kBass ? 90 : 84;
  for (int c = 0; c < chordCount; ++c) {
    const int key = NearestChordKey(chords[c], role == kBass, previous, part.low, part.high);
    previous = key;
    const double start = ChordStart(c, beat);
    if (!part.strikes) {
      const double end = start + ChordBeats(c, chordCount) * beat - (c == chordCount - 1 ? 0.0 : 0.03);
      Note(messages, part.channel, key, velocity, start, end);
      continue;
    }
    for (int b = 0; b < ChordBeats(c, chordCount); ++b)
      Note(messages, part.channel, key, velocity, start + b * beat, start + (b + 0.8) * beat);
  }
}

void CDemoPhrase::Percussion(int channel, int kit, const std::vector<std::vector<int>>& chords, double beat,
                             std::vector<TimedMessage>& messages) {
  const int chordCount = static_cast<int>(chords.size());
  const double last = ChordStart(chordCount - 1, beat);
  const double end = last + kLastChordBeats * beat;
  for (int c = 0; c < chordCount; ++c) {
    const double start = ChordStart(c, beat);
    const int root = chords[c][0];
    switch (kit) {
      case 0:  // the orchestra kit's timpani on every root, the bass drum and a crash at the ends
        Note(messages, channel, 21 + root, 90, start, start + 0.5 * beat);
        if (c == 0 || c == chordCount - 1) Note(messages, channel, 36, 100, start, start + 0.5 * beat);
        break;
      case 1:  // a marching snare on every beat, the bass drum on every chord
        for (int b = 0; b < ChordBeats(c, chordCount); ++b) {
          Note(messages, channel, 38, b == 0 ? 100 : 72, start + b * beat, start + (b + 0.5) * beat);
        }
        Note(messages, channel, 36, 96, start, start + 0.5 * beat);
        break;
      default:  // timpani strokes on the roots, a roll on the last
        if (c < chordCount - 1) Note(messages, channel, 36 + root, 96, start, start + 0.5 * beat);
        break;
    }
  }
  const int lastRoot = chords[chordCount - 1][0];
  if (kit == 2) {
    Note(messages, channel, 61 + lastRoot, 96, last, end);
  } else {
    Note(messages, channel, 49, 96, last, last + 0.5 * beat);
  }
}

std::vector<TimedMessage> CDemoPhrase::Make(int templateIndex, bool brief, double& seconds) {
  std::vector<TimedMessage> messages;
  seconds = 0.0;
  if (templateIndex < 0 || templateIndex >= kPerformanceTemplateCount) return messages;
  const TemplateKey& key = kTemplateKeys[templateIndex];
  const double beat = 60.0 / key.tempo;
  std::vector<std::vector<int>> chords;
  for (int degree : kDegrees) chords.push_back(Triad(key, degree));
  if (brief) chords.erase(chords.begin(), chords.end() - 1);
  const int chordCount = static_cast<int>(chords.size());

  std::vector<Part> parts;
  const int32_t* words = kPerformanceTemplates[templateIndex];
  for (int p = 0; p < 16; ++p) {
    const int32_t bankLsb = words[p * kTemplatePartWords];
    const int32_t program = words[p * kTemplatePartWords + 1];
    if (bankLsb < 0 || program < 0) continue;
    if (bankLsb == kRhythmBankLsb) {
      Percussion(p, program, chords, beat, messages);
      continue;
    }
    const int row = FindPresetRow(bankLsb, program);
    if (row < 0) continue;
    Part part{p, 0, 127, false};
    CPresetBuilder::PresetRange(row, part.low, part.high);
    part.strikes = PitchedWaveSpec(CPresetBuilder::PresetWave(row)).kind == WaveSpec::kStruck ||
                   CPresetBuilder::IsShortPreset(row);
    parts.push_back(part);
  }
  // The lowest part plays the bass and the highest the tune.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.Center() < b.Center(); });
  for (size_t i = 0; i < parts.size(); ++i) {
    const int role = i + 1 == parts.size() ? kTune : i == 0 ? kBass : kInner;
    Arrange(parts[i], role, chords, beat, messages);
  }
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });
  seconds =
      ChordStart(chordCount - 1, beat) + kLastChordBeats * beat + (brief ? kBriefReleaseSeconds : kReleaseSeconds);
  return messages;
}
