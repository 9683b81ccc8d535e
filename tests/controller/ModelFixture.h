#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/MidiListener.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "engine/SynthEngine.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "plugin/HostNotifier.h"

// Hears what the model broadcasts.
struct ModelListener : IMidiListener {
  void OnParameterChanged(int32_t id) override { params.push_back(static_cast<uint32_t>(id)); }
  void OnSystemNotify(int32_t code) override { systemCodes.push_back(code); }
  int Count(uint32_t id) const {
    int n = 0;
    for (uint32_t p : params) n += p == id ? 1 : 0;
    return n;
  }
  std::vector<uint32_t> params;
  std::vector<int32_t> systemCodes;
};

// What would have gone to the host.
struct HostRecorder : CHostNotifier {
  void AutomateParameter(int32_t index, float value) override { automation.push_back({index, value}); }
  void SendControlChange(int32_t channel, int32_t controller, int32_t value) override {
    echoes.push_back({channel, controller, value});
  }
  struct Automation {
    int32_t index;
    float value;
  };
  struct Echo {
    int32_t channel, controller, value;
  };
  std::vector<Automation> automation;
  std::vector<Echo> echoes;
};

// One instance as the plug-in links it: an engine without wave data, a model
// and a controller that is bound but opens no sound tables. The registry is
// held in memory and names an option file in the fixture's own folder.
struct ModelInstance {
  CSynthEngine engine;
  CSynthModel model;
  CSynthController controller;  // closes into the model: destroyed first

  bool Open() {
    if (!engine.Open(128, 128, 44100, 1, "Software\\TALVEN\\Belvantine VST", &controller)) return false;
    controller.Bind(&engine, &model);
    CPart::AttachAll(&controller);
    controller.GetMaster().SetToneRemain(0);
    model.SetController(&controller);
    return true;
  }
};

class ModelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/belv-model-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    UseOptionValue("options.bin");
    ASSERT_TRUE(instance.Open());
    instance.controller.SetHostNotifier(&host);
    model().AddListener(&listener);
  }
  void TearDown() override {
    model().RemoveListener(&listener);
    // The close saves the option file, which needs the folder.
    instance.controller.Close();
    ClearRegistryOverride();
    std::system(("rm -rf '" + folder + "'").c_str());
  }
  void UseOptionValue(const std::string& value) {
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\r\n";
    if (!value.empty()) text += "\"UserOption\"=\"" + value + "\"\r\n";
    SetRegistryOverride(text, folder);
  }
  std::string OptionPath() const { return JoinPath(folder, "options.bin"); }

  CSynthModel& model() { return instance.model; }
  CSynthController& controller() { return instance.controller; }
  CMasterSettings& master() { return instance.controller.GetMaster(); }
  COutputStage& stage() { return instance.engine.GetOutputStage(); }

  std::string folder;
  ModelInstance instance;
  HostRecorder host;
  ModelListener listener;
};
