#pragma once
#include "platform/vst2/Vst2Abi.h"

class AEffEditor;

// Kit base of a VST 2 plug-in: it owns the effect record that the host sees,
// routes the record's entry points to virtual operations, and keeps the
// program, sample rate and block size the host set. The host's effClose
// deletes the object through its virtual destructor.
class AudioEffect {
 public:
  AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void setProgram(int32_t program) { m_curProgram = program; }
  virtual int32_t getProgram() { return m_curProgram; }
  virtual void setProgramName(char* /*name*/) {}
  virtual void getProgramName(char* name) { *name = 0; }
  virtual void getParameterLabel(int32_t /*index*/, char* label) { *label = 0; }
  virtual void getParameterDisplay(int32_t /*index*/, char* text) { *text = 0; }
  virtual void getParameterName(int32_t /*index*/, char* text) { *text = 0; }
  virtual void setParameter(int32_t /*index*/, float /*value*/) {}
  virtual float getParameter(int32_t /*index*/) { return 0.0f; }
  virtual void process(float** /*inputs*/, float** /*outputs*/, int32_t /*sampleFrames*/) {}
  virtual void processReplacing(float** /*inputs*/, float** /*outputs*/, int32_t /*sampleFrames*/) {}
  virtual void setSampleRate(float sampleRate) { m_sampleRate = sampleRate; }
  virtual void setBlockSize(int32_t blockSize) { m_blockSize = blockSize; }
  virtual void suspend() {}
  virtual void resume() {}

  // Reports a parameter change to the host (audioMasterAutomate). The value is
  // not applied to this object: the caller has already done that.
  virtual void setParameterAutomated(int32_t index, float value);

  AEffect* getAeffect() { return &m_effect; }
  AEffEditor* getEditor() const { return m_editor; }
  float getSampleRate() const { return m_sampleRate; }
  int32_t getBlockSize() const { return m_blockSize; }

  // The host's version (audioMasterVersion); 0 without a host.
  int32_t getMasterVersion();

 protected:
  // Set-up of the host-visible facts, for the derived constructor.
  void setUniqueID(int32_t id) { m_effect.uniqueID = id; }
  void setNumInputs(int32_t count) { m_effect.numInputs = count; }
  void setNumOutputs(int32_t count) { m_effect.numOutputs = count; }
  void hasVu(bool state) { SetFlag(effFlagsHasVu, state); }
  void hasClip(bool state) { SetFlag(effFlagsHasClip, state); }
  void canProcessReplacing(bool state) { SetFlag(effFlagsCanReplacing, state); }
  void hasEditor(bool state) { SetFlag(effFlagsHasEditor, state); }
  // Takes ownership; the has-editor flag is raised separately, only when a
  // window can really be opened.
  void setEditor(AEffEditor* editor) { m_editor = editor; }
  void SetFlag(int32_t flag, bool state);

  intptr_t CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  float m_sampleRate = 44100.0f;
  AEffEditor* m_editor = nullptr;
  audioMasterCallback m_audioMaster;
  int32_t m_numPrograms;
  int32_t m_numParams;
  int32_t m_curProgram = 0;
  int32_t m_blockSize = 1024;
  AEffect m_effect;

 private:
  intptr_t DispatchEditor(int32_t opcode, void* ptr);

  static intptr_t DispatchEffectClass(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt);
  static void ProcessClass(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
  static void ProcessReplacingClass(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
  static void SetParameterClass(AEffect* effect, int32_t index, float value);
  static float GetParameterClass(AEffect* effect, int32_t index);
};
