#pragma once
#include <atomic>
#include <cstdint>

#include "common/MidiListener.h"
#include "common/MidiNumbers.h"
#include "controller/ChannelState.h"
#include "controller/model/ListenerRegistry.h"

class CSynthController;

// One of the 16 MIDI channels: decodes a short message (bank select, RPN and
// NRPN, data entry, the control-change map, learning) into listener calls on
// itself, whose relays keep the channel's bookkeeping and broadcast the call
// to the parts that receive on the channel.
class CMidiChannel : public IMidiListener {
 public:
  void Init(int32_t number, CSynthController* controller);
  void ResetRpnNrpn();
  void ParseMessage(uint32_t status, uint32_t data1, uint32_t data2);

  void OnNoteOn(int32_t key, int32_t velocity) override;
  void OnNoteOff(int32_t key, int32_t velocity) override;
  void OnProgramChange(int32_t program) override;
  void OnControlChange(int32_t controller, int32_t value) override;
  void OnRpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) override;
  void OnNrpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) override;
  void OnPitchBend(int32_t value) override;
  void OnChannelPressure(int32_t value) override;
  void OnReserved8(int32_t a, int32_t b) override;
  void OnReserved9(int32_t a) override;
  void OnControlChangeLearn(int32_t channel, int32_t controller) override;

  CChannelState& GetChannelState() { return m_state; }
  const CChannelState& GetChannelState() const { return m_state; }
  CListenerRegistry& GetRegistry() { return m_registry; }
  int32_t GetNumber() const { return m_number; }
  // The MIDI activity display reads and clears the flag on another thread.
  int32_t TakeActivity() { return m_activity.exchange(0, std::memory_order_relaxed); }

 private:
  void ParseControlChange(int32_t controller, int32_t value);
  bool ApplyMap(int32_t controller, int32_t value);
  void BankSelectMsb(int32_t value);
  void DataEntry(int32_t value, int32_t isMsb);

  CChannelState m_state;
  int32_t m_number = 0;
  int32_t m_dataEntryTarget = 0;  // 1 RPN, 0 NRPN
  uint8_t m_rpnLsb = MidiRpn::kNull;
  uint8_t m_rpnMsb = MidiRpn::kNull;
  uint8_t m_nrpnLsb = MidiRpn::kNull;
  uint8_t m_nrpnMsb = MidiRpn::kNull;
  CListenerRegistry m_registry;
  CSynthController* m_controller = nullptr;
  std::atomic<int32_t> m_activity{0};
};
