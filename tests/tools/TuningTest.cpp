// Every key of a pitched instrument of each family, played through the
// plug-in on the small data set: in tune from key 0 to key 127, and at the
// top keys free of partials folded back below the engine's Nyquist frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "soundlib/PresetToneTable.h"
#include "tests/support/PluginDataSetTest.h"
#include "tests/tools/NoteRendering.h"
#include "tools/balance/BalanceNotes.h"
#include "tools/dataset/InstrumentWaves.h"
#include "tools/dataset/PresetBuilder.h"
#include "tools/dataset/WaveSetBuilder.h"

namespace {

constexpr double kRate = notetest::kRate;
constexpr double kPi = 3.14159265358979323846;

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
    for (size_t i = 0; i < n; i += length) {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
        a[i + k] = u + v;
        a[i + k + length / 2] = u - v;
        w *= step;
      }
    }
  }
}

// The mono sum of `size` frames from `start`, windowed, transformed.
std::vector<std::complex<double>> Spectrum(const StereoRender& sound, size_t start, size_t size, bool blackmanHarris) {
  std::vector<std::complex<double>> bins(size);
  for (size_t i = 0; i < size; ++i) {
    const double x = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(size);
    const double w = blackmanHarris
                         ? 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x)
                         : 0.5 - 0.5 * std::cos(x);
    const size_t f = start + i;
    bins[i] = f < sound.Frames() ? w * (sound.left[f] + sound.right[f]) : 0.0;
  }
  Fft(bins);
  return bins;
}

double PrincipalArgument(double phase) { return phase - 2.0 * kPi * std::floor((phase + kPi) / (2.0 * kPi)); }

// Two windows half a window apart: the frequency of a component comes from
// the phase it advances between them.
struct PhaseSpectra {
  PhaseSpectra(const StereoRender& sound, size_t start, size_t n)
      : size(n), hop(n / 2), a(Spectrum(sound, start, n, false)), b(Spectrum(sound, start + n / 2, n, false)) {}

  // The strongest component within `cents` of `hz`: its frequency and level.
  double Frequency(double hz, double cents, double& level) const {
    const double binHz = kRate / static_cast<double>(size);
    const auto low = static_cast<size_t>(std::max(1.0, std::floor(hz * std::pow(2.0, -cents / 1200.0) / binHz)));
    const auto high =
        static_cast<size_t>(std::min(size / 2 - 1.0, std::ceil(hz * std::pow(2.0, cents / 1200.0) / binHz)));
    size_t peak = low;
    for (size_t k = low; k <= high; ++k) {
      if (std::abs(a[k]) > std::abs(a[peak])) peak = k;
    }
    level = std::abs(a[peak]);
    const double turn = 2.0 * kPi * static_cast<double>(hop) / static_cast<double>(size);
    const double deviation =
        PrincipalArgument(std::arg(b[peak]) - std::arg(a[peak]) - turn * static_cast<double>(peak));
    return (static_cast<double>(peak) + deviation / turn) * binHz;
  }

  size_t size, hop;
  std::vector<std::complex<double>> a, b;
};

// The energy between the partials against the fundamental's, in dB: each
// partial owns the bins within 2 % of it or the window's main lobe.
double InharmonicDb(const StereoRender& sound, size_t start, size_t size, double f0,
                    const std::vector<double>& ratios) {
  const std::vector<std::complex<double>> bins = Spectrum(sound, start, size, true);
  const double binHz = kRate / static_cast<double>(size);
  double fundamental = 0.0, between = 0.0;
  for (size_t k = static_cast<size_t>(20.0 / binHz); k < size / 2; ++k) {
    const double f = static_cast<double>(k) * binHz;
    const double power = std::norm(bins[k]);
    bool owned = false;
    for (double ratio : ratios) {
      const double p = ratio * f0;
      if (std::fabs(f - p) > std::max(6.0 * binHz, 0.02 * p)) continue;
      owned = true;
      if (ratio == 1.0) fundamental += power;
    }
    if (!owned) between += power;
  }
  return 10.0 * std::log10((between + 1e-30) / (fundamental + 1e-30));
}

double KeyHz(int key) { return CWaveSetBuilder::KeyHz(key); }

