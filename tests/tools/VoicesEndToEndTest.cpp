// End to end through the offline host: a MIDI file written here is rendered
// through the built plug-in with the default data set of the data-set builder,
// and the WAV is measured: pitch, the block a note starts in, its end on note
// off or pedal release, and the level the part gives it.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/dataset/DataSetBuilder.h"

namespace {

const std::string kBinary = BELVANTINE_BINARY_DIR;
constexpr int kRate = 44100;
constexpr int kEngineBlockFrames = 128;

// MIDI file writing: format 0, 960 ticks per second (480 per quarter at the
// default tempo of 120).
struct TimedMessage {
  double seconds;
  std::vector<uint8_t> bytes;
};

void PutVarLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t stack[5];
  int n = 0;
  do {
    stack[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n > 1) out.push_back(static_cast<uint8_t>(stack[--n] | 0x80));
  out.push_back(stack[0]);
}

std::vector<uint8_t> MidiFile(std::vector<TimedMessage> messages) {
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });
  std::vector<uint8_t> track;
  uint32_t now = 0;
  for (const TimedMessage& m : messages) {
    const uint32_t tick = static_cast<uint32_t>(std::lround(m.seconds * 960.0));
    PutVarLength(track, tick - now);
    now = tick;
    track.insert(track.end(), m.bytes.begin(), m.bytes.end());
  }
  PutVarLength(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t size = static_cast<uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(size >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

TimedMessage NoteOn(double t, int channel, int key, int velocity) {
  return {t, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)}};
}
TimedMessage NoteOff(double t, int channel, int key) {
  return {t, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 64}};
}
TimedMessage Control(double t, int channel, int controller, int value) {
  return {t, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)}};
}
TimedMessage Program(double t, int channel, int program) {
  return {t, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}};
}
// NRPN 88/64 with data 0: the reverb switch off, so level checks hear only the notes.
std::vector<TimedMessage> ReverbOff(double t, int channel) {
  return {Control(t, channel, 99, 88), Control(t, channel, 98, 0x40), Control(t, channel, 6, 0)};
}
// Bank select MSB and LSB, then the program.
std::vector<TimedMessage> Select(double t, int channel, int msb, int lsb, int program) {
  return {Control(t, channel, 0, msb), Control(t, channel, 32, lsb), Program(t, channel, program)};
}

struct Wav {
  std::vector<float> left, right;
  double Rms(double from, double to, bool useRight = false) const {
    const std::vector<float>& x = useRight ? right : left;
    const size_t a = static_cast<size_t>(from * kRate), b = std::min(x.size(), static_cast<size_t>(to * kRate));
    if (b <= a) return 0.0;
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(b - a));
  }
  // First frame at or after `from` that is not silent.
  long Onset(double from) const {
    for (size_t i = static_cast<size_t>(from * kRate); i < left.size(); ++i) {
      if (std::fabs(left[i]) > 1e-7f || std::fabs(right[i]) > 1e-7f) return static_cast<long>(i);
    }
    return -1;
  }
  // Fundamental by normalised autocorrelation: the shortest lag whose
  // correlation comes close to the best one, refined by a parabola.
  double Pitch(double from, double to) const {
    const size_t a = static_cast<size_t>(from * kRate), n = static_cast<size_t>((to - from) * kRate);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = static_cast<double>(left[a + i]) + right[a + i];
    const int minLag = kRate / 2000, maxLag = kRate / 40;
    std::vector<double> r(static_cast<size_t>(maxLag) + 2, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
      double s = 0.0, e1 = 0.0, e2 = 0.0;
      for (size_t i = 0; i + static_cast<size_t>(lag) < n; ++i) {
        s += x[i] * x[i + lag];
        e1 += x[i] * x[i];
        e2 += x[i + lag] * x[i + lag];
      }
      r[lag] = s / std::sqrt(e1 * e2 + 1e-30);
      if (lag <= maxLag) best = std::max(best, r[lag]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
      if (r[lag] < 0.95 * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1]) continue;
      const double d = 0.5 * (r[lag - 1] - r[lag + 1]) / (r[lag - 1] - 2.0 * r[lag] + r[lag + 1]);
      return kRate / (lag + d);
    }
    return 0.0;
  }
};

