#include "tools/dataset/WaveSetBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CWaveSetBuilder::CWaveSetBuilder(int splitStep, double lengthScale)
    : m_splitStep(std::max(1, splitStep)), m_synth(kSampleRate, lengthScale) {}

std::vector<int> CWaveSetBuilder::SplitRoots(int lowRoot, int highRoot, int step) {
  std::vector<int> roots;
  for (int key = lowRoot; key < highRoot; key += step) roots.push_back(key);
  roots.push_back(highRoot);
  return roots;
}

// Each split covers the keys nearer to its root than to its neighbours'; the
// first reaches down to key 0 and the last up to key 127.
int CWaveSetBuilder::SplitUpperKey(const std::vector<int>& roots, size_t i) {
  if (i + 1 >= roots.size()) return 127;
  return roots[i] + (roots[i + 1] - roots[i]) / 2;
}

bool CWaveSetBuilder::AddWave(const WaveSpec& spec, int rootKey, uint32_t seed, uint16_t& recordIndex) {
  const double hz = KeyHz(rootKey);
  uint32_t loopIndex = 0;
  double actualHz = hz;
  const std::vector<float> wave = m_synth.Make(spec, hz, rootKey, loopIndex, actualHz, seed);
  std::vector<int32_t> targets(wave.size());
  const double scale = kPeak * 2147483648.0;
  for (size_t i = 0; i < wave.size(); ++i) {
    if (!std::isfinite(wave[i]) || std::fabs(wave[i]) > 1.0f) return false;
    targets[i] = static_cast<int32_t>(std::lround(wave[i] * scale));
  }
  EncodedWave placed;
  if (!m_encoder.AddWave(targets, loopIndex, placed)) return false;
  if (m_content.records.size() >= 0xFFFF) return false;
  WpfRecord record;
  // One-shots are played once and end by their length; the rest loop forward.
  record.loopMode = spec.kind == WaveSpec::kSustained || spec.tremoloHz > 0.0f ? 0 : 2;
  record.rootKey = static_cast<uint8_t>(rootKey);
  // The loop's whole cycles put the wave slightly off the key; the tuning puts it back.
  const double cents = 1200.0 * std::log2(hz / actualHz);
  record.fineTune = static_cast<uint16_t>(1024 + std::lround(cents * 10.0));
  record.secondTune = 1024;
  record.recordingRate = kRecordingRate;
  record.start = placed.start;
  record.loopStart = placed.loopStart;
  record.end = placed.end;
  recordIndex = static_cast<uint16_t>(m_content.records.size());
  m_content.records.push_back(record);
  return true;
}

bool CWaveSetBuilder::AddInstrument(const WaveSpec& spec, uint32_t seed) {
  CSpfTable::Entry entry;
  // The entry's head carries the instrument's name (up to 12 characters and a zero).
  std::memcpy(entry.head, spec.name, std::min(std::strlen(spec.name), sizeof entry.head - 1));
  const int step = spec.kind == WaveSpec::kDrum ? 128 : m_splitStep;
  const std::vector<int> roots = SplitRoots(spec.lowRoot, spec.highRoot, step);
  for (size_t i = 0; i < roots.size(); ++i) {
    uint16_t index = 0;
    if (!AddWave(spec, roots[i], seed * 131u + roots[i], index)) return false;
    entry.items.push_back({static_cast<uint8_t>(SplitUpperKey(roots, i)), index});
  }
  m_content.entries.push_back(entry);
  return true;
}

WaveSetContent CWaveSetBuilder::Finish() {
  m_content.rom = m_encoder.TakeImage();
  WaveSetContent out;
  std::swap(out, m_content);
  return out;
}
