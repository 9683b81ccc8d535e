#pragma once
#include <cstdint>

// A parameter identifier: group in bits 24-27, parameter number in bits 16-23,
// part in bits 8-15, key or sub-index in bits 0-7. The numbers of each group
// are named in common/ParamCatalogue.h.
using ParamId = uint32_t;

enum ParamGroup : uint32_t {
  kGroupSystem = 0,
  kGroupPart = 1,
  kGroupRhythmKey = 2,
  kGroupScaleTune = 3,
  kGroupReverb = 4,
  kGroupChorus = 5,
  // Two reduced effect groups that hold no values: they read 0 and ignore writes.
  kGroupSimpleReverb = 6,
  kGroupSimpleChorus = 7,
  kGroupEditorCommand = 8,
  kGroupProgramName = 9,
  kGroupMeters = 10,
  kGroupEverything = 11,
  kGroupNone = 13,
  kGroupOutputAssign = 14,
};

constexpr ParamId MakeParamId(uint32_t group, uint32_t number, uint32_t part = 0, uint32_t key = 0) {
  return ((group & 0x0F) << 24) | ((number & 0xFF) << 16) | ((part & 0xFF) << 8) | (key & 0xFF);
}
constexpr uint32_t ParamGroupOf(ParamId id) { return (id >> 24) & 0x0F; }
constexpr uint32_t ParamNumberOf(ParamId id) { return (id >> 16) & 0xFF; }
constexpr uint32_t ParamPartOf(ParamId id) { return (id >> 8) & 0xFF; }
constexpr uint32_t ParamKeyOf(ParamId id) { return id & 0xFF; }

// Groups that address one part's settings, and the one that also addresses a key.
constexpr bool GroupHasPart(uint32_t group) { return group >= kGroupPart && group <= kGroupScaleTune; }
constexpr bool GroupHasKey(uint32_t group) { return group == kGroupRhythmKey; }

// The identifier with only the fields its group uses: the form a
// control-change map entry and the host slot hold.
constexpr ParamId CanonicalParamId(ParamId id) {
  const uint32_t group = ParamGroupOf(id);
  const uint32_t part = GroupHasPart(group) ? ParamPartOf(id) : 0;
  const uint32_t key = GroupHasKey(group) ? ParamKeyOf(id) : 0;
  return MakeParamId(group, ParamNumberOf(id), part, key);
}

inline constexpr ParamId kParamEverythingChanged = MakeParamId(kGroupEverything, 0);
inline constexpr ParamId kParamNone = MakeParamId(kGroupNone, 0);

// How a model setter spreads a change: 0 broadcast and report to the
// control-change map manager, 1 report only, 2 broadcast only.
enum NotifyMode : int { kNotifyAll = 0, kNotifyReportOnly = 1, kNotifyBroadcastOnly = 2 };
