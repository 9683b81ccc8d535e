#pragma once
#include <cstdint>

#include "controller/model/ParamNotifier.h"

class CSynthController;

// The scale tune of group 3 (0x03nnpp00): twelve offsets of a part, notes
// C..B (0..11), in cents -63..+63. Values outside are clamped, not refused.
class CScaleTuneParamAccess {
 public:
  explicit CScaleTuneParamAccess(CSynthController* controller) : m_controller(controller), m_notifier(controller) {}

  int32_t Get(uint32_t part, uint32_t note) const;
  int32_t Set(uint32_t part, uint32_t note, int32_t value, int32_t notifyMode);

 private:
  CSynthController* m_controller;
  CParamNotifier m_notifier;
};
