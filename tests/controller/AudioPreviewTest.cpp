/*
 * Builds small WAV recordings in memory, installs them in a temporary folder, and checks what
 * CAudioPreview mixes from them into an effect bus. The fixture makes that folder the install path
 * through a registry override, so Start finds the files by index. RenderBlock then hands over a
 * bus preset to 1.0, which shows that samples are added rather than written over it and makes an
 * unmixed frame exactly 1.0. Expected levels are worked out from the file samples, the step and
 * kScale.
 */
#include "controller/model/AudioPreview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SynthEngine.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "soundlib/TempFolder.h"

namespace {

constexpr const char* kKey = "Software\\TALVEN\\Belvantine VST";
// Bus level per unit of a 16-bit sample: a sample of 1000 at full gain adds 0.025.
constexpr float kScale = 2.5e-5f;

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
// A claimed size of 0 or more replaces the real one in the size field. It is 64 bits wide so that
// a claim of 0xFFFFFFFF stays distinct from the -1 that means none. The pad byte after an odd body
// is not counted in the size.
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body, int64_t claimed = -1) {
  out.insert(out.end(), id, id + 4);
  PutLe32(out, claimed >= 0 ? static_cast<uint32_t>(claimed) : static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
}

// The parts of a test recording; each fault a test needs is one field.
struct Wav {
  uint32_t rate = 44100;
  uint16_t channels = 2;
  uint16_t bits = 16;
  std::vector<int16_t> samples;  // left, right, left, right...
  uint32_t fmtBytes = 16;
  int64_t dataClaim = -1;       // a data size other than the real one
  int64_t riffClaim = -1;       // a RIFF size other than the real one
  uint32_t extraDataBytes = 0;  // a trailing part frame
  bool withFmt = true;
  bool withData = true;
  bool oddListFirst = false;  // an odd-sized chunk (padded) before "fmt "
  const char* form = "WAVE";

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> body(form, form + 4);
    if (oddListFirst) PutChunk(body, "LIST", std::vector<uint8_t>(5, 'x'));
    if (withFmt) {
      std::vector<uint8_t> fmt;
      PutLe16(fmt, 1);
      PutLe16(fmt, channels);
      PutLe32(fmt, rate);
      PutLe32(fmt, rate * channels * bits / 8);
      PutLe16(fmt, static_cast<uint32_t>(channels * bits / 8));
      PutLe16(fmt, bits);
      // Cuts or zero-extends the 16 bytes just written. A size of 8 keeps the format, channels and
      // rate, and loses the bits per sample.
      fmt.resize(fmtBytes);
      PutChunk(body, "fmt ", fmt);
    }
    if (withData) {
      std::vector<uint8_t> data;
      for (int16_t s : samples) PutLe16(data, static_cast<uint16_t>(s));
      // These bytes follow the whole frames. A stereo 16-bit frame takes 4 bytes, so 3 of them
      // never complete one.
      data.insert(data.end(), extraDataBytes, 0x55);
      PutChunk(body, "data", data, dataClaim);
    }
    std::vector<uint8_t> file;
    PutChunk(file, "RIFF", body, riffClaim);
    return file;
  }
};

std::vector<int16_t> Frames(std::initializer_list<std::pair<int16_t, int16_t>> frames) {
  std::vector<int16_t> out;
  for (auto [l, r] : frames) {
    out.push_back(l);
    out.push_back(r);
  }
  return out;
}

