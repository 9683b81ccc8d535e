/*
 * Answers the extended VST 2 opcodes by turning each into a virtual call, and leaves the rest to
 * AudioEffect::dispatcher. Requests to the host use the inherited CallHost, so without a host they
 * return false.
 */
#include "platform/vst2/AudioEffectX.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

// Derived from the flag that isSynth sets, so the two can't disagree unless a plug-in overrides
// this.
VstPlugCategory AudioEffectX::getPlugCategory() {
  return (m_effect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

// The filter travels in the value argument; index stays 0.
bool AudioEffectX::wantEvents(int32_t filter) { return CallHost(audioMasterWantMidi, 0, filter, nullptr, 0.0f) != 0; }

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  return CallHost(audioMasterProcessEvents, 0, 0, events, 0.0f) != 0;
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effProcessEvents: return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effGetProgramNameIndexed:
      // The && binds tighter than ?:, so a null buffer gives 0 without calling the method. Here
      // value is the category and index the program.
      return text != nullptr && getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
    case effCopyProgram: return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
      return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effGetEffectName: return text != nullptr && getEffectName(text) ? 1 : 0;
    case effGetVendorString: return text != nullptr && getVendorString(text) ? 1 : 0;
    case effGetProductString: return text != nullptr && getProductString(text) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    case effCanDo: return text != nullptr ? canDo(text) : 0;
    case effGetVstVersion: return getVstVersion();
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    // The base must get unhandled opcodes, or programs, parameters and the editor would stop
    // responding.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}
