#include "controller/MidiChannel.h"

#include "common/MidiNumbers.h"
#include "controller/CcMap.h"
#include "controller/SynthController.h"
#include "controller/model/ParamConversion.h"
#include "controller/model/SynthModel.h"

namespace {

using namespace MidiCc;

bool IsDataByte(uint32_t value) { return value <= 127; }

}  // namespace

void CMidiChannel::Init(int32_t number, CSynthController* controller) {
  m_number = number;
  m_activity.store(0, std::memory_order_relaxed);
  ResetRpnNrpn();
  m_controller = controller;
  m_state.Reset();
}

void CMidiChannel::ResetRpnNrpn() {
  m_dataEntryTarget = 0;
  m_rpnLsb = MidiRpn::kNull;
  m_rpnMsb = MidiRpn::kNull;
  m_nrpnLsb = MidiRpn::kNull;
  m_nrpnMsb = MidiRpn::kNull;
}

// A data byte above 127 is not MIDI: such a message is dropped here, before it
// can index a key, controller or program table anywhere downstream.
void CMidiChannel::ParseMessage(uint32_t status, uint32_t data1, uint32_t data2) {
  status &= 0xFF;
  const uint32_t kind = status & MidiStatus::kKindMask;
  const bool usesTwoBytes = kind != MidiStatus::kProgramChange && kind != MidiStatus::kChannelPressure;
  const bool channelMessage = status >= MidiStatus::kNoteOff && status < MidiStatus::kSystem;
  if (channelMessage && (!IsDataByte(data1) || (usesTwoBytes && !IsDataByte(data2)))) return;
  m_activity.store(1, std::memory_order_relaxed);
  const int32_t d1 = static_cast<int32_t>(data1);
  const int32_t d2 = static_cast<int32_t>(data2);
  if (status < MidiStatus::kNoteOff) return;
  switch (kind) {
    case MidiStatus::kNoteOff: OnNoteOff(d1, d2); break;
    case MidiStatus::kNoteOn:
      if (d2 == 0) {
        OnNoteOff(d1, 64);
      } else {
        OnNoteOn(d1, d2);
      }
      break;
    case MidiStatus::kControlChange: ParseControlChange(d1, d2); break;
    case MidiStatus::kProgramChange: OnProgramChange(d1); break;
    case MidiStatus::kChannelPressure: OnChannelPressure(d1); break;
    case MidiStatus::kPitchBend: OnPitchBend(d2 * 128 + d1); break;
    default:  // polyphonic key pressure and system messages
      break;
  }
}

void CMidiChannel::ParseControlChange(int32_t controller, int32_t value) {
  if (m_controller != nullptr) {
    CCcMap& map = m_controller->GetCcMap();
    const bool learning = map.m_learn.load(std::memory_order_relaxed) != 0;
    if (learning && controller != kBankSelectMsb && controller != kBankSelectLsb && controller < kFirstChannelMode) {
      OnControlChangeLearn(m_number, controller);
      return;
    }
    if (ApplyMap(controller, value)) return;
  }
  switch (controller) {
    case kBankSelectMsb: BankSelectMsb(value); return;
    case kBankSelectLsb:
      if (m_controller != nullptr && m_controller->GetCcMap().m_bankMode.load(std::memory_order_relaxed) == 1) return;
      OnControlChange(kBankSelectLsb, value);
      return;
    case kNrpnLsb:
      m_nrpnLsb = static_cast<uint8_t>(value);
      m_dataEntryTarget = 0;
      return;
    case kNrpnMsb:
      m_nrpnMsb = static_cast<uint8_t>(value);
      m_dataEntryTarget = 0;
      return;
    case kRpnLsb:
      m_rpnLsb = static_cast<uint8_t>(value);
      m_dataEntryTarget = 1;
      return;
    case kRpnMsb:
      m_rpnMsb = static_cast<uint8_t>(value);
      m_dataEntryTarget = 1;
      return;
    case kDataEntryMsb: DataEntry(value, 1); return;
    case kDataEntryLsb: DataEntry(value, 0); return;
    default: OnControlChange(controller, value); return;
  }
}

