// Runs the built offline host as a user would and checks its exit status,
// its messages and the WAV file it writes.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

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

  void SetUp() override {
    char pattern[] = "/tmp/belvantine-render-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  struct Result {
    int status;
    std::string errors;
  };
  Result Run(const std::string& arguments) {
    const std::string log = folder + "/stderr.txt";
    const std::string command = "'" + kBinary + "/belvantine-render' " + arguments + " 2>'" + log + "' >/dev/null";
    const int raw = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128, text.str()};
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
  EXPECT_EQ(info.channels, 4);
  // The demo lasts about 20 s; the render goes on until the sound has died away.
  EXPECT_GT(info.frames, 20 * 48000);
  EXPECT_LT(info.frames, 32 * 48000);
  EXPECT_EQ(info.frames % 300, 0);
  sf_close(file);
}

TEST_F(RenderToolTest, AccumulatingProcessAndEveryRateWork) {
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
    EXPECT_LT(result.status, 128) << "no crash: " << c.arguments;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.arguments << "\n" << result.errors;
  }
}

TEST_F(RenderToolTest, ASilentRenderSaysSo) {
  // An empty piece: no events, so nothing can sound.
  const std::string empty = Write("empty.mid", std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) +
                                                   std::string("MTrk\x00\x00\x00\x04\x00\xFF\x2F\x00", 12));
  const Result result = Run(Plugin() + " '" + empty + "' '" + folder + "/out.wav'");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("silent"), std::string::npos) << result.errors;
}

}  // namespace
