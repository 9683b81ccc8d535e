// Loads the built module as a host does and talks to it only through its
// exported entry points and the effect record.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2/Vst2Abi.h"

namespace {

// The answers HostCallback gives and the calls it counts. A test sets version before it creates an
// effect and reads the counters afterwards.
struct FakeHost {
  intptr_t version = 2400;
  int wantMidi = 0;
  int versionQueries = 0;
};
// Global because the callback's signature has no room for a test's own context. SetUp replaces it
// before each test, so the counts start at zero.
FakeHost g_host;

intptr_t HostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  switch (opcode) {
    case audioMasterVersion: ++g_host.versionQueries; return g_host.version;
    case audioMasterWantMidi: ++g_host.wantMidi; return 1;
    default: return 0;
  }
}

using EntryPoint = AEffect* (*)(audioMasterCallback);

class PluginModuleTest : public ::testing::Test {
 protected:
  static void* s_module;
  static EntryPoint s_entry;

  // The module is loaded once for the whole suite. RTLD_NOW resolves its functions here, so a
  // missing symbol fails the load instead of a later call, and RTLD_LOCAL keeps its symbols out of
  // the lookup for other libraries.
  static void SetUpTestSuite() {
    const std::string path = std::string(BELVANTINE_BINARY_DIR) + "/belvantine.so";
    s_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(s_module, nullptr) << dlerror();
    s_entry = reinterpret_cast<EntryPoint>(dlsym(s_module, "VSTPluginMain"));
  }
  static void TearDownTestSuite() {
    if (s_module != nullptr) dlclose(s_module);
    s_module = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUpTestSuite leaves s_entry null. This check then fails each test
    // before it can call through the null pointer.
    ASSERT_NE(s_entry, nullptr);
    g_host = FakeHost{};
  }

