// Runs the built offline host as a user would and checks its exit status,
// its messages and the WAV file it writes.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kBinary = BELVANTINE_BINARY_DIR;
const std::string kDemo = std::string(BELVANTINE_SOURCE_DIR) + "/resources/demo/demo.mid";

class RenderToolTest : public ::testing::Test {
 protected:
  std::string folder;

  // One small data set for the whole suite; the plug-in finds it through the
  // registry variable, which the offline host passes on.
  static void SetUpTestSuite() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/belvantine-render-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataFolder = pattern;
    const std::string command =
        "'" + kBinary + "/belvantine-dataset' --out '" + dataFolder + "' --size small >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Set in this process, so every child that std::system starts later inherits it.
    setenv("BELVANTINE_REGISTRY", (dataFolder + "/belvantine.reg").c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("BELVANTINE_REGISTRY");
    std::system(("rm -rf '" + dataFolder + "'").c_str());
  }
  static inline std::string dataFolder;

  void SetUp() override {
    char pattern[] = "/tmp/belvantine-render-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  struct Result {
    int status;
    std::string errors;
    std::string output;
  };
  Result Run(const std::string& arguments) {
    const std::string errors = folder + "/stderr.txt";
    const std::string output = folder + "/stdout.txt";
    const std::string command =
        "'" + kBinary + "/belvantine-render' " + arguments + " 2>'" + errors + "' >'" + output + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128, ReadText(errors), ReadText(output)};
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A format 0 file at 480 ticks a quarter (0.5 s at the default tempo): a
  // note on key 60 from tick 0, held `ticks` ticks (a variable-length delta).
  std::string NoteFile(const std::string& name, uint32_t ticks) {
    std::string delta;
    for (int shift = 21; shift > 0; shift -= 7) {
      if ((ticks >> shift) != 0) delta.push_back(static_cast<char>(0x80 | ((ticks >> shift) & 0x7F)));
    }
    delta.push_back(static_cast<char>(ticks & 0x7F));
    const std::string track =
        std::string("\x00\x90\x3C\x64", 4) + delta + std::string("\x80\x3C\x00\x00\xFF\x2F\x00", 7);
    std::string length(4, 0);
    for (int i = 0; i < 4; ++i) length[i] = static_cast<char>(track.size() >> (24 - 8 * i));
    return Write(name, std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk" + length + track);
  }
  // A format 0 file at 480 ticks a quarter of note messages, each a delta in
  // ticks (below 128) and three bytes.
  std::string NotesFile(const std::string& name, const std::vector<std::array<uint8_t, 4>>& notes) {
    std::string track;
    for (const auto& note : notes) track += std::string(reinterpret_cast<const char*>(note.data()), 4);
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string length(4, 0);
    for (int i = 0; i < 4; ++i) length[i] = static_cast<char>(track.size() >> (24 - 8 * i));
    return Write(name, std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk" + length + track);
  }
  // The samples of a rendered file, interleaved.
  static std::vector<float> Samples(const std::string& wav, SF_INFO& info) {
    info = SF_INFO{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
  }
  std::string Plugin() const { return "--plugin '" + kBinary + "/belvantine.so'"; }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(RenderToolTest, RendersTheDemoToAWavFile) {
  const std::string wav = folder + "/demo.wav";
  const Result result = Run(Plugin() + " --rate 48000 --block 300 --pairs 1,3 '" + kDemo + "' '" + wav + "'");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("rendered"), std::string::npos) << result.errors;
  SF_INFO info{};
  SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  // Two stereo pairs were asked for, hence four channels.
  EXPECT_EQ(info.channels, 4);
  // The demo lasts about 20 s; the render goes on until the sound has died away.
  EXPECT_GT(info.frames, 20 * 48000);
  EXPECT_LT(info.frames, 32 * 48000);
  // The length is a whole number of 300-frame blocks because this render ends by itself and not at
  // the length limit.
  EXPECT_EQ(info.frames % 300, 0);
  sf_close(file);
  EXPECT_EQ(ReadText(wav).substr(0, 4), "RIFF") << "under 4 GiB the file stays a plain WAV file";
}

TEST_F(RenderToolTest, AccumulatingProcessAndEveryRateWork) {
  // Both passes write the same file name, so the sample rate check also shows that the second run
  // replaced the first file.
  for (const char* rate : {"44100", "96000"}) {
    const std::string wav = folder + "/out.wav";
    const Result result =
        Run(Plugin() + " --quiet --process --pairs all --rate " + std::string(rate) + " '" + kDemo + "' '" + wav + "'");
    ASSERT_EQ(result.status, 0) << result.errors;
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.channels, 8);
    EXPECT_EQ(info.samplerate, std::atoi(rate));
    sf_close(file);
  }
}

TEST_F(RenderToolTest, FailuresAreReportedWithNonZeroStatus) {
  const std::string wav = folder + "/out.wav";
  // A track that claims 4096 bytes and has none.
  const std::string bad = Write("bad.mid", std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) +
                                               std::string("MTrk\x00\x00\x10\x00", 8));
  const std::string text = Write("text.so", "not a module");
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The message is a fragment to look for on standard error. It ties each failure to its own
  // cause, so a run that fails for some other reason does not pass.
  const Case cases[] = {
      {Plugin() + " '" + folder + "/missing.mid' '" + wav + "'", "cannot open"},
      {Plugin() + " '" + bad + "' '" + wav + "'", "not a valid Standard MIDI File"},
      {Plugin() + " '" + folder + "' '" + wav + "'", "MIDI"},
      {"--plugin '" + folder + "/none.so' '" + kDemo + "' '" + wav + "'", "cannot load the plug-in"},
      {"--plugin '" + text + "' '" + kDemo + "' '" + wav + "'", "cannot load the plug-in"},
      {Plugin() + " --host-version 0 '" + kDemo + "' '" + wav + "'", "refused"},
      {Plugin() + " --rate 22050 '" + kDemo + "' '" + wav + "'", "--rate"},
      {Plugin() + " --block 0 '" + kDemo + "' '" + wav + "'", "--block"},
      {Plugin() + " --pairs 1,1 '" + kDemo + "' '" + wav + "'", "--pairs"},
      {Plugin() + " --pairs 5 '" + kDemo + "' '" + wav + "'", "--pairs"},
      {Plugin() + " --registry '" + folder + "/none.reg' '" + kDemo + "' '" + wav + "'", "registry"},
      {Plugin() + " '" + kDemo + "' '" + folder + "/no/such/folder/out.wav'", "cannot write"},
      {Plugin() + " '" + kDemo + "'", "usage"},
      {Plugin() + " --frobnicate '" + kDemo + "' '" + wav + "'", "unknown option"},
  };
  for (const Case& c : cases) {
    const Result result = Run(c.arguments);
    EXPECT_NE(result.status, 0) << c.arguments;
    // Statuses from 128 up mean death by a signal, which must not count as a reported error.
    EXPECT_LT(result.status, 128) << "no crash: " << c.arguments;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.arguments << "\n" << result.errors;
  }
}

TEST_F(RenderToolTest, ASilentRenderSaysSo) {
  // An empty piece: no events, so nothing can sound.
  const std::string empty = Write("empty.mid", std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) +
                                                   std::string("MTrk\x00\x00\x00\x04\x00\xFF\x2F\x00", 12));
  const Result result = Run(Plugin() + " '" + empty + "' '" + folder + "/out.wav'");
  // Silence is a remark and not a failure, so the status stays 0.
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("silent"), std::string::npos) << result.errors;
}

