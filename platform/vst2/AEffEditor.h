#pragma once
#include "platform/vst2/Vst2Abi.h"

class AudioEffect;

// Kit base of a plug-in editor: the host asks it for its rectangle, opens it
// in a parent window, gives it idle time and closes it.
class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect) : m_effect(effect) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  virtual bool open(void* parentWindow) {
    m_systemWindow = parentWindow;
    return false;
  }
  virtual void close() { m_systemWindow = nullptr; }
  virtual void idle() {}

  AudioEffect* getEffect() const { return m_effect; }

 protected:
  AudioEffect* m_effect;
  void* m_systemWindow = nullptr;
};
