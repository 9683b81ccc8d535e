#include "tools/dataset/WaveSynth.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLoopSeconds = 0.45;
constexpr double kMetalRatios[6] = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};

// A small deterministic noise source, so every build makes the same data.
class Noise {
 public:
  explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
  double Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<double>(m_state) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t m_state;
};

// One-pole low-pass coefficient for a corner frequency.
double OnePole(double hz, double rate) { return 1.0 - std::exp(-kTwoPi * std::min(hz, rate * 0.45) / rate); }

double SmoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

// A sinusoid stepped by complex rotation: one multiply per sample.
struct Phasor {
  std::complex<double> z;
  std::complex<double> step;
  Phasor(double cyclesPerSample, double phase, double decayPerSample = 1.0)
      : z(std::polar(1.0, phase)), step(std::polar(decayPerSample, kTwoPi * cyclesPerSample)) {}
  double Next() {
    const double value = z.imag();
    z *= step;
    return value;
  }
};

// A second-order Butterworth low-pass (bilinear transform); two in a row
// keep noise out of the band above a wave's top frequency.
class LowPass {
 public:
  LowPass(double hz, double rate) {
    const double k = std::tan(kTwoPi * 0.5 * std::min(hz, rate * 0.45) / rate);
    const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
    m_b0 = k * k * norm;
    m_a1 = 2.0 * (k * k - 1.0) * norm;
    m_a2 = (1.0 - std::sqrt(2.0) * k + k * k) * norm;
  }
  double Next(double x) {
    const double y = m_b0 * x + m_s1;
    m_s1 = 2.0 * m_b0 * x - m_a1 * y + m_s2;
    m_s2 = m_b0 * x - m_a2 * y;
    return y;
  }

 private:
  double m_b0, m_a1, m_a2;
  double m_s1 = 0.0, m_s2 = 0.0;
};

class BandLimit {
 public:
  BandLimit(double hz, double rate) : m_first(hz, rate), m_second(hz, rate) {}
  double Next(double x) { return m_second.Next(m_first.Next(x)); }

 private:
  LowPass m_first, m_second;
};

// A square wave of the given fundamental built from its odd harmonics below
// topHz, so it folds nothing back at any rate the wave is played at.
class BandLimitedSquare {
 public:
  BandLimitedSquare(double hz, double rate, double topHz, double phase) {
    const double top = std::min(topHz, 0.45 * rate);
    for (int k = 1; k * hz < top; k += 2)
      m_harmonics.push_back({Phasor(k * hz / rate, k * phase), 4.0 / (3.14159265 * k)});
  }
  double Next() {
    double value = 0.0;
    for (Harmonic& h : m_harmonics) value += h.gain * h.phasor.Next();
    return value;
  }

 private:
  struct Harmonic {
    Phasor phasor;
    double gain;
  };
  std::vector<Harmonic> m_harmonics;
};

void Normalise(std::vector<float>& wave) {
  float peak = 0.0f;
  for (float v : wave) peak = std::max(peak, std::fabs(v));
  if (peak <= 0.0f) return;
  for (float& v : wave) v /= peak;
}

}  // namespace

std::vector<float> CWaveSynth::Make(const WaveSpec& spec, const WaveRequest& request, uint32_t& loopIndex,
                                    double& actualHz) const {
  actualHz = request.hz;
  std::vector<float> wave;
  switch (spec.kind) {
    case WaveSpec::kSustained: wave = Sustained(spec, request, loopIndex, actualHz); break;
    case WaveSpec::kStruck:
      wave = Struck(spec, request);
      FinishOneShot(wave, loopIndex);
      break;
    case WaveSpec::kDrum:
      if (spec.tremoloHz > 0.0f) {
        // A roll: a loop of strokes over a noise that repeats with the loop.
        wave = Sustained(spec, request, loopIndex, actualHz);
      } else {
        wave = Drum(spec, request);
        FinishOneShot(wave, loopIndex);
      }
      break;
  }
  Normalise(wave);
  return wave;
}

double CWaveSynth::HarmonicGain(const WaveSpec& spec, double ratio, double hz, double topHz) const {
  const double f = ratio * hz;
  double gain = std::pow(10.0, -spec.tilt * std::log2(std::max(ratio, 1.0)) / 20.0);
  const double nearest = std::round(ratio);
  if (spec.modes == nullptr && static_cast<long>(nearest) % 2 == 0) gain *= spec.evenGain;
  if (spec.formantHz > 0.0f) {
    const double distance = std::log2(f / spec.formantHz) / 0.45;
    gain *= std::pow(10.0, spec.formantDb * std::exp(-0.5 * distance * distance) / 20.0);
  }
  // Nothing reaches the top and the partials roll off towards it, so the
  // highest note of the split folds nothing back; a fundamental always stays.
  const double top = std::min({kMaxPartialHz, 0.4 * m_rate, topHz});
  if (ratio > 1.0 && f > top * 0.7) gain *= std::max(0.0, (top - f) / (top * 0.3));
  return gain;
}

