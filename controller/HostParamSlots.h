#pragma once
#include <atomic>
#include <cstdint>

#include "common/ParamCatalogue.h"

// Binds the plug-in's single host parameter to one parameter. Read on the
// host's parameter thread, written on the user-interface thread: one relaxed
// 32-bit store.
class CHostParamSlots {
 public:
  static constexpr int32_t kSlotCount = 1;
  // Part 1's volume.
  static constexpr ParamId kDefaultParam = MakeParamId(kGroupPart, PartParam::Volume);

  CHostParamSlots() { SetDefaults(); }

  void SetDefaults() { m_slot.store(kDefaultParam, std::memory_order_relaxed); }
  // The groups of settings keep group, parameter and (as they use them) part
  // and key; the editor commands and the groups above are never bound and give 0.
  static ParamId CanonicalParamId(ParamId id);
  ParamId GetParamId(int32_t index) const;
  // 0 when slot 0 holds the identifier's canonical form, else -1.
  int32_t FindSlot(ParamId id) const;
  // Assigning the bound parameter again unbinds it. 0 for another index, for
  // a group that is never bound or a parameter without host values.
  int32_t Assign(ParamId id, int32_t index);
  static bool IsBindable(ParamId id);
  // Slot 0 as a big-endian 32-bit value; 4, or -1 for a null buffer.
  int32_t Save(uint8_t* buffer) const;
  int32_t Load(const uint8_t* data);

 private:
  std::atomic<uint32_t> m_slot{kParamNone};
};
