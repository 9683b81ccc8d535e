#pragma once
#include <cstdint>

// The host as the controller reaches it: automation of the host parameter
// and the echo of a controller as a MIDI message. The plug-in's host notifier
// implements it.
class IHostNotifier {
 public:
  virtual ~IHostNotifier() = default;
  virtual void AutomateParameter(int32_t index, float value) = 0;
  virtual void SendControlChange(int32_t channel, int32_t controller, int32_t value) = 0;
};
