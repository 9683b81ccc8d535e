#pragma once
#include <cstddef>

// Loudness of a stereo note: the signal is K-weighted (the shelving
// pre-filter and the high-pass of ITU-R BS.1770), and the loudest 400 ms
// window, stepped by 100 ms, gives the figure in dB (LUFS when it is
// calibrated; only differences are used). A 400 ms window takes in the whole
// body of a drum hit and the steady part of a held note alike, so one figure
// compares both kinds.
class CLoudnessMeter {
 public:
  static constexpr double kSilenceDb = -200.0;

  explicit CLoudnessMeter(double sampleRate);

  // Frames before `frames` run in silence; a note shorter than one window
  // is measured as if silence followed it.
  double MomentaryPeakDb(const float* left, const float* right, size_t frames) const;

 private:
  struct Biquad {
    double b0, b1, b2, a1, a2;
  };
  void Weight(const float* input, size_t frames, double* squares) const;

  double m_rate;
  Biquad m_shelf;
  Biquad m_highPass;
};
