#pragma once
#include <cstdint>

#include "common/MidiListener.h"
#include "controller/ChannelState.h"

// Stand-in of a part: only what the master settings reach. The real part
// replaces this file.
class CPart : public IMidiListener {
 public:
  void MarkDirtyBits(uint32_t bits) { m_dirtyBits |= bits; }
  void AllSoundOff() {}
  CChannelState& GetChannelState() { return m_channelState; }

 private:
  CChannelState m_channelState;
  uint32_t m_dirtyBits = 0;
};