// A controller bound to a parameter sets it through the model (listeners
// only, nothing back to the host) and goes no further, converted or not.
bool CMidiChannel::ApplyMap(int32_t controller, int32_t value) {
  if (controller <= kBankSelectMsb || controller >= kFirstChannelMode || controller == kBankSelectLsb) return false;
  const ParamId id = m_controller->GetCcMap().Get(m_number, controller);
  if (ParamGroupOf(id) == kGroupNone) return false;
  int32_t ccValue = value;
  int32_t parameterValue = 0;
  if (ConvertParamCcValue(id, &ccValue, &parameterValue, 1) == 1) {
    CSynthModel* model = m_controller->GetModel();
    if (model != nullptr) model->SetParam(id, parameterValue, kNotifyBroadcastOnly);
  }
  return true;
}

// Bank mode 1 folds one controller 0 over all 14 banks: 0..6 are MSB 0 with
// LSB 0..6, 7..13 MSB 1 with LSB 0..6.
void CMidiChannel::BankSelectMsb(int32_t value) {
  const bool folded =
      m_controller != nullptr && m_controller->GetCcMap().m_bankMode.load(std::memory_order_relaxed) == 1;
  if (!folded) {
    OnControlChange(kBankSelectMsb, value);
    return;
  }
  if (value > 13) return;
  OnControlChange(kBankSelectMsb, value >= 7 ? 1 : 0);
  OnControlChange(kBankSelectLsb, value < 7 ? value : value - 7);
}

// The numbers stay selected after data entry; an RPN that is not of MSB 0
// falls through to the NRPN numbers still stored.
void CMidiChannel::DataEntry(int32_t value, int32_t isMsb) {
  if (m_dataEntryTarget == 1 && m_rpnMsb == 0 && m_rpnLsb != MidiRpn::kNull) {
    OnRpn(0, m_rpnLsb, value, isMsb);
    return;
  }
  if ((m_dataEntryTarget == 0 && m_nrpnMsb != MidiRpn::kNull) || m_nrpnLsb != MidiRpn::kNull) {
    OnNrpn(m_nrpnMsb, m_nrpnLsb, value, isMsb);
  }
}

void CMidiChannel::OnNoteOn(int32_t key, int32_t velocity) {
  m_state.IncrementNote(key);
  CListenerCursor cursor(m_registry);
  cursor.BroadcastNoteOn(key, velocity);
}

// Only a key with an unmatched note-on on this channel passes a note-off on.
void CMidiChannel::OnNoteOff(int32_t key, int32_t velocity) {
  if (m_state.GetNoteCount(key) == 0) return;
  m_state.DecrementNote(key);
  CListenerCursor cursor(m_registry);
  cursor.BroadcastNoteOff(key, velocity);
}

// A channel nobody receives gets a switched-off part, which first hears the
// channel's last bank select and then selects the program.
void CMidiChannel::OnProgramChange(int32_t program) {
  if (m_registry.GetCount() == 0 && m_controller != nullptr && m_controller->AssignFreePart(m_number) != 0) {
    OnControlChange(kBankSelectMsb, m_state.GetControllerValue(kBankSelectMsb));
    OnControlChange(kBankSelectLsb, m_state.GetControllerValue(kBankSelectLsb));
  }
  CListenerCursor cursor(m_registry);
  cursor.BroadcastProgramChange(program);
}

void CMidiChannel::OnControlChange(int32_t controller, int32_t value) {
  m_state.SetControllerValue(controller, value);
  CListenerCursor cursor(m_registry);
  cursor.BroadcastControlChange(controller, value);
}

void CMidiChannel::OnRpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastRpn(msb, lsb, value, isMsb);
}

void CMidiChannel::OnNrpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) {
  CMidiRouter* router = m_controller != nullptr ? m_controller->GetRouter() : nullptr;
  if (router != nullptr) router->BeginSharedMessage();
  {
    CListenerCursor cursor(m_registry);
    cursor.BroadcastNrpn(msb, lsb, value, isMsb);
  }
  if (router != nullptr) router->EndSharedMessage();
}

void CMidiChannel::OnPitchBend(int32_t value) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastPitchBend(value);
}

void CMidiChannel::OnChannelPressure(int32_t value) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastChannelPressure(value);
}

void CMidiChannel::OnReserved8(int32_t a, int32_t b) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastReserved8(a, b);
}

void CMidiChannel::OnReserved9(int32_t a) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastReserved9(a);
}

// Learning reports reach the controller's registry, where the assign dialog listens.
void CMidiChannel::OnControlChangeLearn(int32_t channel, int32_t controller) {
  if (controller < 0 || controller >= kFirstChannelMode || m_controller == nullptr) return;
  CListenerCursor cursor(m_controller->GetListenerRegistry());
  cursor.BroadcastControlChangeLearn(channel, controller);
}
