#include "controller/HostParamSlots.h"

#include "controller/model/ParamConversion.h"

namespace {

// The editor commands and every group above them are never bound.
bool IsBoundGroup(uint32_t group) { return group < kGroupEditorCommand; }

}  // namespace

ParamId CHostParamSlots::CanonicalParamId(ParamId id) {
  return IsBoundGroup(ParamGroupOf(id)) ? ::CanonicalParamId(id) : 0;
}

ParamId CHostParamSlots::GetParamId(int32_t index) const {
  if (index != 0) return kParamNone;
  return m_slot.load(std::memory_order_relaxed);
}

// The canonical form of the unbound groups is 0, which is also the master
// volume's identifier; such an identifier is never taken for it.
int32_t CHostParamSlots::FindSlot(ParamId id) const {
  if (!IsBoundGroup(ParamGroupOf(id))) return -1;
  return m_slot.load(std::memory_order_relaxed) == CanonicalParamId(id) ? 0 : -1;
}

bool CHostParamSlots::IsBindable(ParamId id) { return IsBoundGroup(ParamGroupOf(id)) && HasHostConversion(id); }

int32_t CHostParamSlots::Assign(ParamId id, int32_t index) {
  if (index != 0 || !IsBoundGroup(ParamGroupOf(id))) return 0;
  const ParamId canonical = CanonicalParamId(id);
  if (m_slot.load(std::memory_order_relaxed) == canonical) {
    m_slot.store(kParamNone, std::memory_order_relaxed);
    return 1;
  }
  if (!IsBindable(canonical)) return 0;
  m_slot.store(canonical, std::memory_order_relaxed);
  return 1;
}

int32_t CHostParamSlots::Save(uint8_t* buffer) const {
  if (buffer == nullptr) return -1;
  const uint32_t v = m_slot.load(std::memory_order_relaxed);
  buffer[0] = static_cast<uint8_t>(v >> 24);
  buffer[1] = static_cast<uint8_t>(v >> 16);
  buffer[2] = static_cast<uint8_t>(v >> 8);
  buffer[3] = static_cast<uint8_t>(v);
  return 4;
}

int32_t CHostParamSlots::Load(const uint8_t* data) {
  if (data == nullptr) return -1;
  const uint32_t v = (static_cast<uint32_t>(data[0]) << 24) | (static_cast<uint32_t>(data[1]) << 16) |
                     (static_cast<uint32_t>(data[2]) << 8) | data[3];
  // No assignment binds an unbound group or a parameter the host cannot carry;
  // a stored one (an editor command, a tone step) would run whenever the host
  // moved its parameter, so it reads as unbound.
  m_slot.store(IsBindable(v) ? v : kParamNone, std::memory_order_relaxed);
  return 4;
}
