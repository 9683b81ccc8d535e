#pragma once
#include <cstdint>
#include <vector>

// How one instrument's waves sound. Sustained waves end in a loop of whole
// periods; struck and drum waves are one-shots that decay to silence.
struct WaveSpec {
  enum Kind { kSustained, kStruck, kDrum };
  const char* name;  // up to 12 characters, kept in the SPF entry's head
  Kind kind;
  int lowRoot;  // lowest and highest root key of the key splits
  int highRoot;
  // Spectrum of a pitched wave.
  float tilt = 6.0f;       // dB per octave above the fundamental
  float evenGain = 1.0f;   // even harmonics' gain (a clarinet has few)
  float formantHz = 0.0f;  // a resonance that lifts the harmonics near it
  float formantDb = 0.0f;
  int maxHarmonics = 40;
  const float* modes = nullptr;  // partial ratios of an inharmonic body (0: harmonic)
  int modeCount = 0;
  // Movement of a sustained wave.
  int ensemble = 1;        // detuned players
  float shimmer = 0.1f;    // slow amplitude movement of each partial
  float tremoloHz = 0.0f;  // bowed or rolled tremolo
  float tremoloDepth = 0.0f;
  // Envelope.
  float attack = 0.05f;    // seconds to full level
  float brightLag = 0.0f;  // higher partials come in later (brass)
  float breath = 0.0f;     // noise in the attack (bow, breath)
  // Struck waves.
  float duration = 1.0f;    // seconds
  float decay = 0.5f;       // seconds for the fundamental at key 60
  float decayTilt = 1.0f;   // higher partials decay faster
  float inharmonic = 0.0f;  // string stiffness
  float click = 0.0f;       // hammer or mallet noise
  // Drums (kind kDrum): a swept tone, band noise and a metallic cluster.
  float toneHz = 0.0f, toneEndHz = 0.0f, toneSweep = 0.05f, toneDecay = 0.2f, toneLevel = 0.0f;
  float noiseLevel = 0.0f, noiseDecay = 0.1f, noiseLowHz = 20.0f, noiseHighHz = 16000.0f;
  float metalLevel = 0.0f, metalHz = 0.0f, metalDecay = 0.5f;
};

// One wave to make: the frequency of its root key, the highest frequency any
// of its partials may reach (what the highest note played from it can carry
// below the engine's Nyquist frequency), and the seed of its noise.
struct WaveRequest {
  double hz;
  int rootKey;
  double topHz;
  uint32_t seed;
};

// Synthesizes the waves. Output: samples scaled to a peak of 1.0 and the index
// where the loop starts (one-shots loop over a silent tail).
class CWaveSynth {
 public:
  // lengthScale shortens the waves of a small data set.
  CWaveSynth(double sampleRate, double lengthScale) : m_rate(sampleRate), m_lengthScale(lengthScale) {}

  // A wave at the frequency; for sustained waves the loop holds a whole number
  // of cycles, so the sounding frequency is `actualHz`.
  std::vector<float> Make(const WaveSpec& spec, const WaveRequest& request, uint32_t& loopIndex,
                          double& actualHz) const;

  static constexpr uint32_t kSilentTail = 64;
  // No partial of any wave lies above this, whatever its key.
  static constexpr double kMaxPartialHz = 15000.0;

 private:
  std::vector<float> Sustained(const WaveSpec& spec, const WaveRequest& request, uint32_t& loopIndex,
                               double& actualHz) const;
  std::vector<float> Struck(const WaveSpec& spec, const WaveRequest& request) const;
  std::vector<float> Drum(const WaveSpec& spec, const WaveRequest& request) const;
  double HarmonicGain(const WaveSpec& spec, double ratio, double hz, double topHz) const;
  void FinishOneShot(std::vector<float>& wave, uint32_t& loopIndex) const;

  double m_rate;
  double m_lengthScale;
};
