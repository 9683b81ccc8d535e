/*
 * Counts presses per key, and how many of their releases a pedal held back, to tell the controller
 * when a key starts or stops showing. A key goes dark only once neither a press nor a pedal keeps
 * it.
 */
#include "controller/KeyStateTracker.h"

#include "controller/Part.h"
#include "controller/SynthController.h"

bool CKeyStateTracker::Active() const { return m_part != nullptr && m_part->IsTonePart(); }

// Callers must have checked Active first, since m_part is used here without a test.
void CKeyStateTracker::Announce(bool on, int key) {
  CSynthController* controller = m_part->GetController();
  if (controller == nullptr) return;
  controller->NotifyKeyStateChanged(m_part->GetIndex(), on ? 1 : 0, key, 0);
}

void CKeyStateTracker::Press(int key) {
  if (!Active() || !IsKey(key)) return;
  if (++m_press[key] == 1) Announce(true, key);
}

void CKeyStateTracker::Release(int key, bool forced) {
  if (!Active() || !IsKey(key)) return;
  // Forced drops what the pedals keep and announces the key off even if it was not shown.
  if (forced) {
    m_press[key] = 0;
    m_hold[key] = 0;
    m_sostenuto[key] = 0;
    Announce(false, key);
    return;
  }
  // Under hold a release is only noted, and the press stays counted until SetHold(false).
  if (m_holdOn != 0 && m_press[key] > m_hold[key]) {
    ++m_hold[key];
    return;
  }
  if (m_press[key] > 0) --m_press[key];
  if (m_sostenuto[key] == 0 && m_holdOn == 0 && m_press[key] == 0) Announce(false, key);
}

void CKeyStateTracker::SetHold(bool on) {
  if (!Active()) return;
  m_holdOn = on ? 1 : 0;
  if (on) return;
  for (int key = 0; key < 128; ++key) {
    const uint32_t held = m_hold[key];
    // Two presses and one held release leave 1, so the key stays shown. The comparison keeps the
    // unsigned difference from wrapping.
    m_press[key] = m_press[key] > held ? m_press[key] - held : 0;
    m_hold[key] = 0;
    if (held != 0 && m_press[key] == 0 && m_sostenuto[key] == 0) Announce(false, key);
  }
}

void CKeyStateTracker::SetSostenuto(bool on) {
  if (!Active()) return;
  for (int key = 0; key < 128; ++key) {
    if (on) {
      // Catches only keys still down, not those the hold pedal alone keeps.
      m_sostenuto[key] = m_press[key] != m_hold[key] ? 1 : 0;
      continue;
    }
    if (m_sostenuto[key] == 0) continue;
    m_sostenuto[key] = 0;
    if (m_press[key] != 0) continue;
    // The hold pedal takes over a key the sostenuto kept: it shows until the hold goes up.
    if (m_holdOn != 0) {
      m_press[key] = 1;
      m_hold[key] = 1;
      continue;
    }
    Announce(false, key);
  }
}

void CKeyStateTracker::Reset() {
  if (!Active()) return;
  for (int key = 0; key < 128; ++key) {
    const bool shown = m_press[key] != 0 || m_hold[key] != 0;
    m_press[key] = 0;
    m_hold[key] = 0;
    if (shown) Announce(false, key);
  }
  m_holdOn = 0;
}
