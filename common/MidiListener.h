#pragma once
#include <cstdint>

// Everything that reacts to MIDI or to a change of state does so through this
// interface. The slot order is fixed: relays and broadcasts address it by slot.
class IMidiListener {
 public:
  virtual void OnNoteOn(int32_t /*key*/, int32_t /*velocity*/) {}
  virtual void OnNoteOff(int32_t /*key*/, int32_t /*velocity*/) {}
  virtual void OnProgramChange(int32_t /*program*/) {}
  virtual void OnControlChange(int32_t /*controller*/, int32_t /*value*/) {}
  virtual void OnRpn(int32_t /*msb*/, int32_t /*lsb*/, int32_t /*value*/, int32_t /*isMsb*/) {}
  virtual void OnNrpn(int32_t /*msb*/, int32_t /*lsb*/, int32_t /*value*/, int32_t /*isMsb*/) {}
  virtual void OnPitchBend(int32_t /*value*/) {}
  virtual void OnChannelPressure(int32_t /*value*/) {}
  virtual void OnReserved8(int32_t /*a*/, int32_t /*b*/) {}
  virtual void OnReserved9(int32_t /*a*/) {}
  virtual void OnSystemNotify(int32_t /*code*/) {}
  virtual void OnParameterChanged(int32_t /*paramId*/) {}
  virtual void OnPartNoteOn(int32_t /*part*/, int32_t /*key*/, int32_t /*velocity*/) {}
  virtual void OnGm2Message(int32_t /*kind*/, int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) {}
  virtual void OnControlChangeLearn(int32_t /*channel*/, int32_t /*controller*/) {}
  virtual void OnKeyStateChanged(int32_t /*part*/, int32_t /*pressed*/, int32_t /*key*/, int32_t /*zero*/) {}

 protected:
  ~IMidiListener() = default;
};