  // Which argument carries the data depends on the opcode: the sample rate travels in opt, the
  // block size and the on/off switch in value, and texts and records in ptr.
  static intptr_t Call(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // The buffer is filled with 'x' first, so an opcode that writes nothing returns 255 of them. An
  // expected "" therefore proves that the plug-in wrote a terminator.
  static std::string Text(AEffect* effect, int32_t opcode, int32_t index = 0) {
    char text[256];
    std::memset(text, 'x', sizeof(text));
    text[255] = 0;
    Call(effect, opcode, index, 0, text);
    return text;
  }
  // Rate and block size are set while processing is still off; the last call, with value 1,
  // switches it on.
  static void Start(AEffect* effect, float rate = 44100.0f, intptr_t block = 512) {
    Call(effect, effOpen);
    Call(effect, effSetSampleRate, 0, 0, nullptr, rate);
    Call(effect, effSetBlockSize, 0, block);
    Call(effect, effMainsChanged, 0, 1);
  }
  // Renders frames through processReplacing into eight channels.
  static std::vector<std::vector<float>> Render(AEffect* effect, int32_t frames) {
    // With zero frames the vectors are empty and data() may be null, so processReplacing must not
    // write through the pointers then.
    std::vector<std::vector<float>> channels(8, std::vector<float>(static_cast<size_t>(frames), 7.0f));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    effect->processReplacing(effect, nullptr, outputs, frames);
    return channels;
  }
};
void* PluginModuleTest::s_module = nullptr;
EntryPoint PluginModuleTest::s_entry = nullptr;

TEST_F(PluginModuleTest, BothEntryPointsAreExported) {
  // Older hosts look the entry point up under this name, so it has to create an effect just as
  // VSTPluginMain does.
  void* legacy = dlsym(s_module, "main");
  ASSERT_NE(legacy, nullptr);
  AEffect* effect = reinterpret_cast<EntryPoint>(legacy)(&HostCallback);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  Call(effect, effClose);
}

TEST_F(PluginModuleTest, EffectRecordReportsTheIdentity) {
  AEffect* effect = s_entry(&HostCallback);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, MakeFourCharCode('V', 's', 't', 'P'));
  // Hosts recognise a plug-in in saved projects by this number, so it must stay the same. With the
  // first character in the top byte it is 0x4A584256.
  EXPECT_EQ(effect->uniqueID, MakeFourCharCode('J', 'X', 'B', 'V'));
  EXPECT_EQ(effect->numInputs, 0);
  EXPECT_EQ(effect->numOutputs, 8);
  EXPECT_EQ(effect->numPrograms, 1);
  EXPECT_EQ(effect->numParams, 1);
  EXPECT_EQ(effect->version, 1);
  EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
  EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
  EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
  // The mask is compared with 0, so all three flags must be clear. Without the chunk flag a host
  // saves parameter values instead of a block of plug-in data.
  EXPECT_EQ(effect->flags & (effFlagsHasVu | effFlagsHasClip | effFlagsProgramChunks), 0) << "no chunks";
  EXPECT_NE(effect->process, nullptr);
  EXPECT_NE(effect->processReplacing, nullptr);
  EXPECT_EQ(Call(effect, effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(Call(effect, effGetVstVersion), 2);
  EXPECT_EQ(Call(effect, effGetVendorVersion), 1);
  EXPECT_EQ(Text(effect, effGetEffectName), "Belvantine");
  EXPECT_EQ(Text(effect, effGetVendorString), "TALVEN");
  EXPECT_EQ(Text(effect, effGetProductString), "JX Software Synthesizer");
  EXPECT_EQ(Text(effect, effGetProgramName), "Belvantine");
  // Index 3 lies past the single program, yet the name is the same: the index does not select
  // anything.
  EXPECT_EQ(Text(effect, effGetProgramNameIndexed, 3), "Belvantine");
  EXPECT_NE(Text(effect, effGetParamName), "") << "part 1's volume is bound to the host parameter";
  EXPECT_EQ(Text(effect, effGetParamLabel), "");
  EXPECT_EQ(Text(effect, effGetParamDisplay), "");
  Call(effect, effClose);
}

TEST_F(PluginModuleTest, EditorRectBeforeOpenAndNoWindowWithoutAParent) {
  AEffect* effect = s_entry(&HostCallback);
  ASSERT_NE(effect, nullptr);
  ERect* rect = nullptr;
  // The plug-in stores a pointer to a rectangle of its own, hence the address of a pointer; the
  // test does not free it.
  ASSERT_EQ(Call(effect, effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 566);
  EXPECT_EQ(rect->right, 700);
  EXPECT_EQ(Call(effect, effEditOpen, 0, 0, nullptr), 0);
  // Idle and close must also cope with an editor that never opened.
  Call(effect, effEditIdle);
  Call(effect, effEditClose);
  Call(effect, effClose);
}

TEST_F(PluginModuleTest, PinsAndCapabilities) {
  AEffect* effect = s_entry(&HostCallback);
  ASSERT_NE(effect, nullptr);
  for (int32_t pin = 0; pin < 8; ++pin) {
    VstPinProperties properties{};
    ASSERT_EQ(Call(effect, effGetOutputProperties, pin, 0, &properties), 1) << pin;
    EXPECT_EQ(std::string(properties.label), "Belvantine " + std::to_string(pin + 1));
    // Comparing with both flags requires both bits; a plain non-zero test would pass with one.
    EXPECT_EQ(properties.flags & (kVstPinIsActive | kVstPinIsStereo), kVstPinIsActive | kVstPinIsStereo);
  }
  VstPinProperties untouched{};
  // A marker value: pin 8 is one past the last, and a refused request must leave the caller's
  // record as it was.
  untouched.flags = 0x40;
  EXPECT_EQ(Call(effect, effGetOutputProperties, 8, 0, &untouched), 0);
  EXPECT_EQ(untouched.flags, 0x40);
  struct Case {
    const char* text;
    intptr_t answer;
  };
  // 1 means yes and -1 means no. The plural "receiveVstMidiEvents" is refused although the
  // singular is accepted, so the whole text has to match.
  for (const Case& c : {Case{"receiveVstEvents", 1}, Case{"receiveVstMidiEvent", 1}, Case{"sendVstMidiEvent", -1},
                        Case{"receiveVstTimeInfo", -1}, Case{"receiveVstMidiEvents", -1}, Case{"", -1}}) {
    EXPECT_EQ(Call(effect, effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
  }
  // The host parameter can be automated (a host without the answer draws no lane); nothing past it.
  EXPECT_EQ(Call(effect, effCanBeAutomated, 0), 1);
  EXPECT_EQ(Call(effect, effCanBeAutomated, 1), 0);
  EXPECT_EQ(Call(effect, effCanBeAutomated, -1), 0);
  Call(effect, effClose);
}

TEST_F(PluginModuleTest, ProgramIsStoredAndResumeAsksForMidi) {
  AEffect* effect = s_entry(&HostCallback);
  ASSERT_NE(effect, nullptr);
  // The number is kept and reported as given, although there is only one program; the name does
  // not follow it.
  Call(effect, effSetProgram, 0, 5);
  EXPECT_EQ(Call(effect, effGetProgram), 5);
  EXPECT_EQ(Text(effect, effGetProgramName), "Belvantine");
  EXPECT_EQ(Call(effect, effCopyProgram, 0), 1);
  Start(effect);
  // Exactly one request between the effect's creation and the end of Start.
  EXPECT_EQ(g_host.wantMidi, 1);
  Call(effect, effClose);
}

TEST_F(PluginModuleTest, HostVersionZeroGetsNoPlugin) {
  // Set before the entry point is called, because the version is asked for during creation. The
  // count of 1 shows that the host was asked once before being refused.
  g_host.version = 0;
  EXPECT_EQ(s_entry(&HostCallback), nullptr);
  EXPECT_EQ(g_host.versionQueries, 1);
  EXPECT_EQ(s_entry(nullptr), nullptr);
}

// Four instances live side by side in each cycle, at alternating sample rates, and all are closed
// before the next cycle creates new ones.
TEST_F(PluginModuleTest, ManyInstancesProcessAndCloseInOneProcess) {
  for (int cycle = 0; cycle < 20; ++cycle) {
    std::vector<AEffect*> effects;
    for (int i = 0; i < 4; ++i) {
      AEffect* effect = s_entry(&HostCallback);
      ASSERT_NE(effect, nullptr);
      Start(effect, i % 2 == 0 ? 44100.0f : 96000.0f, 256);
      effects.push_back(effect);
    }
    for (AEffect* effect : effects) {
      VstMidiEvent note{};
      note.type = kVstMidiType;
      note.byteSize = 24;
      // Frame 10 falls inside the first block of 256. The event and its list are locals that
      // outlive all four renders below.
      note.deltaFrames = 10;
      note.midiData[0] = static_cast<char>(0x90);
      note.midiData[1] = 60;
      note.midiData[2] = 100;
      VstEvents events{};
      events.numEvents = 1;
      events.events[0] = reinterpret_cast<VstEvent*>(&note);
      EXPECT_EQ(Call(effect, effProcessEvents, 0, 0, &events), 1);
      // The announced block size, a single frame, an empty call, and a call longer than the 256
      // frames announced in Start.
      for (int32_t frames : {256, 1, 0, 1000}) {
        const auto channels = Render(effect, frames);
        for (const auto& channel : channels) {
          // A fatal check, so one bad sample ends the test instead of reporting thousands.
          for (float sample : channel) ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) < 8.0f);
        }
      }
      Call(effect, effMainsChanged, 0, 0);
    }
    // The first three closes happen while other instances are still open, so a close must leave
    // intact whatever the rest still use.
    for (AEffect* effect : effects) EXPECT_EQ(Call(effect, effClose), 1);
  }
}

}  // namespace