std::vector<float> CWaveSynth::Sustained(const WaveSpec& spec, const WaveRequest& request, uint32_t& loopIndex,
                                         double& actualHz) const {
  const double hz = request.hz;
  // The loop holds exactly `cycles` periods, so every partial is a whole
  // number of cycles per loop and the loop joins without a seam.
  const double loopTarget = kLoopSeconds * m_lengthScale * m_rate;
  const double cycles = std::max(1.0, std::round(hz * loopTarget / m_rate));
  const uint32_t period = static_cast<uint32_t>(std::lround(cycles * m_rate / hz));
  actualHz = cycles * m_rate / period;
  const bool drum = spec.kind == WaveSpec::kDrum;
  const double attack = std::max(64.0, spec.attack * m_rate);
  const double longestAttack = attack * (1.0 + spec.brightLag);
  loopIndex = static_cast<uint32_t>(std::ceil(longestAttack)) + 16;
  const uint32_t length = loopIndex + period;
  std::vector<double> out(length, 0.0);
  Noise noise(request.seed);

  struct Component {
    Phasor carrier;
    Phasor movement;
    double gain;
    double attack;
  };
  std::vector<Component> components;
  const int partials = spec.modes != nullptr ? spec.modeCount : spec.maxHarmonics;
  for (int k = 1; k <= partials && !drum; ++k) {
    const double ratio = spec.modes != nullptr ? spec.modes[k - 1] : k;
    const double gain = HarmonicGain(spec, ratio, actualHz, request.topHz);
    if (gain <= 1e-4) continue;
    for (int v = 0; v < spec.ensemble; ++v) {
      // Players spread a few cents apart; rounding keeps whole cycles per loop.
      const double spread = spec.ensemble > 1 ? (v - (spec.ensemble - 1) / 2.0) * 0.0035 : 0.0;
      double whole = std::round(ratio * cycles * (1.0 + spread));
      if (spread != 0.0 && whole == std::round(ratio * cycles)) whole += spread > 0 ? 1 : -1;
      // A detuned player must not take a partial over the top either.
      if (k > 1 && whole / period * m_rate >= request.topHz) continue;
      const double movement = (1 + (k + v) % 3) / static_cast<double>(period);
      components.push_back({Phasor(whole / period, kTwoPi * noise.Next()), Phasor(movement, kTwoPi * noise.Next()),
                            gain / spec.ensemble, attack * (1.0 + spec.brightLag * std::min(1.0, (k - 1) / 8.0))});
    }
  }
  for (Component& c : components) {
    for (uint32_t n = 0; n < length; ++n) {
      const double shape = n < c.attack ? SmoothStep(n / c.attack) : 1.0;
      out[n] += c.gain * shape * (1.0 + spec.shimmer * c.movement.Next()) * c.carrier.Next();
    }
  }
  if (drum) {
    // Periodic band noise: filter three loops' worth and keep the last.
    std::vector<double> loop(period);
    const double lowpass = OnePole(spec.noiseHighHz, m_rate);
    const double highpass = OnePole(spec.noiseLowHz, m_rate);
    BandLimit limit(request.topHz, m_rate);
    std::vector<double> raw(period);
    for (double& r : raw) r = noise.Next();
    double low = 0.0, band = 0.0;
    for (uint32_t pass = 0; pass < 3; ++pass) {
      for (uint32_t n = 0; n < period; ++n) {
        low += lowpass * (raw[n] - low);
        band += highpass * (low - band);
        loop[n] = limit.Next(low - band);
      }
    }
    for (uint32_t n = 0; n < length; ++n) out[n] = spec.noiseLevel * loop[(n + period - loopIndex % period) % period];
    if (spec.metalHz > 0.0f) {
      for (double ratio : kMetalRatios) {
        // Whole cycles per loop, so the loop joins.
        const double hz = std::round(spec.metalHz * ratio * period / m_rate) * m_rate / period;
        BandLimitedSquare square(hz, m_rate, request.topHz, kTwoPi * noise.Next());
        for (uint32_t n = 0; n < length; ++n) out[n] += spec.metalLevel * 0.3 * square.Next();
      }
    }
  }
  // Tremolo strokes: a whole number per loop.
  if (spec.tremoloHz > 0.0f) {
    const double strokes = std::max(1.0, std::round(spec.tremoloHz * period / m_rate));
    for (uint32_t n = 0; n < length; ++n) {
      const double phase = std::fmod((n + period - loopIndex % period) * strokes / period, 1.0);
      const double stroke = drum ? std::exp(-phase * 4.0) : 0.5 + 0.5 * std::cos(kTwoPi * phase);
      out[n] *= 1.0 - spec.tremoloDepth * (1.0 - stroke);
    }
  }
  // Attack ramp for the drum loop; bow or breath noise in the attack only.
  const double noiseEnd = loopIndex - 2.0;
  double low = 0.0;
  const double breathFilter = OnePole(2500.0, m_rate);
  BandLimit limit(request.topHz, m_rate);
  for (uint32_t n = 0; n < length; ++n) {
    if (drum && n < loopIndex) out[n] *= SmoothStep(n / static_cast<double>(loopIndex - 1));
    low += breathFilter * (noise.Next() - low);
    const double breath = limit.Next(low);
    if (spec.breath > 0.0f && n < noiseEnd) out[n] += spec.breath * 3.0 * breath * std::sin(3.14159265 * n / noiseEnd);
  }
  return std::vector<float>(out.begin(), out.end());
}

