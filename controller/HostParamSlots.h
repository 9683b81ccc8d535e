#pragma once
#include <atomic>
#include <cstdint>

#include "common/ParamId.h"

// Binds the plug-in's single host parameter to one parameter. Read on the
// host's parameter thread, written on the user-interface thread: one relaxed
// 32-bit store.
class CHostParamSlots {
 public:
  static constexpr int32_t kSlotCount = 1;
  static constexpr ParamId kDefaultParam = 0x01070000;  // part 1's volume

  CHostParamSlots() { SetDefaults(); }

  void SetDefaults() { m_slot.store(kDefaultParam, std::memory_order_relaxed); }
  // Groups 0..7 keep group, parameter and (as they use them) part and key;
  // groups 8..15 are never bound and give 0.
  static ParamId CanonicalParamId(ParamId id);
  ParamId GetParamId(int32_t index) const;
  // 0 when slot 0 holds the identifier's canonical form, else -1.
  int32_t FindSlot(ParamId id) const;
  // Assigning the bound parameter again unbinds it. 0 for another index, for
  // a group that is never bound (8..15) or a parameter without host values.
  int32_t Assign(ParamId id, int32_t index);
  static bool IsBindable(ParamId id);
  // Slot 0 as a big-endian 32-bit value; 4, or -1 for a null buffer.
  int32_t Save(uint8_t* buffer) const;
  int32_t Load(const uint8_t* data);

 private:
  std::atomic<uint32_t> m_slot{kParamNone};
};
