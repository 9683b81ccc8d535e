#include "plugin/HostNotifier.h"

#include "plugin/SynthPlugin.h"

void CHostNotifier::AutomateParameter(int32_t index, float value) {
  if (m_plugin == nullptr) return;
  m_plugin->setParameterAutomated(index, value);
}

void CHostNotifier::SendControlChange(int32_t channel, int32_t controller, int32_t value) {
  if (m_plugin == nullptr) return;
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.midiData[0] = static_cast<char>(0xB0 + (channel & 0x0F));
  event.midiData[1] = static_cast<char>(controller & 0x7F);
  event.midiData[2] = static_cast<char>(value & 0x7F);
  event.noteOffVelocity = 64;
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&event);
  m_plugin->sendVstEventsToHost(&events);
}
