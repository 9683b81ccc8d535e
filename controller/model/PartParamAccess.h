#pragma once
#include <cstddef>
#include <cstdint>

#include "controller/model/ParamNotifier.h"

class CSynthController;
class CPart;

// The part parameters of group 1 (0x01nnpp00) as the model reads and writes
// them: every setter checks its range, stores into the part's record, working
// tone, state or equaliser, sets the part's dirty bits and announces the
// change by the notify mode. Volume, pan and the two sends stay with the model.
class CPartParamAccess {
 public:
  explicit CPartParamAccess(CSynthController* controller) : m_controller(controller), m_notifier(controller) {}

  // The value, or -1 for a parameter without a getter.
  int32_t Get(uint32_t part, uint32_t number) const;
  // 1 stored, 0 rejected (or no setter).
  int32_t Set(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode);

  // The record's name, terminated within 32 bytes; returns its length.
  int32_t GetPartName(uint32_t part, char* buffer, size_t size) const;
  void SetPartName(uint32_t part, const char* text, int32_t notifyMode);

  // Tone stepping through the library's bank order (Tone Inc. and Tone Dec.).
  int32_t SelectNextTone(uint32_t part, int32_t notifyMode);
  int32_t SelectPreviousTone(uint32_t part, int32_t notifyMode);

 private:
  CPart* PartOf(uint32_t part) const;
  int32_t GetToneValue(const CPart& target, uint32_t number) const;
  int32_t SetRecordRow(CPart& target, uint32_t number, int32_t value, int32_t notifyMode);
  int32_t SetEqRow(CPart& target, uint32_t number, int32_t value, int32_t notifyMode);
  int32_t SetSelection(CPart& target, uint32_t number, int32_t value, int32_t notifyMode);
  int32_t SetToneRow(CPart& target, uint32_t number, int32_t value, int32_t notifyMode);
  int32_t StoreToneValue(CPart& target, uint32_t number, int32_t& value);
  int32_t SetPartOn(CPart& target, int32_t on, int32_t notifyMode);
  int32_t SetSolo(CPart& target, int32_t solo, int32_t notifyMode);
  int32_t SetStereo(CPart& target, int32_t value, int32_t notifyMode);
  void SelectProgram(CPart& target, uint32_t program, int32_t notifyMode);
  int32_t StepTone(uint32_t part, bool forward, int32_t notifyMode);
  static int32_t StereoOf(const CPart& target);

  CSynthController* m_controller;
  CParamNotifier m_notifier;
};