// One huge delta time must not render for days: a file whose events reach
// past the longest render is refused before anything is written.
TEST_F(RenderToolTest, AFileThatAsksForMoreThanTheLongestRenderIsRefused) {
  const std::string wav = folder + "/out.wav";
  const std::string days = NoteFile("days.mid", 0x0FFFFFFF);  // about 77 hours
  const std::string two = NoteFile("two.mid", 4 * 480);       // 2 s
  for (const std::string& arguments :
       {"'" + days + "' '" + wav + "'", "--max-length 1.5 '" + two + "' '" + wav + "'"}) {
    const Result result = Run(Plugin() + " --quiet " + arguments);
    EXPECT_EQ(result.status, 1) << arguments;
    EXPECT_NE(result.errors.find("--max-length"), std::string::npos) << result.errors;
    EXPECT_EQ(access(wav.c_str(), F_OK), -1) << "nothing written";
  }
  EXPECT_NE(Run(Plugin() + " --max-length 0 '" + two + "' '" + wav + "'").errors.find("--max-length must"),
            std::string::npos);
}

// The tail counts too: a render stops at the limit, to the frame, and says so.
TEST_F(RenderToolTest, TheTailIsCutAtTheLongestRender) {
  const std::string wav = folder + "/out.wav";
  const Result result =
      Run(Plugin() + " --quiet --block 300 --max-length 1 '" + NoteFile("held.mid", 864) + "' '" + wav + "'");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("cut"), std::string::npos) << result.errors;
  SF_INFO info{};
  SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.frames, 44100);
  sf_close(file);
}

