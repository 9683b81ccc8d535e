#include "tools/dataset/WaveSetBuilder.h"

#include "tools/dataset/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CWaveSetBuilder::CWaveSetBuilder(int splitStep, double lengthScale)
    : m_splitStep(std::max(1, splitStep)), m_synth(kSampleRate, lengthScale) {}

std::vector<int> CWaveSetBuilder::SplitRoots(int lowRoot, int highRoot, int step) {
  std::vector<int> roots;
  for (int key = lowRoot; key < highRoot; key += step) roots.push_back(key);
  roots.push_back(highRoot);
  while (127 - roots.back() > MaxTranspositionUp()) roots.push_back(std::min(127, roots.back() + kAboveRangeStep));
  return roots;
}

double CWaveSetBuilder::MaxTranspositionUp() {
  return 12.0 * std::log2(kMaxStreamStep * kLowestEngineRate / kSampleRate) - kHeadroomSemitones;
}

double CWaveSetBuilder::PartialLimitHz(double semitonesUp) {
  return 0.5 * kLowestEngineRate * std::pow(2.0, -(std::max(0.0, semitonesUp) + kHeadroomSemitones) / 12.0);
}

// Each split covers the keys nearer to its root than to its neighbours'; the
// first reaches down to key 0 and the last up to key 127.
int CWaveSetBuilder::SplitUpperKey(const std::vector<int>& roots, size_t i) {
  if (i + 1 >= roots.size()) return 127;
  return roots[i] + (roots[i + 1] - roots[i]) / 2;
}

CWaveSetBuilder::MadeWave CWaveSetBuilder::MakeWave(const WaveSpec& spec, int rootKey, int highestKey,
                                                    uint32_t seed) const {
  MadeWave made;
  made.rootKey = rootKey;
  made.hz = KeyHz(rootKey);
  made.actualHz = made.hz;
  const WaveRequest request{made.hz, rootKey, PartialLimitHz(highestKey - rootKey), seed};
  made.samples = m_synth.Make(spec, request, made.loopIndex, made.actualHz);
  return made;
}

// The loudness of a wave played at its root: the K-weighted loudest 400 ms,
// with the loop repeated long enough to fill it.
double CWaveSetBuilder::WaveLoudnessDb(const MadeWave& wave) {
  std::vector<float> played = wave.samples;
  const size_t loop = wave.samples.size() - wave.loopIndex;
  const size_t wanted = static_cast<size_t>(kLoudnessSeconds * kSampleRate);
  while (loop > 0 && played.size() < wanted) {
    played.insert(played.end(), wave.samples.begin() + wave.loopIndex, wave.samples.end());
  }
  return CLoudnessMeter(kSampleRate).MomentaryPeakDb(played.data(), played.data(), played.size());
}

double CWaveSetBuilder::PeakOf(const MadeWave& wave) {
  double peak = 0.0;
  for (float v : wave.samples) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  return peak;
}

bool CWaveSetBuilder::EncodeWave(const WaveSpec& spec, const MadeWave& wave, double gain, uint16_t& recordIndex) {
  std::vector<int32_t> targets(wave.samples.size());
  const double scale = gain * 2147483648.0;
  for (size_t i = 0; i < wave.samples.size(); ++i) {
    const double value = wave.samples[i] * scale;
    if (!std::isfinite(value) || std::fabs(value) >= 2147483647.0) return false;
    targets[i] = static_cast<int32_t>(std::lround(value));
  }
  EncodedWave placed;
  if (!m_encoder.AddWave(targets, wave.loopIndex, placed)) return false;
  if (m_content.records.size() >= 0xFFFF) return false;
  WpfRecord record;
  // One-shots are played once and end by their length; the rest loop forward.
  record.loopMode = spec.kind == WaveSpec::kSustained || spec.tremoloHz > 0.0f ? 0 : 2;
  record.rootKey = static_cast<uint8_t>(wave.rootKey);
  // The loop's whole cycles put the wave slightly off the key; the tuning puts it back.
  const double cents = 1200.0 * std::log2(wave.hz / wave.actualHz);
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

bool CWaveSetBuilder::AddInstrument(const WaveSpec& spec, uint32_t seed, int highestKey) {
  CSpfTable::Entry entry;
  // The entry's head carries the instrument's name (up to 12 characters and a zero).
  std::memcpy(entry.head, spec.name, std::min(std::strlen(spec.name), sizeof entry.head - 1));
  const bool drum = spec.kind == WaveSpec::kDrum;
  const std::vector<int> roots =
      drum ? std::vector<int>{spec.highRoot} : SplitRoots(spec.lowRoot, spec.highRoot, m_splitStep);
  std::vector<MadeWave> waves;
  for (size_t i = 0; i < roots.size(); ++i) {
    const int bandKey = drum ? std::max(highestKey, roots[i]) : SplitUpperKey(roots, i);
    waves.push_back(MakeWave(spec, roots[i], bandKey, seed * 131u + roots[i]));
  }
  // Every split of an instrument sounds equally loud at its root, whatever
  // the phases of its partials make of its peak; the peakiest wave peaks at
  // kPeak.
  std::vector<double> loudness(waves.size());
  double common = 1e9;
  for (size_t i = 0; i < waves.size(); ++i) {
    loudness[i] = WaveLoudnessDb(waves[i]);
    const double peak = PeakOf(waves[i]);
    if (peak <= 0.0) return false;
    common = std::min(common, loudness[i] + 20.0 * std::log10(kPeak / peak));
  }
  for (size_t i = 0; i < waves.size(); ++i) {
    uint16_t index = 0;
    if (!EncodeWave(spec, waves[i], std::pow(10.0, (common - loudness[i]) / 20.0), index)) return false;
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
