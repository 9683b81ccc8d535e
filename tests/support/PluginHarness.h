#pragma once
// Driving a plug-in instance as a host would: a host callback that answers
// only the version, MIDI event lists, output buffers, and the registry file
// the instance reads its data set from.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/SynthPlugin.h"

namespace plugintest {

inline intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// A short MIDI message packed status first, low byte first.
inline uint32_t Msg(int status, int a, int b = 0) {
  return static_cast<uint32_t>(status) | (static_cast<uint32_t>(a) << 8) | (static_cast<uint32_t>(b) << 16);
}

// Packed messages as one host event list, all at one offset of the next call.
class MidiEventList {
 public:
  explicit MidiEventList(const std::vector<uint32_t>& packed, int32_t offset = 0)
      : m_midi(packed.size()), m_block(sizeof(VstEvents) + packed.size() * sizeof(VstEvent*)) {
    VstEvents* list = List();
    list->numEvents = static_cast<int32_t>(packed.size());
    // The list runs past the two pointers the record declares.
    VstEvent** slots = &list->events[0];
    for (size_t i = 0; i < packed.size(); ++i) {
      m_midi[i] = VstMidiEvent{};
      m_midi[i].type = kVstMidiType;
      m_midi[i].byteSize = 24;
      m_midi[i].deltaFrames = offset;
      for (int b = 0; b < 3; ++b) m_midi[i].midiData[b] = static_cast<char>(packed[i] >> (8 * b));
      slots[i] = reinterpret_cast<VstEvent*>(&m_midi[i]);
    }
  }
  MidiEventList(const MidiEventList&) = delete;
  MidiEventList& operator=(const MidiEventList&) = delete;

  VstEvents* List() { return reinterpret_cast<VstEvents*>(m_block.data()); }

 private:
  std::vector<VstMidiEvent> m_midi;
  std::vector<char> m_block;
};

// The eight host outputs of one call of `frames` frames.
struct HostOutputs {
  explicit HostOutputs(size_t frames) : channels(8, std::vector<float>(frames)) {
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
  }
  HostOutputs(const HostOutputs&) = delete;
  HostOutputs& operator=(const HostOutputs&) = delete;

  std::vector<std::vector<float>> channels;
  float* outputs[8];
};

// Points the instance at a registry file; returns the value it had ("" when unset).
inline std::string PointRegistryAt(const std::string& path) {
  const char* previous = std::getenv("BELVANTINE_REGISTRY");
  std::string kept = previous != nullptr ? previous : "";
  setenv("BELVANTINE_REGISTRY", path.c_str(), 1);
  return kept;
}

inline void RestoreRegistry(const std::string& previous) {
  if (previous.empty()) {
    unsetenv("BELVANTINE_REGISTRY");
  } else {
    setenv("BELVANTINE_REGISTRY", previous.c_str(), 1);
  }
}

}  // namespace plugintest
