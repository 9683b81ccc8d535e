#pragma once
#include <cstdint>

#include "common/ParamCatalogue.h"
#include "controller/PartEffectNrpn.h"

class CPart;

// What a part does with registered and non-registered parameters: bend
// range, fine and coarse tune and modulation depth by RPN; rhythm keys,
// scale tune, the effects and the master settings by NRPN.
class CPartRpnHandler {
 public:
  explicit CPartRpnHandler(CPart& part) : m_part(part), m_effects(part) {}
  CPartRpnHandler(const CPartRpnHandler&) = delete;
  CPartRpnHandler& operator=(const CPartRpnHandler&) = delete;

  void OnRpn(int msb, int lsb, int value, int isMsb);
  void OnNrpn(int msb, int lsb, int value, int isMsb);
  // The part's controllers were reset: no delay time stays half entered.
  void ResetControllers() { m_effects.ForgetDelayTimes(); }

 private:
  void RpnFineTune(int value, int isMsb);
  void RpnModulationDepth(int value, int isMsb);
  void NrpnRhythmKey(int msb, int key, int value);
  void NrpnSystem(int lsb, int value, int isMsb);
  void NrpnMaster(int lsb, int value);
  void ApplyMasterTune14(uint32_t value14);
  void Notify(ParamId id) const;
  void NotifyPart(PartParam::Number number) const;

  CPart& m_part;
  CPartEffectNrpn m_effects;
};
