#pragma once
#include <cstdint>

#include "common/ParamId.h"

class CPart;
class CSynthController;
class CSynthEngine;

// A part's NRPN 88 messages for the chorus/delay and the reverb: they set
// the engine's effect units directly, as the model's effect setters do.
class CPartEffectNrpn {
 public:
  explicit CPartEffectNrpn(CPart& part) : m_part(part) {}
  CPartEffectNrpn(const CPartEffectNrpn&) = delete;
  CPartEffectNrpn& operator=(const CPartEffectNrpn&) = delete;

  void Reverb(int lsb, int value);
  void Chorus(int lsb, int value);
  // A delay time needs more than seven bits: its MSB waits for the LSB.
  // Whether the MSB was taken as the first half of a delay time.
  bool RememberDelayTimeMsb(int lsb, int value);
  void CompleteDelayTime(int lsb, int value);
  void ForgetDelayTimes();

 private:
  CSynthController* Controller() const;
  CSynthEngine* Engine() const;
  void Notify(ParamId id) const;
  void NotifyEdited(ParamId id, ParamId edited) const;
  void ApplyChorusElement(int element, uint16_t stored, uint32_t param);

  CPart& m_part;
  // The last data entry MSB per delay time (centre, left, right), 0xFF = none.
  uint8_t m_delayTimeMsb[4] = {0xFF, 0xFF, 0xFF, 0xFF};
};
