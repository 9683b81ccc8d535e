#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/MidiListener.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/SynthTable.h"
#include "controller/model/SynthModel.h"
#include "engine/Generator.h"

// Records what the controller's listeners hear.
class RecordingListener : public IMidiListener {
 public:
  struct KeyState {
    int part, pressed, key;
  };
  void OnParameterChanged(int32_t id) override { params.push_back(static_cast<uint32_t>(id)); }
  void OnPartNoteOn(int32_t part, int32_t key, int32_t velocity) override {
    partNotes.push_back({part, velocity, key});
  }
  void OnKeyStateChanged(int32_t part, int32_t pressed, int32_t key, int32_t) override {
    keyStates.push_back({part, pressed, key});
  }
  bool HeardParam(uint32_t id) const {
    for (uint32_t p : params) {
      if (p == id) return true;
    }
    return false;
  }
  std::vector<uint32_t> params;
  std::vector<KeyState> partNotes;
  std::vector<KeyState> keyStates;
};

// A controller whose voices drive lone generators: no engine, no data files,
// no library. Starts stay pending (no block is rendered), which is all the
// voice lists and the allocator need to see.
class ControllerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = std::make_unique<CSynthController>();
    generators = std::make_unique<CGenerator[]>(CSynthController::kVoiceCount);
    controller->Bind(nullptr, nullptr);
    for (int n = 0; n < CSynthController::kVoiceCount; ++n) {
      controller->GetVoice(n).Bind(n, controller->GetIdleList(), nullptr, &generators[n], 44100);
    }
    CPart::AttachAll(controller.get());
    controller->GetMaster().SetToneRemain(0);
    controller->AddListener(&listener);
    // Open seeds the noise register; a register of 0 would stay 0.
    SynthTable::LfsrStep(0xFFFF);
  }
  void TearDown() override { controller->RemoveListener(&listener); }
  // As the plug-in opens it: the controller and the model know each other.
  void LinkModel(CSynthModel& model) {
    controller->Bind(nullptr, &model);
    for (int n = 0; n < CSynthController::kVoiceCount; ++n) {
      controller->GetVoice(n).Bind(n, controller->GetIdleList(), nullptr, &generators[n], 44100);
    }
    CPart::AttachAll(controller.get());
    model.SetController(controller.get());
  }

  CPart& Part(int p) { return controller->GetPart(p); }
  CVoice* Newest(int p) { return Part(p).GetSounding().GetHead(); }
  int Busy() { return controller->CountActiveGenerators(true); }
  int Idle() { return controller->GetIdleList()->GetCount(); }

  std::unique_ptr<CGenerator[]> generators;
  std::unique_ptr<CSynthController> controller;
  RecordingListener listener;
};
