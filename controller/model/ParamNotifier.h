#pragma once
#include <cstdint>

#include "common/ParamId.h"

class CSynthController;

// How the model's group setters spread a change: a broadcast to the
// controller's listeners unless the notify mode is 1, a report to the
// control-change map manager unless it is 2.
class CParamNotifier {
 public:
  explicit CParamNotifier(CSynthController* controller) : m_controller(controller) {}

  void Broadcast(ParamId id, int32_t notifyMode) const;
  // Identifiers that go out whatever the notify mode.
  void BroadcastAlways(ParamId id) const;
  void Report(ParamId id, int32_t value, int32_t notifyMode) const;
  // Both, as an ordinary setter does once it has stored its value.
  void Announce(ParamId id, int32_t value, int32_t notifyMode) const {
    Broadcast(id, notifyMode);
    Report(id, value, notifyMode);
  }

 private:
  CSynthController* m_controller;
};
