#pragma once
#include <cstdint>

class CPart;

// Tracks which keys of a tone part are shown as sounding in the editor:
// pressed keys and keys kept by the hold or sostenuto pedal. It has no effect
// on sound; it only announces key state changes.
class CKeyStateTracker {
 public:
  void SetOwner(CPart* part) { m_part = part; }

  void Press(int key);
  void Release(int key, bool forced);
  void SetHold(bool on);
  void SetSostenuto(bool on);
  void Reset();

  uint32_t GetPressCount(int key) const { return IsKey(key) ? m_press[key] : 0; }
  uint32_t GetHoldCount(int key) const { return IsKey(key) ? m_hold[key] : 0; }
  bool HasSostenuto(int key) const { return IsKey(key) && m_sostenuto[key] != 0; }

 private:
  static bool IsKey(int key) { return key >= 0 && key < 128; }
  bool Active() const;
  void Announce(bool on, int key);

  uint32_t m_press[128] = {};
  uint32_t m_hold[128] = {};
  uint32_t m_sostenuto[128] = {};
  uint32_t m_holdOn = 0;
  CPart* m_part = nullptr;
};
