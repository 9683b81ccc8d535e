#pragma once
#include <cstdint>

#include "controller/model/ParamNotifier.h"

class CSynthController;
class CChorus;
class CReverb;
class CEffectPresetBank;

// The reverb (group 4, 0x04nn0000) and chorus/delay (group 5, 0x05nn0000)
// parameters. Switch, level, send and type go to the units' own setters;
// the parameters of a type's block are written one element at a time into
// the model's scratch block and applied with that element's bit.
class CEffectParamAccess {
 public:
  static constexpr int32_t kScratchSize = 20;
  static constexpr int32_t kPresetSlots = 16;

  CEffectParamAccess(CSynthController* controller, uint16_t* scratch)
      : m_controller(controller), m_scratch(scratch), m_notifier(controller) {}

  int32_t GetReverbParam(uint32_t number) const;
  int32_t SetReverbParam(uint32_t number, int32_t value, int32_t notifyMode);
  int32_t GetChorusParam(uint32_t number) const;
  int32_t SetChorusParam(uint32_t number, int32_t value, int32_t notifyMode);

  // Apply a preset of the bank (0..15; other indexes select nothing).
  int32_t SelectReverbPreset(int32_t index, int32_t notifyMode);
  int32_t SelectChorusPreset(int32_t index, int32_t notifyMode);

 private:
  CReverb* Reverb() const;
  CChorus* Chorus() const;
  CEffectPresetBank* Banks() const;
  int32_t SetReverbBlockValue(CReverb& reverb, uint32_t number, int32_t value);
  int32_t SetChorusBlockValue(CChorus& chorus, uint32_t number, int32_t value);
  static uint32_t ChorusTypeOf(const CChorus& chorus);

  CSynthController* m_controller;
  uint16_t* m_scratch;
  CParamNotifier m_notifier;
};