// The plug-in lists its rhythm keys on standard output; the host's own output
// stays clean, and --verbose shows that text on standard error. With --quiet
// a render that went well leaves standard error empty: neither this host's
// progress nor the plug-in's loading progress.
TEST_F(RenderToolTest, WhatThePluginPrintsReachesStandardErrorOnlyWhenVerbose) {
  const std::string wav = folder + "/out.wav";
  const std::string note = NoteFile("note.mid", 240);
  const Result quiet = Run(Plugin() + " --quiet '" + note + "' '" + wav + "'");
  ASSERT_EQ(quiet.status, 0) << quiet.errors;
  EXPECT_EQ(quiet.output, "");
  EXPECT_EQ(quiet.errors, "");
  const Result plain = Run(Plugin() + " '" + note + "' '" + wav + "'");
  EXPECT_NE(plain.errors.find("Loading"), std::string::npos) << "without --quiet the loading shows";
  const Result verbose = Run(Plugin() + " --quiet --verbose '" + note + "' '" + wav + "'");
  ASSERT_EQ(verbose.status, 0) << verbose.errors;
  EXPECT_EQ(verbose.output, "");
  EXPECT_NE(verbose.errors.find("00: "), std::string::npos) << verbose.errors;
}

// Files often play a key twice and release it once: the second note is
// still held at the end. The host stops the sequence there as a sequencer
// does, so the render ends in silence, by itself, well before the tail limit.
TEST_F(RenderToolTest, AFileThatEndsWithANoteHeldRendersToSilence) {
  const std::string midi = NotesFile("twice.mid", {{{0, 0x90, 60, 100}}, {{100, 0x90, 60, 100}}, {{100, 0x80, 60, 0}}});
  const std::string wav = folder + "/out.wav";
  const Result result = Run(Plugin() + " --quiet --tail 30 '" + midi + "' '" + wav + "'");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors.find("cut"), std::string::npos) << result.errors;
  SF_INFO info{};
  const std::vector<float> samples = Samples(wav, info);
  ASSERT_FALSE(samples.empty());
  EXPECT_LT(info.frames, 15 * 44100) << "ended by silence, not by the tail limit";
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::fabs(sample));
  EXPECT_GT(peak, 1e-3f) << "the notes sound";
  const size_t lastQuarter = static_cast<size_t>(info.samplerate / 4 * info.channels);
  float end = 0.0f;
  for (size_t i = samples.size() - lastQuarter; i < samples.size(); ++i) end = std::max(end, std::fabs(samples[i]));
  EXPECT_LT(end, 1e-5f) << "silent at its end";
}

}  // namespace