class TuningTest : public plugintest::PluginDataSetTest<TuningTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-tuning-XXXXXX";

 protected:
  static BalanceVoice Voice(int row, int key) {
    BalanceVoice voice;
    voice.bankLsb = kPresetToneTable[row].bank;
    voice.program = kPresetToneTable[row].program;
    voice.key = key;
    return voice;
  }
  static const WaveSpec& Wave(int row) { return PitchedWaveSpec(CPresetBuilder::PresetWave(row)); }
  static bool IsStruck(int row) { return Wave(row).kind == WaveSpec::kStruck; }
  // Where the steady sound begins: struck notes are measured from their
  // start, before they decay; held notes after their attack.
  static double SteadySeconds(int row) { return kBalanceNoteOnSeconds + (IsStruck(row) ? 0.01 : 0.3); }
  // The partials of the tone's instrument below the host's Nyquist frequency:
  // its modes, or its harmonics.
  static std::vector<double> PartialRatios(int row, int key, int most) {
    const WaveSpec& spec = Wave(row);
    std::vector<double> ratios;
    const int count = spec.modes != nullptr ? spec.modeCount : most;
    for (int k = 1; k <= count; ++k) {
      const double ratio = spec.modes != nullptr ? spec.modes[k - 1] : k;
      if (ratio * KeyHz(key) < 0.45 * kRate) ratios.push_back(ratio);
    }
    return ratios;
  }

  // The key's pitch in cents from equal temperament: the median over the
  // partials within 20 dB of the strongest, each measured from its phase.
  double PitchCents(int row, int key) {
    const size_t size = key < 24 ? 16384 : key < 72 ? 8192 : 2048;
    const double seconds = SteadySeconds(row) + 1.5 * static_cast<double>(size) / kRate;
    const StereoRender sound = notetest::RenderNote(*plugin, Voice(row, key), seconds, seconds);
    const PhaseSpectra spectra(sound, static_cast<size_t>(SteadySeconds(row) * kRate), size);
    std::vector<std::pair<double, double>> found;  // level, cents
    double strongest = 0.0;
    for (double ratio : PartialRatios(row, key, 12)) {
      const double hz = KeyHz(key) * ratio;
      if (hz < 4.0) continue;
      double level = 0.0;
      const double measured = spectra.Frequency(hz, 40.0, level);
      found.push_back({level, 1200.0 * std::log2(measured / hz)});
      strongest = std::max(strongest, level);
    }
    std::vector<double> cents;
    for (const auto& [level, c] : found) {
      if (level >= 0.1 * strongest) cents.push_back(c);
    }
    if (cents.empty() || strongest <= 0.0) return 1e9;
    std::sort(cents.begin(), cents.end());
    return cents[cents.size() / 2];
  }

  // The energy between the partials against the fundamental's, in dB, over a
  // long window (a held note's loop changes its spectrum as it turns).
  double InharmonicAt(int row, int key) {
    const size_t size = IsStruck(row) ? 2048 : 8192;
    const double seconds = SteadySeconds(row) + static_cast<double>(size) / kRate + 0.01;
    const StereoRender sound = notetest::RenderNote(*plugin, Voice(row, key), seconds, seconds);
    return InharmonicDb(sound, static_cast<size_t>(SteadySeconds(row) * kRate), size, KeyHz(key),
                        PartialRatios(row, key, 1000));
  }
};

// One instrument of each family with no vibrato and a single player, so that
// its pitch is the key's: strings (the solo violin below velocity 101),
// brass, woodwinds, keyboards and pitched percussion.
constexpr const char* kInstruments[] = {"Violin          /Vsw", "French Horn", "ContraBasson", "Harpsichord",
                                        "Marimba"};

TEST_F(TuningTest, EveryKeyOfAnInstrumentOfEachFamilyIsInTune) {
  for (const char* tone : kInstruments) {
    const int row = FindPresetTone(tone);
    ASSERT_GE(row, 0) << tone;
    for (int key = 0; key < 128; ++key) EXPECT_NEAR(PitchCents(row, key), 0.0, 5.0) << tone << " key " << key;
  }
}

// Above an instrument's range its splits carry fewer partials, so the top
// keys fold nothing back below the Nyquist frequency. What is left between
// the partials is the noise of the wave code's 8-bit steps (the four-tap
// interpolation adds less).
TEST_F(TuningTest, TopKeysFoldNoPartialBack) {
  for (const char* tone : kInstruments) {
    const int row = FindPresetTone(tone);
    ASSERT_GE(row, 0) << tone;
    for (int key = 96; key < 128; ++key) EXPECT_LT(InharmonicAt(row, key), -40.0) << tone << " key " << key;
  }
}

}  // namespace
