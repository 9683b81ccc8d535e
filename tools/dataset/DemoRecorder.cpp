/*
 * Plays a short phrase for each performance template through a plug-in instance and stores the
 * sound as a 16-bit stereo wave image. RecordAll sets up what the recordings share: the registry
 * variable, a silenced standard output and one instance held open. RecordOne then takes each
 * template through a fresh instance: apply the template, render the phrase, level the sound, write
 * the file. The environment and standard output belong to the whole process, so scope objects
 * borrow them and give them back on failure too.
 */
#include "tools/dataset/DemoRecorder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/WaveMemory.h"
#include "platform/FileIo.h"
#include "plugin/SynthPlugin.h"
#include "tools/dataset/DemoPhrase.h"

namespace {

constexpr double kPreviewScale = 2.5e-5;
// Kept a little under 32767, so that rounded samples fit in 16 bits.
constexpr double kLoudestSample = 32000.0;
constexpr double kFadeSeconds = 0.25;

// Answers the version query and returns 0 to every other request.
intptr_t DemoHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The registry file the instances read, for as long as the recording runs.
class ScopedRegistry {
 public:
  explicit ScopedRegistry(const std::string& path) {
    const char* previous = std::getenv("BELVANTINE_REGISTRY");
    m_had = previous != nullptr;
    // The text is copied because the pointer from getenv may no longer hold after setenv. The
    // separate flag tells a variable that was unset from one that was set but empty.
    if (m_had) m_previous = previous;
    setenv("BELVANTINE_REGISTRY", path.c_str(), 1);
  }
  ~ScopedRegistry() {
    if (m_had) {
      setenv("BELVANTINE_REGISTRY", m_previous.c_str(), 1);
    } else {
      unsetenv("BELVANTINE_REGISTRY");
    }
  }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

 private:
  bool m_had = false;
  std::string m_previous;
};

// The rhythm bank loader lists every key it loads on standard output; the
// builder's own output stays free of it.
class QuietStandardOutput {
 public:
  QuietStandardOutput() {
    // Text buffered so far must reach the real output before the descriptor is switched.
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // If either descriptor could not be had, output is left as it was. After dup2 the extra
    // descriptor is no longer needed.
    if (m_saved >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardOutput() {
    // Flushed while the descriptor still leads to /dev/null; after the switch back, the buffered
    // listing would appear on the real output.
    std::fflush(stdout);
    if (m_saved < 0) return;
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
  }
  QuietStandardOutput(const QuietStandardOutput&) = delete;
  QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

 private:
  int m_saved = -1;
};

// Low byte first, as RIFF wants it: 16 in four bytes is 10 00 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::unique_ptr<CSynthPlugin> OpenInstance() {
  auto plugin = std::make_unique<CSynthPlugin>(&DemoHost, 1);
  if (plugin->InitFailed()) return nullptr;
  // Rate and block size are set before resume, which switches processing on.
  plugin->setSampleRate(static_cast<float>(CDemoRecorder::kSampleRate));
  plugin->setBlockSize(CPluginPlayer::kHostFrames);
  plugin->resume();
  return plugin;
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "belvantine-dataset: %s\n", what.c_str());
  return false;
}

}  // namespace

std::string CDemoRecorder::FileName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "stl%03d.brs", index);
  return name;
}

std::vector<uint8_t> CDemoRecorder::WaveImage(const std::vector<int16_t>& frames, uint32_t rate) {
  // The vector holds left and right samples in turn, two bytes each, so one stereo frame is two
  // elements and four bytes.
  const auto dataBytes = static_cast<uint32_t>(frames.size() * 2);
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  // The size counts what follows this field: "WAVE", the format chunk's header and body, the data
  // header and the samples. For 400 bytes of samples that is 436.
  PutLe(out, 4 + 8 + 16 + 8 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 2, 2);  // stereo
  PutLe(out, rate, 4);
  PutLe(out, rate * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, dataBytes, 4);
  // The cast keeps the bit pattern, so -2 is written as FE FF.
  for (int16_t sample : frames) PutLe(out, static_cast<uint16_t>(sample), 2);
  return out;
}

std::vector<int16_t> CDemoRecorder::PreviewFrames(const StereoRender& sound, float masterGain) {
  // Dividing by the master gain takes the volume setting out of the recording. At gain 1 the scale
  // is 40000, so 0.5 becomes 20000. A gain of zero gives silence instead of a division by zero.
  double scale = masterGain > 0.0f ? 1.0 / (kPreviewScale * masterGain) : 0.0;
  float peak = 0.0f;
  for (size_t i = 0; i < sound.Frames(); ++i)
    peak = std::max({peak, std::fabs(sound.left[i]), std::fabs(sound.right[i])});
  // A peak of 1.0 at scale 40000 would pass the limit, so the scale drops to 32000 for the whole
  // recording. Silence never gets here, so the peak is not zero in the division.
  if (peak * scale > kLoudestSample) scale = kLoudestSample / peak;
  const auto fade = static_cast<size_t>(kFadeSeconds * kSampleRate);
  std::vector<int16_t> frames;
  frames.reserve(sound.Frames() * 2);
  for (size_t i = 0; i < sound.Frames(); ++i) {
    // Counts the frames still to come, this one included: the last has 1 and ends just above zero
    // gain. A sound shorter than the fade starts already lowered.
    const size_t left = sound.Frames() - i;
    const double gain = scale * (left < fade ? static_cast<double>(left) / fade : 1.0);
    frames.push_back(static_cast<int16_t>(std::lround(sound.left[i] * gain)));
    frames.push_back(static_cast<int16_t>(std::lround(sound.right[i] * gain)));
  }
  return frames;
}

bool CDemoRecorder::RecordOne(int index, const std::string& folder, bool brief) {
  // A fresh instance for each, so no template hears the last one's reverb.
  std::unique_ptr<CSynthPlugin> plugin = OpenInstance();
  if (plugin == nullptr) return Fail("no instance for the demo recording of template " + std::to_string(index));
  plugin->GetModel().ApplyTemplate(index, 1);
  double seconds = 0.0;
  const std::vector<TimedMessage> phrase = CDemoPhrase::Make(index, brief, seconds);
  const StereoRender sound = CPluginPlayer::Render(*plugin, phrase, seconds, kSampleRate);
  // Read after the template was applied, so a volume the template sets is the one divided out.
  const float masterGain = CMasterSettings::GainFromVolume(plugin->GetController().GetMaster().GetVolume());
  const std::string path = JoinPath(folder, FileName(index));
  if (!WriteWholeFile(path, WaveImage(PreviewFrames(sound, masterGain), kSampleRate)))
    return Fail("can not write " + path);
  return true;
}

bool CDemoRecorder::RecordAll(const std::string& registryPath, const std::string& folder, bool brief) {
  // Instances share what the first one loaded: one already running would lend
  // the recordings another data set.
  if (CWaveMemory::InstanceCount() != 0) return Fail("the demo recordings need a process with no instance running");
  // Destruction runs in reverse: the kept instance closes first, while output is still quiet and
  // the registry variable still in place.
  const ScopedRegistry registry(registryPath);
  const QuietStandardOutput quiet;
  // One instance stays open throughout, so the data set is loaded only once.
  const std::unique_ptr<CSynthPlugin> keeper = OpenInstance();
  if (keeper == nullptr) return Fail("no instance opens on the data set for the demo recordings");
  for (int index = 0; index < kRecordings; ++index) {
    if (!RecordOne(index, folder, brief)) return false;
  }
  return true;
}