// The first frame of the engine block in which an event at this frame takes
// effect, for host calls of 512 frames at the engine's rate: the block that
// covers it, or, for the frames a call takes over from the block the previous
// call rendered last, the first block this call renders.
long ExpectedBlockStart(long frame) {
  const long call = frame / 512 * 512;
  if (frame - call < kEngineBlockFrames) return call + kEngineBlockFrames;
  return frame / kEngineBlockFrames * kEngineBlockFrames;
}

double KeyHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }
double Cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

class VoicesEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/belv-voices-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    s_folder = pattern;
    DataSetOptions options;
    options.outFolder = s_folder + "/data";
    options.full = false;
    ASSERT_TRUE(CDataSetBuilder(options).Build());
  }
  static void TearDownTestSuite() { std::system(("rm -rf '" + s_folder + "'").c_str()); }

  Wav Render(const std::string& name, std::vector<TimedMessage> messages) {
    const std::string mid = s_folder + "/" + name + ".mid";
    const std::string wav = s_folder + "/" + name + ".wav";
    const std::vector<uint8_t> bytes = MidiFile(messages);
    std::ofstream(mid, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string command = "'" + kBinary + "/belvantine-render' --quiet --plugin '" + kBinary +
                                "/belvantine.so' --registry '" + s_folder +
                                "/data/belvantine.reg' --rate 44100 --block 512 '" + mid + "' '" + wav + "' 2>'" +
                                s_folder + "/" + name + ".log'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "render of " << name << " failed";
    Wav out;
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    if (file == nullptr) return out;
    EXPECT_EQ(info.samplerate, kRate);
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t f = 0; f < info.frames; ++f) {
      out.left.push_back(frames[static_cast<size_t>(f * info.channels)]);
      out.right.push_back(frames[static_cast<size_t>(f * info.channels + 1)]);
    }
    return out;
  }

  static std::string s_folder;
};
std::string VoicesEndToEndTest::s_folder;

TEST_F(VoicesEndToEndTest, NotesSoundAtTheirPitchFromTheirBlockUntilTheirNoteOff) {
  // Channel 1: bank 0 program 2, a plain bowed string section, dry and in the
  // centre (the start-up template pans part 1 left and sends it to the reverb).
  std::vector<TimedMessage> m = Select(0.0, 0, 0, 0, 2);
  m.push_back(Control(0.0, 0, 10, 64));
  const std::vector<TimedMessage> dry = ReverbOff(0.0, 0);
  m.insert(m.end(), dry.begin(), dry.end());
  m.push_back(NoteOn(0.5, 0, 69, 100));
  m.push_back(NoteOff(1.5, 0, 69));
  m.push_back(NoteOn(3.0, 0, 57, 100));
  m.push_back(NoteOff(4.0, 0, 57));
  const Wav wav = Render("pitch", m);
  ASSERT_GT(wav.left.size(), static_cast<size_t>(4.2 * kRate));

  // The note starts at the start of the engine block that covers its event:
  // 22050 lies in the first 128 frames of a host call of 512, which the last
  // block of the previous call rendered, so it takes the call's first block.
  const long blockStart = ExpectedBlockStart(22050);
  EXPECT_EQ(blockStart, 22144);
  const long onset = wav.Onset(0.0);
  EXPECT_GE(onset, blockStart);
  EXPECT_LT(onset, blockStart + kEngineBlockFrames);

  // Frame 1470 x 80 = 117600, 352 frames into its host call. Rendered on its
  // own: the reverb tail of the notes before it would hide its onset.
  std::vector<TimedMessage> late = Select(0.0, 1, 0, 0, 2);
  late.push_back(NoteOn(2560.0 / 960.0, 1, 64, 100));
  late.push_back(NoteOff(2570.0 / 960.0, 1, 64));
  const long second = ExpectedBlockStart(117600);
  EXPECT_EQ(second, 117504);
  const long secondOnset = Render("pitch-late", late).Onset(0.0);
  EXPECT_GE(secondOnset, second);
  EXPECT_LT(secondOnset, second + kEngineBlockFrames);

  EXPECT_NEAR(Cents(wav.Pitch(0.9, 1.4), KeyHz(69)), 0.0, 12.0);
  EXPECT_NEAR(Cents(wav.Pitch(3.4, 3.9), KeyHz(57)), 0.0, 12.0);

  // Silence after the release: a hundredth of the note's level at most.
  const double playing = wav.Rms(0.9, 1.4);
  ASSERT_GT(playing, 1e-3);
  EXPECT_LT(wav.Rms(2.3, 2.65), playing * 0.01);
  // Centred: both sides alike.
  EXPECT_NEAR(wav.Rms(0.9, 1.4, true) / playing, 1.0, 0.05);
}

