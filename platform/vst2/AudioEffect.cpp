/*
 * Connects the C record a VST 2 host works with to a C++ object. The constructor fills m_effect
 * with static entry points and a pointer back to the object; each entry point recovers the object
 * through ObjectOf and calls a virtual method. Opcodes pass through the virtual dispatcher, so a
 * derived class sees them first and hands on what it doesn't handle. Calls to the host go the
 * other way, through CallHost.
 */
#include "platform/vst2/AudioEffect.h"

#include <cstring>

#include "platform/vst2/AEffEditor.h"

namespace {
// Gives null for a null record or an empty object field; the entry points then do nothing or
// return 0.
AudioEffect* ObjectOf(AEffect* effect) {
  return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}
}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : m_audioMaster(audioMaster), m_numPrograms(numPrograms), m_numParams(numParams) {
  // Must come before the assignments below, and also clears the flags that SetFlag later changes
  // bit by bit.
  std::memset(&m_effect, 0, sizeof(m_effect));
  m_effect.magic = kEffectMagic;
  m_effect.dispatcher = &DispatchEffectClass;
  m_effect.process = &ProcessClass;
  m_effect.setParameter = &SetParameterClass;
  m_effect.getParameter = &GetParameterClass;
  m_effect.numPrograms = numPrograms;
  m_effect.numParams = numParams;
  // One input and two outputs are defaults that a derived constructor can change.
  m_effect.numInputs = 1;
  m_effect.numOutputs = 2;
  m_effect.ioRatio = 1.0f;
  m_effect.object = this;
  m_effect.uniqueID = MakeFourCharCode('N', 'o', 'E', 'f');
  m_effect.version = 1;
  m_effect.processReplacing = &ProcessReplacingClass;
}

// The editor's full type is needed here, hence the include of AEffEditor.h; the header just
// declares the name.
AudioEffect::~AudioEffect() { delete m_editor; }

void AudioEffect::SetFlag(int32_t flag, bool state) {
  if (state) {
    m_effect.flags |= flag;
  } else {
    m_effect.flags &= ~flag;
  }
}

// Passes this effect's own record along, which tells the host who is calling. Without a callback
// the answer is 0, the same as a host's own 0.
intptr_t AudioEffect::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  if (m_audioMaster == nullptr) return 0;
  return m_audioMaster(&m_effect, opcode, index, value, ptr, opt);
}

int32_t AudioEffect::getMasterVersion() {
  const intptr_t version = CallHost(audioMasterVersion, 0, 0, nullptr, 0.0f);
  return static_cast<int32_t>(version);
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
  CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

// The meaning of ptr depends on the opcode: for the rectangle it is where to store an ERect
// pointer, for opening it is the parent window.
intptr_t AudioEffect::DispatchEditor(int32_t opcode, void* ptr) {
  if (m_editor == nullptr) return 0;
  switch (opcode) {
    case effEditGetRect: return (ptr != nullptr && m_editor->getRect(static_cast<ERect**>(ptr))) ? 1 : 0;
    case effEditOpen: return m_editor->open(ptr) ? 1 : 0;
    case effEditClose: m_editor->close(); return 0;
    case effEditIdle: m_editor->idle(); return 0;
    default: return 0;
  }
}

// Arguments travel in different slots: program and block size in value, the sample rate in opt, a
// parameter's number in index. String opcodes with a null ptr are skipped, since the default
// getters write a terminator through it.
intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen: open(); return 0;
    case effSetProgram: setProgram(static_cast<int32_t>(value)); return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
      if (text != nullptr) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text != nullptr) getProgramName(text);
      return 0;
    case effGetParamLabel:
      if (text != nullptr) getParameterLabel(index, text);
      return 0;
    case effGetParamDisplay:
      if (text != nullptr) getParameterDisplay(index, text);
      return 0;
    case effGetParamName:
      if (text != nullptr) getParameterName(index, text);
      return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<int32_t>(value)); return 0;
    case effMainsChanged:
      if (value != 0) {
        resume();
      } else {
        suspend();
      }
      return 0;
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle: return DispatchEditor(opcode, ptr);
    default: return 0;
  }
}

intptr_t AudioEffect::DispatchEffectClass(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                          float opt) {
  AudioEffect* object = ObjectOf(effect);
  if (object == nullptr) return 0;
  // Handled before the virtual dispatcher because the object ends here. The record is a member of
  // the object, so the host's pointer to it is dead after this call, and close has to run while
  // the derived part still exists.
  if (opcode == effClose) {
    object->close();
    delete object;
    return 1;
  }
  return object->dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffect::ProcessClass(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
  // Without an object the output buffers stay as they were.
  if (AudioEffect* object = ObjectOf(effect)) object->process(inputs, outputs, sampleFrames);
}

void AudioEffect::ProcessReplacingClass(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
  if (AudioEffect* object = ObjectOf(effect)) object->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::SetParameterClass(AEffect* effect, int32_t index, float value) {
  if (AudioEffect* object = ObjectOf(effect)) object->setParameter(index, value);
}

float AudioEffect::GetParameterClass(AEffect* effect, int32_t index) {
  AudioEffect* object = ObjectOf(effect);
  return object != nullptr ? object->getParameter(index) : 0.0f;
}
