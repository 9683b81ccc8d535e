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

  // splitStep: semitones between the roots of neighbouring splits; lengthScale
  // shortens loops and decays for a small data set.
  CWaveSetBuilder(int splitStep, double lengthScale);

  // Adds the instrument as the next SPF entry; false when a wave cannot be encoded.
  bool AddInstrument(const WaveSpec& spec, uint32_t seed);
  WaveSetContent Finish();

  // The roots of the splits from low to high, and the upper key of split i.
  static std::vector<int> SplitRoots(int lowRoot, int highRoot, int step);
  static int SplitUpperKey(const std::vector<int>& roots, size_t i);
  static double KeyHz(double key) { return 440.0 * std::pow(2.0, (key - 69.0) / 12.0); }

 private:
  bool AddWave(const WaveSpec& spec, int rootKey, uint32_t seed, uint16_t& recordIndex);

  int m_splitStep;
  CWaveSynth m_synth;
  CRomEncoder m_encoder;
  WaveSetContent m_content;
};