TEST_F(VoicesEndToEndTest, TheHoldPedalKeepsANoteUntilItIsReleased) {
  std::vector<TimedMessage> m = Select(0.0, 0, 0, 0, 2);
  m.push_back(Control(0.2, 0, 64, 127));
  m.push_back(NoteOn(0.5, 0, 64, 100));
  m.push_back(NoteOff(1.0, 0, 64));
  m.push_back(Control(2.5, 0, 64, 0));
  const Wav wav = Render("hold", m);
  const double playing = wav.Rms(0.7, 0.95);
  ASSERT_GT(playing, 1e-3);
  EXPECT_GT(wav.Rms(2.0, 2.45), playing * 0.5);
  EXPECT_LT(wav.Rms(4.0, 4.5), playing * 0.01);
}

TEST_F(VoicesEndToEndTest, ExpressionScalesThePartLevelAndEachChannelPlaysItsOwnPart) {
  std::vector<TimedMessage> m = Select(0.0, 0, 0, 0, 2);
  const std::vector<TimedMessage> second = Select(0.0, 1, 0, 0, 2);
  m.insert(m.end(), second.begin(), second.end());
  const std::vector<TimedMessage> dry = ReverbOff(0.0, 0);
  m.insert(m.end(), dry.begin(), dry.end());
  m.push_back(NoteOn(0.5, 0, 69, 100));
  m.push_back(NoteOff(1.5, 0, 69));
  m.push_back(Control(2.0, 1, 11, 64));
  m.push_back(NoteOn(3.0, 1, 69, 100));
  m.push_back(NoteOff(4.0, 1, 69));
  // Expression on channel 1 leaves channel 2's part alone.
  m.push_back(Control(4.5, 0, 11, 10));
  m.push_back(NoteOn(6.0, 1, 76, 100));
  m.push_back(NoteOff(7.0, 1, 76));
  const Wav wav = Render("expression", m);
  const double full = wav.Rms(0.9, 1.4);
  ASSERT_GT(full, 1e-3);
  const double ratio = wav.Rms(3.4, 3.9) / full;
  EXPECT_NEAR(ratio, (64.0 / 127.0) * (64.0 / 127.0), 0.03);
  EXPECT_NEAR(Cents(wav.Pitch(6.4, 6.9), KeyHz(76)), 0.0, 12.0);
  // Two keys at the same expression sound at about the same level.
  EXPECT_NEAR(wav.Rms(6.4, 6.9) / wav.Rms(3.4, 3.9), 1.0, 0.25);
}

TEST_F(VoicesEndToEndTest, ManyNotesInOneBlockPedalsAndAllNotesOffLeaveNoHangingNote) {
  std::vector<TimedMessage> m = Select(0.0, 0, 0, 0, 2);
  const std::vector<TimedMessage> kit = Select(0.0, 9, 0, 6, 0);
  m.insert(m.end(), kit.begin(), kit.end());
  m.push_back(Control(0.3, 0, 64, 127));
  for (int key = 48; key < 80; ++key) m.push_back(NoteOn(0.5, 0, key, 90));
  for (int key = 48; key < 80; key += 2) m.push_back(NoteOff(0.8, 0, key));
  m.push_back(Control(1.0, 0, 64, 0));
  m.push_back(NoteOn(1.2, 0, 60, 90));
  m.push_back(NoteOn(1.2, 9, 46, 100));
  m.push_back(Control(1.5, 0, 66, 127));
  m.push_back(Control(1.6, 0, 123, 0));
  m.push_back(Control(2.0, 0, 66, 0));
  const Wav wav = Render("notes-off", m);
  ASSERT_GT(wav.Rms(0.6, 0.75), 1e-3);
  // The host renders until the sound has died away (at most ten seconds after
  // the last event): a hanging note would run the file to that limit.
  const double end = static_cast<double>(wav.left.size()) / kRate;
  EXPECT_LT(end, 2.0 + 5.0);
  EXPECT_LT(wav.Rms(end - 0.5, end), 1e-5);
}

}  // namespace
