#include "plugin/EventQueue.h"

#include "common/MidiNumbers.h"

namespace {

constexpr uint32_t kControllers = MidiCc::kControllers;
constexpr uint32_t kChannels = 16;

uint32_t ControllerOf(const QueuedMidiEvent& entry) { return (entry.packedMessage >> 8) & 0xFF; }

// Channel and controller as one index into a bit set.
uint32_t MergeKey(const QueuedMidiEvent& entry) {
  return (entry.packedMessage & MidiStatus::kChannelMask) * kControllers + (ControllerOf(entry) & 0x7F);
}

}  // namespace

bool EventQueue::IsMergeable(const QueuedMidiEvent& entry) {
  if (entry.sysExData != nullptr || (entry.packedMessage & MidiStatus::kKindMask) != MidiStatus::kControlChange) {
    return false;
  }
  const uint32_t controller = ControllerOf(entry);
  switch (controller) {
    case MidiCc::kBankSelectMsb:  // read by the program change after it
    case MidiCc::kBankSelectLsb:
    case MidiCc::kDataEntryMsb:  // read by the parameter number before it
    case MidiCc::kDataEntryLsb:
    case MidiCc::kPortamentoControl:  // read by the next note
      return false;
    default: break;
  }
  // Hold, portamento, sostenuto, soft, legato and hold 2 are switches;
  // increment, decrement and the parameter numbers act in order; from 120 on
  // the channel mode messages.
  if (controller >= MidiCc::kHold && controller <= MidiCc::kHold2) return false;
  if (controller >= MidiCc::kDataIncrement && controller <= MidiCc::kRpnMsb) return false;
  return controller < MidiCc::kFirstChannelMode;
}

EventQueue::Iterator EventQueue::PlaceOf(int64_t offset) {
  return std::upper_bound(m_entries.begin(), m_entries.end(), offset,
                          [](int64_t value, const QueuedMidiEvent& e) { return value < e.offset; });
}

bool EventQueue::MergeOne(const QueuedMidiEvent& incoming, Iterator at) {
  // The controllers met so far, walking from the newest entry back.
  uint64_t newer[kChannels * kControllers / 64] = {};
  const auto addNewer = [&newer](uint32_t key) {
    const uint64_t bit = uint64_t{1} << (key % 64);
    const bool had = (newer[key / 64] & bit) != 0;
    newer[key / 64] |= bit;
    return had;
  };
  const bool incomingMergeable = IsMergeable(incoming);
  for (Iterator it = m_entries.end(); it != m_entries.begin();) {
    if (it == at && incomingMergeable) addNewer(MergeKey(incoming));
    --it;
    if (!IsMergeable(*it) || !addNewer(MergeKey(*it))) continue;
    m_entries.erase(it);
    return true;
  }
  return false;
}

void EventQueue::Clear() {
  for (auto& entry : m_entries) delete[] entry.sysExData;
  m_entries.clear();
}