class AudioPreviewTest : public TempFolderTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because the override below needs m_folder.
    TempFolderTest::SetUp();
    SetInstallPath("\"InstallPath\"=\"" + m_folder + "\"\r\n");
    preview.SetEngine(&engine);
  }
  void TearDown() override {
    ClearRegistryOverride();
    TempFolderTest::TearDown();
  }
  void SetInstallPath(const std::string& valueLine) {
    SetRegistryOverride(
        std::string("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\") + kKey + "]\r\n" + valueLine,
        m_folder);
    // An empty value line leaves the key without an install path, for which the read must return
    // 0.
    ASSERT_EQ(preview.ReadInstallPath(kKey), valueLine.empty() ? 0 : 1);
  }
  void Install(int index, const Wav& wav) {
    char name[16];
    // Index 3 gives "stl003.brs", the name under which Start(3) finds the recording.
    std::snprintf(name, sizeof name, "stl%03d.brs", index);
    ASSERT_TRUE(WriteWholeFile(PathOf(name), wav.Bytes()));
  }
  // One engine block into a bus whose every lane starts at 1.0.
  std::vector<EffectFrame> RenderBlock() {
    std::vector<EffectFrame> bus(kEngineBlock, EffectFrame{1.0f, 1.0f, 1.0f, 1.0f});
    preview.Render(bus.data(), kEngineBlock);
    return bus;
  }

  // The preview holds a pointer to the engine. Members are destroyed in reverse order, so the
  // engine must stay declared first to outlive it.
  CSynthEngine engine;
  CAudioPreview preview;
};

TEST_F(AudioPreviewTest, StepFollowsTheEngineRate) {
  struct Case {
    uint32_t fileRate, hostRate;
    // The step is the file rate over the engine rate in 1/65536 of a frame, rounded down: 44100 /
    // 48000 * 65536 = 60211.2 gives 60211. A 96000 host yields the same step, so the engine still
    // runs at 48000 there. The light load value 90316 corresponds to an engine rate of 32000.
    bool lightLoad;
    uint64_t step;
  } cases[] = {{44100, 44100, false, 65536}, {44100, 48000, false, 60211}, {44100, 96000, false, 60211},
               {44100, 44100, true, 90316},  {22050, 44100, false, 32768}, {48000, 48000, false, 65536}};
  for (const Case& c : cases) {
    engine.GetOutputStage().SetHostSampleRate(c.hostRate);
    engine.GetOutputStage().SetLightLoad(c.lightLoad);
    Wav wav;
    wav.rate = c.fileRate;
    wav.samples = Frames({{1, 1}, {2, 2}});
    Install(3, wav);
    ASSERT_EQ(preview.Start(3), 1);
    EXPECT_EQ(preview.GetStep(), c.step) << c.fileRate << " at " << c.hostRate;
    EXPECT_TRUE(preview.IsPlaying());
  }
}

TEST_F(AudioPreviewTest, MixesInterpolatedFramesIntoLeftAndRightAndEndsAfterTheLastFrame) {
  Wav wav;
  wav.rate = 22050;  // half the engine rate: every second engine frame lies between two file frames
  wav.samples = Frames({{1000, -4000}, {3000, 2000}});
  wav.oddListFirst = true;
  Install(13, wav);
  ASSERT_EQ(preview.Start(13), 1);
  const std::vector<EffectFrame> bus = RenderBlock();
  // At a step of half a frame the middle value is the mean of its neighbours: (1000 + 3000) / 2 =
  // 2000 on the left and (-4000 + 2000) / 2 = -1000 on the right.
  const float expectLeft[] = {1000.0f, 2000.0f, 3000.0f};
  const float expectRight[] = {-4000.0f, -1000.0f, 2000.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(bus[i].left, 1.0f + expectLeft[i] * kScale) << i;
    EXPECT_FLOAT_EQ(bus[i].right, 1.0f + expectRight[i] * kScale) << i;
    // The preview goes into the dry lanes alone, so both sends keep their preset value.
    EXPECT_EQ(bus[i].reverbSend, 1.0f);
    EXPECT_EQ(bus[i].chorusSend, 1.0f);
  }
  // The last frame was mixed against silence, and the play is over.
  EXPECT_EQ(bus[3].left, 1.0f);
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_EQ(RenderBlock()[0].left, 1.0f);
}

