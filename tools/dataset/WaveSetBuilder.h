#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"
#include "tools/dataset/RomEncoder.h"
#include "tools/dataset/WaveSynth.h"

// Everything one wave set consists of: its ROM pages and its two tables.
struct WaveSetContent {
  std::vector<uint8_t> rom;  // whole pages
  std::vector<WpfRecord> records;
  std::vector<CSpfTable::Entry> entries;
};

// Builds one wave set: every instrument becomes an SPF entry whose key splits
// point at WPF records of waves synthesized at the splits' root keys.
class CWaveSetBuilder {
 public:
  static constexpr uint16_t kRecordingRate = 441;  // 44.1 kHz, in units of 100 Hz
  static constexpr double kSampleRate = 44100.0;
  // Peak of every wave: room for many voices before the mix clips.
  static constexpr double kPeak = 0.4;
  // How the engine plays a wave: at its lowest internal rate (light load) a
  // wave is read fastest, and no stream steps faster than 1013 / 128 samples
  // per frame (what one ring refill holds for one block).
  static constexpr double kLowestEngineRate = 32000.0;
  static constexpr double kMaxStreamStep = 1013.0 / 128.0;
  // Room above every key for vibrato, pitch bends and fine tuning.
  static constexpr double kHeadroomSemitones = 2.0;
  // Splits added above an instrument's range lie this far apart.
  static constexpr int kAboveRangeStep = 12;

  // splitStep: semitones between the roots of neighbouring splits; lengthScale
  // shortens loops and decays for a small data set.
  CWaveSetBuilder(int splitStep, double lengthScale);

  // Adds the instrument as the next SPF entry; false when a wave cannot be
  // encoded. A drum has one split for every key, and its wave is kept clean up
  // to `highestKey`, the highest note a rhythm key plays it at.
  bool AddInstrument(const WaveSpec& spec, uint32_t seed, int highestKey = 127);
  WaveSetContent Finish();

  // The roots of the splits from low to high: every `step` keys over the
  // instrument's range, then further apart above it until the top split can
  // reach key 127 within the largest step. The upper key of split i.
  static std::vector<int> SplitRoots(int lowRoot, int highRoot, int step);
  static int SplitUpperKey(const std::vector<int>& roots, size_t i);
  // Semitones above its root the top split may play, headroom kept.
  static double MaxTranspositionUp();
  // The highest partial a wave may hold when it is played up to `semitonesUp`
  // above its root: below the Nyquist frequency of the lowest engine rate.
  static double PartialLimitHz(double semitonesUp);
  static double KeyHz(double key) { return 440.0 * std::pow(2.0, (key - 69.0) / 12.0); }

 private:
  // A synthesized wave before it is levelled and encoded (samples peak at 1).
  struct MadeWave {
    std::vector<float> samples;
    uint32_t loopIndex = 0;
    int rootKey = 60;
    double hz = 0.0;
    double actualHz = 0.0;
  };
  static constexpr double kLoudnessSeconds = 0.5;

  MadeWave MakeWave(const WaveSpec& spec, int rootKey, int highestKey, uint32_t seed) const;
  static double WaveLoudnessDb(const MadeWave& wave);
  static double PeakOf(const MadeWave& wave);
  // Encodes the wave at `gain` of full scale into the next WPF record.
  bool EncodeWave(const WaveSpec& spec, const MadeWave& wave, double gain, uint16_t& recordIndex);

  int m_splitStep;
  CWaveSynth m_synth;
  CRomEncoder m_encoder;
  WaveSetContent m_content;
};
