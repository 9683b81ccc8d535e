#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/MidiListener.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "engine/SynthEngine.h"
#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "soundlib/PatchBank.h"
#include "soundlib/PatchLibrary.h"
#include "soundlib/RhythmBank.h"

// Hears what the model and the part records broadcast.
struct NoteListener : IMidiListener {
  void OnParameterChanged(int32_t id) override { params.push_back(static_cast<uint32_t>(id)); }
  int Count(uint32_t id) const {
    int n = 0;
    for (uint32_t p : params) n += p == id ? 1 : 0;
    return n;
  }
  std::vector<uint32_t> params;
};

// One instance opened as the plug-in opens it, over a library whose preset
// files hold 142 patches named "P000".. and three rhythm sets "K0"..: every
// preset bank and program exists, so program changes select real tones.
class LibraryModelFixture : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "Software\\TALVEN\\Belvantine VST";

  void SetUp() override {
    char pattern[] = "/tmp/belv-names-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    m_previousBox = SetMessageBoxHandler(&IgnoreBox, nullptr, &m_previousContext);
    WritePresets();
    SetRegistryOverride("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + std::string(kKey) +
                            "]\n\"PATCH\"=\"PATCH.BIN\"\n\"RHYTHM\"=\"RHYTHM.BIN\"\n"
                            "\"UserChorus\"=\"chorus.bin\"\n\"UserReverb\"=\"reverb.bin\"\n",
                        folder);
    // Preset bank files that do not exist yet: the banks start from the factory presets.
    ASSERT_TRUE(engine->Open(128, 128, 44100, 1, kKey, controller.get()));
    // The rhythm loader lists every key on standard output.
    testing::internal::CaptureStdout();
    const int opened = controller->Open(engine.get(), &model, kKey);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(opened, 1);
    model.SetController(controller.get());
    controller->GetMaster().SetToneRemain(0);
    model.AddListener(&listener);
  }
  void TearDown() override {
    model.RemoveListener(&listener);
    controller.reset();
    engine.reset();
    SetMessageBoxHandler(m_previousBox, m_previousContext);
    ClearRegistryOverride();
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  void WritePresets() {
    CPatchBank bank;
    ASSERT_TRUE(bank.Allocate(142));
    for (uint16_t i = 0; i < 142; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "P%03d", i);
      bank.GetRecord(i)->Common().SetName(name);
    }
    std::unique_ptr<uint8_t[]> packed;
    size_t size = 0;
    ASSERT_TRUE(bank.Pack(packed, size, 0, 142));
    ASSERT_TRUE(WriteWholeFile(folder + "/PATCH.BIN", packed.get(), size));
    CRhythmBank rhythm;
    ASSERT_TRUE(rhythm.Allocate(3));
    for (uint16_t i = 0; i < 3; ++i) rhythm.GetRecord(i)->Common().SetName(("K" + std::to_string(i)).c_str());
    ASSERT_TRUE(rhythm.Pack(packed, size, 0, 3));
    ASSERT_TRUE(WriteWholeFile(folder + "/RHYTHM.BIN", packed.get(), size));
  }

  static int IgnoreBox(void*, const char*, const char*, uint32_t) { return IDOK; }

  CPart& Part(int p) { return controller->GetPart(p); }
  CPartParams& Params(int p) { return controller->GetPart(p).GetParams(); }

  std::string folder;
  std::unique_ptr<CSynthEngine> engine = std::make_unique<CSynthEngine>();
  CSynthModel model;
  // Closes into the model and the engine: destroyed first.
  std::unique_ptr<CSynthController> controller = std::make_unique<CSynthController>();
  NoteListener listener;
  MessageBoxHandler m_previousBox = nullptr;
  void* m_previousContext = nullptr;
};
