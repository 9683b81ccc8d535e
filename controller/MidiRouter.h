#pragma once
#include <cstdint>

// Hands each MIDI message from the host to the channel it addresses.
// Not yet built: messages are dropped.
class CMidiRouter {
 public:
  // The status is taken from the low byte of the first value.
  void ReceiveShortMessage(uint32_t status, uint32_t data1, uint32_t data2);
  void ReceiveSysEx(uint32_t length, const uint8_t* data);
};
