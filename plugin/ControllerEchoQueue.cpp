#include "plugin/ControllerEchoQueue.h"

#include "common/MidiNumbers.h"

namespace {
constexpr uint32_t kMask = CControllerEchoQueue::kCapacity - 1;

uint32_t PackEcho(int32_t channel, int32_t controller, int32_t value) {
  return (MidiStatus::kControlChange + (static_cast<uint32_t>(channel) & MidiStatus::kChannelMask)) |
         (static_cast<uint32_t>(controller) & 0x7F) << 8 | (static_cast<uint32_t>(value) & 0x7F) << 16;
}
}  // namespace

// A bounded queue after D. Vyukov: each cell's sequence says whose turn it is,
// a pusher for position p when it is p, the taker when it is p + 1.
CControllerEchoQueue::CControllerEchoQueue() {
  for (uint32_t i = 0; i < kCapacity; ++i) m_cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool CControllerEchoQueue::Push(int32_t channel, int32_t controller, int32_t value) {
  uint32_t position = m_pushPosition.load(std::memory_order_relaxed);
  for (;;) {
    Cell& cell = m_cells[position & kMask];
    const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
    const int32_t turn = static_cast<int32_t>(sequence - position);
    if (turn < 0) return false;  // the taker has not freed this cell: full
    if (turn > 0) {
      position = m_pushPosition.load(std::memory_order_relaxed);
      continue;
    }
    if (m_pushPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
      cell.message = PackEcho(channel, controller, value);
      cell.sequence.store(position + 1, std::memory_order_release);
      return true;
    }
  }
}

bool CControllerEchoQueue::Pop(uint32_t& message) {
  Cell& cell = m_cells[m_popPosition & kMask];
  // Not yet written, or a pusher is still writing it: it goes with the next call.
  if (cell.sequence.load(std::memory_order_acquire) != m_popPosition + 1) return false;
  message = cell.message;
  cell.sequence.store(m_popPosition + kCapacity, std::memory_order_release);
  ++m_popPosition;
  return true;
}

VstEvents* CControllerEchoQueue::TakeAll() {
  int32_t count = 0;
  uint32_t message = 0;
  while (count < static_cast<int32_t>(kCapacity) && Pop(message)) {
    VstMidiEvent& event = m_events[count];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = 24;
    for (int b = 0; b < 3; ++b) event.midiData[b] = static_cast<char>(message >> (8 * b));
    event.noteOffVelocity = 64;
    m_list.events[count] = reinterpret_cast<VstEvent*>(&event);
    ++count;
  }
  if (count == 0) return nullptr;
  m_list.numEvents = count;
  m_list.reserved = 0;
  return reinterpret_cast<VstEvents*>(&m_list);
}
