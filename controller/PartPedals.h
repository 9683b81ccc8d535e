#pragma once
#include <cstdint>

class CPart;
class CVoice;

// The hold and sostenuto pedals of a part (controllers 64 and 66): a voice
// whose note-off comes while a pedal keeps it waits in the held list until
// the pedal goes up.
class CPartPedals {
 public:
  explicit CPartPedals(CPart& part) : m_part(part) {}
  CPartPedals(const CPartPedals&) = delete;
  CPartPedals& operator=(const CPartPedals&) = delete;

  // A value crossing 64 presses or releases the pedal; the value is stored either way.
  void OnHold(int value);
  void OnSostenuto(int value);
  // The voice of a note-off: released, or held while a pedal keeps it.
  void ReleaseOrHold(CVoice& voice);

 private:
  bool IsHoldDown() const;
  void HoldPressed();
  void HoldReleased();
  void SostenutoPressed();
  void SostenutoReleased();
  void ReleaseHeld(bool markedOnly);

  CPart& m_part;
};
