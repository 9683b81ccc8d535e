#include "controller/MidiRouter.h"

#include "common/MidiNumbers.h"
#include "controller/MidiChannel.h"

void CMidiRouter::Init(CSynthController* controller, CMidiChannel* channels) {
  m_controller = controller;
  m_channels = channels;
}

void CMidiRouter::InitChannels(CSynthController* controller) {
  if (m_channels == nullptr) return;
  for (int32_t i = 0; i < kChannels; ++i) m_channels[i].Init(i, controller);
}

void CMidiRouter::ReceiveShortMessage(uint32_t status, uint32_t data1, uint32_t data2) {
  if (m_channels == nullptr) return;
  m_channels[status & MidiStatus::kChannelMask].ParseMessage(status, data1, data2);
}

void CMidiRouter::AttachListener(IMidiListener* listener, int32_t channel) {
  // Detaching comes before the range check, so a channel outside 0..15 leaves the listener on no
  // channel.
  DetachListener(listener);
  if (m_channels == nullptr || channel < 0 || channel >= kChannels) return;
  m_channels[channel].GetRegistry().Subscribe(listener);
}

void CMidiRouter::DetachListener(IMidiListener* listener) {
  if (m_channels == nullptr) return;
  for (int32_t i = 0; i < kChannels; ++i) m_channels[i].GetRegistry().Unsubscribe(listener);
}

void CMidiRouter::ResetRpnNrpn(int32_t channel) {
  if (m_channels == nullptr || channel < 0 || channel >= kChannels) return;
  m_channels[channel].ResetRpnNrpn();
}

// An open message lets one caller through and becomes claimed, so later callers get false until
// the state is set again.
bool CMidiRouter::ClaimSharedMessage() {
  if (m_sharedMessage == kSharedClaimed) return false;
  if (m_sharedMessage == kSharedOpen) m_sharedMessage = kSharedClaimed;
  return true;
}

int32_t CMidiRouter::FindUnusedChannel() const {
  if (m_channels == nullptr) return -1;
  for (int32_t i = 0; i < kChannels; ++i) {
    if (m_channels[i].GetRegistry().GetCount() == 0) return i;
  }
  return -1;
}
