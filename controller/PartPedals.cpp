#include "controller/PartPedals.h"

#include "common/MidiNumbers.h"
#include "controller/Part.h"

bool CPartPedals::IsHoldDown() const {
  return m_part.GetChannelState().GetControllerValue(MidiCc::kHold) >= MidiCc::kPedalDown;
}

void CPartPedals::OnHold(int value) {
  CChannelState& state = m_part.GetChannelState();
  const int old = state.GetControllerValue(MidiCc::kHold);
  if (value >= MidiCc::kPedalDown && old < MidiCc::kPedalDown) HoldPressed();
  if (value < MidiCc::kPedalDown && old >= MidiCc::kPedalDown) HoldReleased();
  state.SetControllerValue(MidiCc::kHold, value);
}

void CPartPedals::OnSostenuto(int value) {
  CChannelState& state = m_part.GetChannelState();
  const int old = state.GetControllerValue(MidiCc::kSostenuto);
  if (value >= MidiCc::kPedalDown && old < MidiCc::kPedalDown) SostenutoPressed();
  if (value < MidiCc::kPedalDown && old >= MidiCc::kPedalDown) SostenutoReleased();
  state.SetControllerValue(MidiCc::kSostenuto, value);
}

void CPartPedals::ReleaseOrHold(CVoice& voice) {
  if (!voice.HasSostenuto() && !IsHoldDown()) {
    voice.Release();
    voice.MoveToListHead(&m_part.GetReleased());
    return;
  }
  voice.MoveToListHead(&m_part.GetHeld());
}

// A pedal tone catches the notes already in their release.
void CPartPedals::HoldPressed() {
  m_part.GetKeyTracker().SetHold(true);
  if (!m_part.IsPedalTone()) return;
  CVoiceList& held = m_part.GetHeld();
  while (CVoice* v = m_part.GetReleased().GetTail()) {
    v->CatchRelease();
    v->MoveToListHead(&held);
  }
}

void CPartPedals::ReleaseHeld(bool markedOnly) {
  // Walk from the oldest; a released voice leaves the list, so the walk
  // continues from the voice before it.
  CVoiceList& released = m_part.GetReleased();
  CVoice* v = m_part.GetHeld().GetTail();
  while (v != nullptr) {
    CVoice* newer = v->GetNewer();
    if (v->HasSostenuto() == markedOnly) {
      v->Release();
      v->MoveToListHead(&released);
    }
    v = newer;
  }
}

void CPartPedals::HoldReleased() {
  m_part.GetKeyTracker().SetHold(false);
  ReleaseHeld(false);
}

void CPartPedals::SostenutoPressed() {
  m_part.GetKeyTracker().SetSostenuto(true);
  m_part.GetSounding().SetSostenutoFlag(1);
}

void CPartPedals::SostenutoReleased() {
  m_part.GetKeyTracker().SetSostenuto(false);
  m_part.GetSounding().SetSostenutoFlag(0);
  // With the hold pedal down, the hold keeps what the sostenuto kept and
  // releases it when it goes up.
  if (IsHoldDown()) {
    m_part.GetHeld().SetSostenutoFlag(0);
    return;
  }
  ReleaseHeld(true);
}