TEST_F(AudioPreviewTest, LastFrameMeetsSilenceBetweenFrames) {
  engine.GetOutputStage().SetHostSampleRate(48000);
  Wav wav;  // 44100 at 48000: the second engine frame falls between frame 0 and 1
  wav.samples = Frames({{0, 0}, {10000, 10000}});
  Install(0, wav);
  ASSERT_EQ(preview.Start(0), 1);
  const std::vector<EffectFrame> bus = RenderBlock();
  // The second engine frame sits about 0.919 of the way from frame 0 to frame 1. The third is at 2
  // * 60211 = 120422, which is frame 1 plus 54886 / 65536, or about 0.837; fading toward silence
  // leaves about 1625 of the 10000.
  const float f = 60211.0f / 65536.0f;
  EXPECT_FLOAT_EQ(bus[0].left, 1.0f);
  EXPECT_FLOAT_EQ(bus[1].left, 1.0f + 10000.0f * f * kScale);
  // Frame 1 has no next frame: it is mixed toward 0 and ends the play.
  const float f2 = static_cast<float>((2 * 60211) & 65535) / 65536.0f;
  EXPECT_FLOAT_EQ(bus[2].left, 1.0f + (10000.0f - 10000.0f * f2) * kScale);
  EXPECT_EQ(bus[3].left, 1.0f);
  EXPECT_FALSE(preview.IsPlaying());
}

TEST_F(AudioPreviewTest, FadeOutEndsThePlayAfterATenthOfASecond) {
  Wav wav;
  // 20000 frames last about 0.45 s at 44100 Hz, well beyond the fade, so the play cannot end by
  // running out of data. The samples are constant, so a change in level can come from the gain
  // alone.
  wav.samples.assign(2 * 20000, 1000);
  Install(5, wav);
  ASSERT_EQ(preview.Start(5), 1);
  RenderBlock();
  preview.FadeOut();
  int mixed = 0;
  // Starts above the highest possible level of 1.025, so the first faded frame passes the
  // comparison. The block limit in the loop keeps the test from hanging if the fade never ends.
  float previous = 2.0f;
  for (int block = 0; block < 100 && preview.IsPlaying(); ++block) {
    for (const EffectFrame& frame : RenderBlock()) {
      if (frame.left == 1.0f) continue;
      EXPECT_LT(frame.left, previous);
      previous = frame.left;
      ++mixed;
    }
  }
  EXPECT_FALSE(preview.IsPlaying());
  // A tenth of a second at 44100 Hz is 4410 frames, with two frames of tolerance at the ends.
  EXPECT_NEAR(mixed, 4410, 2);
  EXPECT_EQ(preview.GetGain(), 0.0f);
}

TEST_F(AudioPreviewTest, FileFasterThanTheEngineNeverReadsPastItsData) {
  // Three file frames per engine frame: from frame 3 the next step lands at
  // frame 6 of a five-frame file.
  Wav wav;
  // 132300 / 44100 is a step of exactly 3, so engine frames land on file frames 0 and 3 with no
  // fraction. The samples of 1 between them would show up if the step were wrong, and the 500 in
  // frame 4 must not be heard.
  wav.rate = 132300;
  wav.samples = Frames({{100, 100}, {1, 1}, {1, 1}, {400, 400}, {500, 500}});
  wav.extraDataBytes = 3;  // a part frame at the end is not a frame
  Install(2, wav);
  ASSERT_EQ(preview.Start(2), 1);
  const std::vector<EffectFrame> bus = RenderBlock();
  EXPECT_FLOAT_EQ(bus[0].left, 1.0f + 100.0f * kScale);
  EXPECT_FLOAT_EQ(bus[1].left, 1.0f + 400.0f * kScale);
  EXPECT_EQ(bus[2].left, 1.0f);
  EXPECT_FALSE(preview.IsPlaying());
}

