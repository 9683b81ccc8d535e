#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dataset/PluginPlayer.h"

// Records the demo of every performance template: a plug-in instance on the
// data set, the template applied, its demo phrase played and the first output
// pair kept, written in the form the audio preview plays ("stl000.brs" to
// "stl013.brs": RIFF WAVE files of 16-bit stereo frames at 44.1 kHz, scaled
// so that the preview sounds as loud as the template played live).
class CDemoRecorder {
 public:
  static constexpr int kRecordings = 14;
  static constexpr uint32_t kSampleRate = 44100;

  // Instances read the data set through the registry file at `registryPath`;
  // none may be running in this process already. Brief recordings (for a
  // small data set) play only the closing chord. False, with a line on
  // standard error, when a recording cannot be made or written.
  static bool RecordAll(const std::string& registryPath, const std::string& folder, bool brief);

  static std::string FileName(int index);
  // A RIFF WAVE image of interleaved 16-bit stereo frames.
  static std::vector<uint8_t> WaveImage(const std::vector<int16_t>& frames, uint32_t rate);
  // Host output as the preview's 16-bit frames: the preview mixes a sample s
  // as s x 2.5e-5 ahead of the master volume, so the recording divides the
  // master gain it was made at back out; a recording too loud for 16 bits is
  // scaled down, and the last moment fades out.
  static std::vector<int16_t> PreviewFrames(const StereoRender& sound, float masterGain);

 private:
  static bool RecordOne(int index, const std::string& folder, bool brief);
};
