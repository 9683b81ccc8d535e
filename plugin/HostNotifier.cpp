#include "plugin/HostNotifier.h"

#include "plugin/SynthPlugin.h"

void CHostNotifier::AutomateParameter(int32_t index, float value) {
  if (m_plugin == nullptr) return;
  m_plugin->setParameterAutomated(index, value);
}

// Hosts take outgoing MIDI only within a block call, and this runs on
// whatever thread changed the value: the plug-in queues the echo and sends it
// from its next block call.
void CHostNotifier::SendControlChange(int32_t channel, int32_t controller, int32_t value) {
  if (m_plugin == nullptr) return;
  m_plugin->QueueControllerEcho(channel, controller, value);
}
