#pragma once
#include <cstdint>

#include "soundlib/FieldCodec.h"

// The one descriptor table behind every packed record block, and the default
// (new) working image of each block kind. Rows of the table that belong to no
// block of this system are empty.
inline constexpr int kFieldTableRows = 1644;

inline constexpr int kRowPatchCommon = 578;
inline constexpr int kRowPatchBlock145 = 660;
inline constexpr int kRowPatchBlock52 = 808;
inline constexpr int kRowPatchBlock83 = 861;
inline constexpr int kRowPatchPartialRanges = 945;
inline constexpr int kRowPatchPartial = 987;
inline constexpr int kRowRhythmCommon = 1132;
inline constexpr int kRowRhythmBlock145 = 1152;
inline constexpr int kRowRhythmBlock52 = 1300;
inline constexpr int kRowRhythmBlock83 = 1353;
inline constexpr int kRowRhythmKey = 1437;

// Working bytes (rows passed to the codec) and packed bytes of each block kind.
inline constexpr int kPatchCommonFields = 79, kPatchCommonPacked = 56;
inline constexpr int kBlock145Fields = 145, kBlock145Packed = 78;
inline constexpr int kBlock52Fields = 52, kBlock52Packed = 26;
inline constexpr int kBlock83Fields = 83, kBlock83Packed = 42;
inline constexpr int kPartialRangesFields = 41, kPartialRangesPacked = 32;
inline constexpr int kPatchPartialFields = 137, kPatchPartialPacked = 85;
inline constexpr int kRhythmCommonFields = 18, kRhythmCommonPacked = 14;
inline constexpr int kRhythmKeyFields = 193, kRhythmKeyPacked = 121;

enum class FieldBlockKind {
  PatchCommon,
  Block145,
  Block52,
  Block83,
  PartialRanges,
  PatchPartial,
  RhythmCommon,
  RhythmKey,
};

const FieldDescriptor* FieldTable();

// Default working image of a block kind (the values of a newly built block).
const uint8_t* DefaultImage(FieldBlockKind kind);
