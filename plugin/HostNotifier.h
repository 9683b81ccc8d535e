#pragma once
#include <cstdint>

#include "common/HostNotifierInterface.h"

class CSynthPlugin;

// The instance's two ways of telling the host something: automation of the
// host parameter and the echo of a controller as a MIDI message.
class CHostNotifier : public IHostNotifier {
 public:
  void AutomateParameter(int32_t index, float value) override;
  void SendControlChange(int32_t channel, int32_t controller, int32_t value) override;
  ~CHostNotifier() override = default;

  void SetPlugin(CSynthPlugin* plugin) { m_plugin = plugin; }

 private:
  CSynthPlugin* m_plugin = nullptr;
};
