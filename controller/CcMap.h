#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/MidiNumbers.h"
#include "common/ParamId.h"

// Binds a MIDI controller on a channel to one parameter. The entries are read
// on the audio thread during MIDI dispatch and written on the user-interface
// thread without a lock: each is one relaxed 32-bit store, so a reader sees
// either the old or the new binding of a position.
class CCcMap {
 public:
  static constexpr int32_t kChannels = 16;
  static constexpr int32_t kControllers = MidiCc::kFirstChannelMode;  // the channel mode messages are not mapped
  static constexpr int32_t kEntryCount = kChannels * kControllers;
  // 1,920 little-endian entries and the bank-mode byte.
  static constexpr int32_t kImageSize = kEntryCount * 4 + 1;
  static_assert(kImageSize == 7681);

  CCcMap();
  virtual ~CCcMap() = default;
  CCcMap(const CCcMap&) = delete;
  CCcMap& operator=(const CCcMap&) = delete;

  // Every entry empty and the bank mode 0; the learn flag keeps its value.
  virtual void Clear();
  virtual void LoadNormalMap();
  virtual void LoadLogicMap();
  // The map image: 7,681, or 0 when the data is shorter than the image.
  virtual int32_t ReadBlock(const uint8_t* data, size_t size);
  // Writes the image into a buffer of at least kImageSize bytes; 7,681.
  virtual int32_t WriteBlock(uint8_t* buffer) const;

  // The preset maps: "Minimum Map" (empty), "Normal Map" and "Logic".
  enum PresetMap : int32_t { kMinimumMap = 0, kNormalMap = 1, kLogicMap = 2 };
  // 1, or 0 for an index that names no preset map.
  int32_t SelectPresetMap(int32_t index);

  static bool IsValidPosition(int32_t channel, int32_t controller);
  // The entry, or an empty one for a position that is not valid.
  ParamId Get(int32_t channel, int32_t controller) const;
  // The first position holding the identifier, lowest controller first.
  int32_t Find(ParamId id, int32_t* channel, int32_t* controller) const;
  // A parameter is bound to at most one position: an earlier binding goes.
  void Assign(ParamId id, int32_t channel, int32_t controller);

  ParamId GetRaw(int32_t index) const { return m_entries[index].load(std::memory_order_relaxed); }
  void SetRaw(int32_t index, ParamId id) { m_entries[index].store(id, std::memory_order_relaxed); }

  std::atomic<uint32_t> m_entries[kEntryCount];
  // While 1 the channels report controllers to the assign dialog instead.
  std::atomic<uint32_t> m_learn{0};
  // 1 folds bank select MSB 0..13 into an MSB/LSB pair and ignores controller 32.
  std::atomic<uint32_t> m_bankMode{0};

 private:
  void Set(int32_t channel, int32_t controller, ParamId id) { SetRaw(channel * kControllers + controller, id); }
};