std::vector<float> CWaveSynth::Struck(const WaveSpec& spec, const WaveRequest& request) const {
  const double hz = request.hz;
  const int rootKey = request.rootKey;
  const double keyFactor = std::pow(2.0, -(rootKey - 60) / 36.0);
  const double seconds = std::max(0.08, spec.duration * std::min(1.0, m_lengthScale * 2.0) * keyFactor);
  const uint32_t length = static_cast<uint32_t>(seconds * m_rate);
  const double tau0 = spec.decay * std::pow(2.0, -(rootKey - 60) / 24.0);
  std::vector<double> out(length, 0.0);
  Noise noise(request.seed);
  const int partials = spec.modes != nullptr ? spec.modeCount : spec.maxHarmonics;
  const int strings = spec.inharmonic > 0.0f ? 2 : 1;
  for (int k = 1; k <= partials; ++k) {
    const double ratio = spec.modes != nullptr ? spec.modes[k - 1] : k * std::sqrt(1.0 + spec.inharmonic * k * k);
    const double gain = HarmonicGain(spec, ratio, hz, request.topHz);
    if (gain <= 1e-4) continue;
    const double tau = tau0 / (1.0 + spec.decayTilt * (ratio - 1.0));
    for (int s = 0; s < strings; ++s) {
      const double detune = strings > 1 ? (s == 0 ? 0.9996 : 1.0004) : 1.0;
      Phasor p(ratio * hz * detune / m_rate, kTwoPi * noise.Next(), std::exp(-1.0 / (tau * m_rate)));
      for (uint32_t n = 0; n < length; ++n) out[n] += gain / strings * p.Next();
    }
  }
  double low = 0.0;
  const double clickFilter = OnePole(4000.0, m_rate);
  BandLimit limit(request.topHz, m_rate);
  for (uint32_t n = 0; n < length; ++n) {
    low += clickFilter * (noise.Next() - low);
    out[n] += spec.click * 4.0 * limit.Next(low) * std::exp(-static_cast<double>(n) / (0.004 * m_rate));
    out[n] *= SmoothStep(n / (0.0015 * m_rate));
  }
  return std::vector<float>(out.begin(), out.end());
}

std::vector<float> CWaveSynth::Drum(const WaveSpec& spec, const WaveRequest& request) const {
  // A small set shortens only the long rings: the body of a hit, which is
  // what its loudness is heard from, stays whole.
  const double body = std::min<double>(spec.duration, 0.5);
  const double seconds = std::max({0.05, body, spec.duration * std::max(m_lengthScale, 0.35)});
  const uint32_t length = static_cast<uint32_t>(seconds * m_rate);
  std::vector<double> out(length, 0.0);
  Noise noise(request.seed);
  double phase = 0.0;
  double low = 0.0, band = 0.0;
  const double lowpass = OnePole(spec.noiseHighHz, m_rate);
  const double highpass = OnePole(spec.noiseLowHz, m_rate);
  BandLimit limit(request.topHz, m_rate);
  std::vector<BandLimitedSquare> metal;
  if (spec.metalLevel > 0.0f) {
    for (double ratio : kMetalRatios) metal.emplace_back(spec.metalHz * ratio, m_rate, request.topHz, 0.0);
  }
  for (uint32_t n = 0; n < length; ++n) {
    const double t = n / m_rate;
    const double hz = spec.toneEndHz + (spec.toneHz - spec.toneEndHz) * std::exp(-t / spec.toneSweep);
    phase += hz / m_rate;
    double value = spec.toneLevel * std::exp(-t / spec.toneDecay) * std::sin(kTwoPi * phase);
    low += lowpass * (noise.Next() - low);
    band += highpass * (low - band);
    value += spec.noiseLevel * std::exp(-t / spec.noiseDecay) * limit.Next(low - band) * 3.0;
    if (!metal.empty()) {
      double sum = 0.0;
      for (BandLimitedSquare& square : metal) sum += square.Next();
      value += spec.metalLevel * 0.2 * sum * std::exp(-t / spec.metalDecay);
    }
    out[n] = value * SmoothStep(n / (0.0005 * m_rate));
  }
  return std::vector<float>(out.begin(), out.end());
}

// One-shots fade to nothing and end in a silent tail that the decoder loops
// over until the stream's one-shot length ends it.
void CWaveSynth::FinishOneShot(std::vector<float>& wave, uint32_t& loopIndex) const {
  const size_t fade = std::min<size_t>(wave.size() / 4, static_cast<size_t>(0.03 * m_rate));
  for (size_t i = 0; i < fade; ++i) {
    wave[wave.size() - 1 - i] *= static_cast<float>(SmoothStep(static_cast<double>(i) / fade));
  }
  loopIndex = static_cast<uint32_t>(wave.size());
  wave.resize(wave.size() + kSilentTail, 0.0f);
}
