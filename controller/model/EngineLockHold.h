#pragma once
#include "controller/SynthController.h"
#include "engine/SynthEngine.h"

// Holds the engine lock of a controller's engine while a model call starts,
// stops or selects on a part; a controller without an engine has no lock.
class CEngineLockHold {
 public:
  explicit CEngineLockHold(CSynthController* controller)
      : m_lock(controller != nullptr && controller->GetEngine() != nullptr ? &controller->GetEngine()->m_lock
                                                                          : nullptr) {
    if (m_lock != nullptr) m_lock->Lock();
  }
  ~CEngineLockHold() {
    if (m_lock != nullptr) m_lock->Unlock();
  }
  CEngineLockHold(const CEngineLockHold&) = delete;
  CEngineLockHold& operator=(const CEngineLockHold&) = delete;

 private:
  CCriticalSection* m_lock;
};
