#pragma once
#include "platform/vst2/AudioEffect.h"

// Kit class of the VST 2 extensions: events, names, pins, categories and
// capability queries.
class AudioEffectX : public AudioEffect {
 public:
  AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);

  intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

  virtual int32_t processEvents(VstEvents* /*events*/) { return 0; }
  virtual bool getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* /*text*/) { return false; }
  virtual bool copyProgram(int32_t /*destination*/) { return false; }
  virtual bool getInputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
  virtual bool getOutputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
  virtual VstPlugCategory getPlugCategory();
  virtual bool getEffectName(char* /*name*/) { return false; }
  virtual bool getVendorString(char* /*text*/) { return false; }
  virtual bool getProductString(char* /*text*/) { return false; }
  virtual int32_t getVendorVersion() { return 0; }
  // 1 yes, -1 no, 0 don't know.
  virtual int32_t canDo(char* /*text*/) { return 0; }
  virtual int32_t getVstVersion() { return 2; }
  // Every parameter the effect has may be automated unless a plug-in says otherwise.
  virtual bool canParameterBeAutomated(int32_t index) { return index >= 0 && index < m_numParams; }

  // Asks the host for MIDI events (audioMasterWantMidi).
  bool wantEvents(int32_t filter = 1);
  // Hands events to the host (audioMasterProcessEvents).
  bool sendVstEventsToHost(VstEvents* events);

 protected:
  void isSynth(bool state) { SetFlag(effFlagsIsSynth, state); }
};