TEST_F(AudioPreviewTest, BadRecordingsAreRefused) {
  const std::vector<int16_t> good = Frames({{1, 1}, {2, 2}, {3, 3}});
  std::vector<std::pair<const char*, Wav>> cases;
  // Starts from a valid three-frame recording and lets each case spoil one aspect, so a refusal
  // can be put down to that change.
  auto add = [&](const char* what, auto change) {
    Wav wav;
    wav.samples = good;
    change(wav);
    cases.emplace_back(what, wav);
  };
  add("not a WAVE form", [](Wav& w) { w.form = "AVI "; });
  add("no fmt chunk", [](Wav& w) { w.withFmt = false; });
  add("no data chunk", [](Wav& w) { w.withData = false; });
  add("short fmt chunk", [](Wav& w) { w.fmtBytes = 8; });
  add("mono", [](Wav& w) { w.channels = 1; });
  add("8-bit", [](Wav& w) { w.bits = 8; });
  add("rate 0", [](Wav& w) { w.rate = 0; });
  add("no whole frame", [](Wav& w) {
    w.samples.clear();
    w.extraDataBytes = 3;
  });
  // The three frames take 12 bytes, so this claims 4 more than the file holds.
  add("data past the file", [](Wav& w) { w.dataClaim = 12 + 4; });
  // The data begin at offset 44. Added to this size in 32 bits, that wraps to 28, which would look
  // like an end inside the file.
  add("data size near 4 GB", [](Wav& w) { w.dataClaim = 0xFFFFFFF0; });
  add("RIFF past the file", [](Wav& w) { w.riffClaim = 0x7FFFFFFF; });
  add("RIFF of 0xFFFFFFFF", [](Wav& w) { w.riffClaim = 0xFFFFFFFF; });
  for (const auto& [what, wav] : cases) {
    Install(7, wav);
    EXPECT_EQ(preview.Start(7), 0) << what;
    EXPECT_FALSE(preview.IsPlaying()) << what;
  }
  // Six bytes stop in the middle of the RIFF size field.
  ASSERT_TRUE(WriteWholeFile(PathOf("stl008.brs"), std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0}));
  EXPECT_EQ(preview.Start(8), 0) << "cut in its header";
  EXPECT_EQ(preview.Start(9), 0) << "missing file";
}

TEST_F(AudioPreviewTest, IndexOutsideTheTemplatesStartsNothing) {
  Wav wav;
  wav.samples = Frames({{1, 1}, {2, 2}});
  Install(0, wav);
  ASSERT_EQ(preview.Start(0), 1);
  // Index 13 is played in another test, so 14 is the first one refused. The refused start also
  // ends the play that was running.
  EXPECT_EQ(preview.Start(14), 0);
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_EQ(preview.Start(-1), 0);
  EXPECT_EQ(RenderBlock()[0].left, 1.0f);
}

TEST_F(AudioPreviewTest, MissingInstallPathFailsEveryStart) {
  Wav wav;
  wav.samples = Frames({{1, 1}, {2, 2}});
  Install(0, wav);
  // The fixture's preview already took a path in SetUp, so a new one is needed to see the state
  // without any.
  CAudioPreview fresh;
  SetRegistryOverride(std::string("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\") + kKey +
                          "]\r\n\"Other\"=\"x\"\r\n",
                      m_folder);
  EXPECT_EQ(fresh.ReadInstallPath(kKey), 0);
  EXPECT_EQ(fresh.GetInstallPath(), "");
  EXPECT_EQ(fresh.Start(0), 0);
  // A path of 256 characters or more is refused and leaves the old one.
  SetRegistryOverride(std::string("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\") + kKey +
                          "]\r\n\"InstallPath\"=\"/" + std::string(300, 'a') + "\"\r\n",
                      m_folder);
  // The value is 301 characters long, a slash and 300 letters.
  EXPECT_EQ(preview.ReadInstallPath(kKey), 0);
  EXPECT_EQ(preview.GetInstallPath(), m_folder);
}

TEST_F(AudioPreviewTest, StopEndsThePlay) {
  Wav wav;
  wav.samples.assign(2 * 1000, 500);
  Install(1, wav);
  ASSERT_EQ(preview.Start(1), 1);
  RenderBlock();
  preview.Stop();
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_EQ(RenderBlock()[0].left, 1.0f);
  // The same recording starts again from its beginning.
  ASSERT_EQ(preview.Start(1), 1);
  EXPECT_FLOAT_EQ(RenderBlock()[0].left, 1.0f + 500.0f * kScale);
}

}  // namespace
