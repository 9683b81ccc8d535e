#pragma once
#include <cstdint>

class CMidiChannel;
class CSynthController;
class IMidiListener;

// Hands every short message to the MIDI channel of its status byte and keeps
// the parts subscribed to the channels they receive on.
class CMidiRouter {
 public:
  static constexpr int32_t kChannels = 16;

  void Init(CSynthController* controller, CMidiChannel* channels);
  void InitChannels(CSynthController* controller);
  void ReceiveShortMessage(uint32_t status, uint32_t data1, uint32_t data2);
  // The synthesizer's own data-set message; only the reset address acts.
  void ReceiveSysEx(uint32_t length, const uint8_t* buffer);
  void DispatchSysExData(const uint8_t* data, const uint8_t* end);
  void OnSysExSystemReset(uint32_t address, const uint8_t* data);
  // A listener receives on at most one channel.
  void AttachListener(IMidiListener* listener, int32_t channel);
  void DetachListener(IMidiListener* listener);
  void ResetRpnNrpn(int32_t channel);
  // The first channel with no subscriber, or -1.
  int32_t FindUnusedChannel() const;

  // A channel message that every part on the channel hears but that acts on
  // the whole instrument (NRPN 88 system and effect messages): the first part
  // to claim it acts, the others leave it. Outside a broadcast (a part called
  // directly) every claim succeeds.
  void BeginSharedMessage() { m_sharedMessage = kSharedOpen; }
  void EndSharedMessage() { m_sharedMessage = kSharedNone; }
  bool ClaimSharedMessage();

 private:
  enum SharedMessage : uint8_t { kSharedNone, kSharedOpen, kSharedClaimed };

  CMidiChannel* m_channels = nullptr;
  CSynthController* m_controller = nullptr;
  SharedMessage m_sharedMessage = kSharedNone;
};
