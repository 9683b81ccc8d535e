#pragma once
#include <cstddef>
#include <cstdint>

#include "controller/model/ParamNotifier.h"

class CSynthController;
class CPart;

// The rhythm-key parameters of group 2 (0x02nnppkk, keys 21..108): the key's
// level, pan and sends in the part's working rhythm set, its tuning and
// stereo switch in the part's record.
class CRhythmKeyParamAccess {
 public:
  explicit CRhythmKeyParamAccess(CSynthController* controller) : m_controller(controller), m_notifier(controller) {}

  int32_t Get(uint32_t part, uint32_t number, uint32_t key) const;
  int32_t Set(uint32_t part, uint32_t number, uint32_t key, int32_t value, int32_t notifyMode);
  // The key's 12-character instrument name; returns its length (0: none).
  int32_t GetRhythmKeyName(uint32_t part, uint32_t key, char* buffer, size_t size) const;

 private:
  CPart* PartOf(uint32_t part, uint32_t key) const;
  int32_t Store(CPart& target, uint32_t number, int key, int32_t value);
  static int32_t StereoOf(const CPart& target, int key);

  CSynthController* m_controller;
  CParamNotifier m_notifier;
};
