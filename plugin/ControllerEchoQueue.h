#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/vst2/Vst2Abi.h"

// Controller echoes on their way to the host. They are raised on whatever
// thread changed a value (the editor's, the audio thread's), but hosts take
// outgoing MIDI only inside a block call, so they wait here and the next
// block call sends them, oldest first. Bounded and lock-free for any number
// of threads that push; a full queue drops the newest echo.
class CControllerEchoQueue {
 public:
  static constexpr uint32_t kCapacity = 256;
  static_assert((kCapacity & (kCapacity - 1)) == 0, "positions wrap by masking");

  CControllerEchoQueue();
  CControllerEchoQueue(const CControllerEchoQueue&) = delete;
  CControllerEchoQueue& operator=(const CControllerEchoQueue&) = delete;

  // Any thread. False when the queue is full and the echo was dropped.
  bool Push(int32_t channel, int32_t controller, int32_t value);
  // The block call's thread only: every echo queued so far as one host event
  // list (control changes at offset 0), or nullptr when there is none. The
  // list stays valid until the next call.
  VstEvents* TakeAll();

 private:
  struct Cell {
    std::atomic<uint32_t> sequence{0};
    uint32_t message = 0;
  };
  // VstEvents with room for every echo a call can send.
  struct EventList {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[kCapacity];
  };
  static_assert(offsetof(EventList, events) == offsetof(VstEvents, events), "host event list layout");

  bool Pop(uint32_t& message);

  Cell m_cells[kCapacity];
  std::atomic<uint32_t> m_pushPosition{0};
  uint32_t m_popPosition = 0;
  VstMidiEvent m_events[kCapacity] = {};
  EventList m_list = {};
};
