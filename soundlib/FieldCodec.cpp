/*
 * Moves field values between bit-packed record blocks and either working bytes or signed numbers,
 * guided by descriptor rows. ReadRaw and WriteRaw do the bit access; the other methods add a zero
 * point, a range test or the handling of split fields. Centred methods shift small zero points to
 * 64, while signed ones subtract the zero point. The variants differ mainly in what they do with a
 * value that does not fit: clamp it, replace it with a default or leave the packed field alone.
 * Callers must supply buffers that cover every row they pass.
 */
#include "soundlib/FieldCodec.h"

#include <algorithm>

namespace {

// Field width in bits; the codec handles fields of up to 32 bits.
uint32_t BitCount(const FieldDescriptor& row) {
  // Negated as an int, so even a width of -128 has a positive counterpart before the cap.
  const int w = row.width < 0 ? -static_cast<int>(row.width) : row.width;
  return static_cast<uint32_t>(std::min(w, 32));
}

// The 64-bit one keeps the shift defined for 32 bits, the largest count BitCount returns.
uint64_t Mask(uint32_t bits) { return (uint64_t{1} << bits) - 1; }

bool IsPiece(const FieldDescriptor& row) { return row.width < 0 && row.width > -8; }
bool IsClosing(const FieldDescriptor& row) { return row.width <= -8; }

struct Span {
  uint32_t bytes;  // k: bytes covering the field
  uint32_t shift;  // 8k - t: bits below the field in the joined bytes
};

// A 7-bit field at bit offset 5 ends at bit 12, so it covers 2 bytes with 4 bits below it. The
// worst case, 32 bits at offset 7, covers 5 bytes, which is why the joined value is 64 bits wide.
Span SpanOf(const FieldDescriptor& row) {
  const uint32_t end = (row.bitOffset & 7u) + BitCount(row);
  const uint32_t bytes = (end + 7) / 8;
  return {bytes, bytes * 8 - end};
}

uint64_t JoinBytes(const uint8_t* first, uint32_t count) {
  uint64_t joined = 0;
  for (uint32_t i = 0; i < count; ++i) joined = (joined << 8) | first[i];
  return joined;
}

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

uint32_t CFieldCodec::ReadRaw(const uint8_t* packed, const FieldDescriptor& row) {
  const Span span = SpanOf(row);
  const uint64_t joined = JoinBytes(packed + row.byteOffset, span.bytes);
  return static_cast<uint32_t>((joined >> span.shift) & Mask(BitCount(row)));
}

// Reads the covering bytes, replaces only the field's own bits and writes them back, so
// neighbouring fields survive. Bits of the value above the field's width are dropped.
void CFieldCodec::WriteRaw(uint8_t* packed, const FieldDescriptor& row, uint32_t value) {
  const Span span = SpanOf(row);
  uint8_t* first = packed + row.byteOffset;
  const uint64_t fieldMask = Mask(BitCount(row)) << span.shift;
  uint64_t joined = JoinBytes(first, span.bytes);
  joined = (joined & ~fieldMask) | ((uint64_t{value} << span.shift) & fieldMask);
  for (uint32_t i = span.bytes; i-- > 0;) {
    first[i] = static_cast<uint8_t>(joined);
    joined >>= 8;
  }
}

// A zero point of 16 with minimum 6 gives 48, so packed 16 appears as 64 in the working form. A
// zero point of 64 or more gives 0.
uint32_t CFieldCodec::CentringOffset(const FieldDescriptor& row) {
  if (row.minimum < row.zeroPoint && row.zeroPoint < 64) return 64u - row.zeroPoint;
  return 0;
}

uint8_t CFieldCodec::ReadCentred(const uint8_t* packed, const FieldDescriptor& row) {
  return static_cast<uint8_t>(ReadRaw(packed, row) + CentringOffset(row));
}

void CFieldCodec::WriteCentred(uint8_t* packed, const FieldDescriptor& row, uint32_t value) {
  // Unsigned difference: a value below the offset wraps and fails the width test too.
  const uint32_t raw = value - CentringOffset(row);
  // Only the bit width is tested here, not the row's range. In a 5-bit field with offset 48, 70 is
  // stored as 22, while 40 wraps to a huge number and is replaced by the default, which is already
  // in packed form.
  if (raw > Mask(BitCount(row))) {
    WriteRaw(packed, row, row.defaultValue);
    return;
  }
  WriteRaw(packed, row, raw);
}

// On success each row yields one working byte, split fields included: a 16-bit field holding
// 0x8123 under three 4-bit pieces becomes 8, 1, 2, 3. After a return of -1 the bytes before the
// fault have already been written.
int CFieldCodec::Unpack(const uint8_t* packed, const FieldDescriptor* rows, uint8_t* working, int count) {
  int fields = 0;
  int i = 0;
  while (i < count) {
    const FieldDescriptor& row = rows[i];
    if (!IsPiece(row) && !IsClosing(row)) {
      working[i++] = ReadCentred(packed, row);
      ++fields;
      continue;
    }
    // A split field: its pieces, then the closing row.
    const int runStart = i;
    uint32_t pieceBits = 0;
    while (i < count && IsPiece(rows[i])) {
      working[i] = static_cast<uint8_t>(ReadRaw(packed, rows[i]));
      pieceBits += BitCount(rows[i]);
      ++i;
    }
    // The list ended inside a run of pieces; that run is not counted.
    if (i >= count) return fields;
    // The closing row spans the whole field, so the bits the pieces leave over are its own: 16 -
    // 12 = 4. A closing row without pieces leaves 8 or more and is refused.
    const int rest = static_cast<int>(BitCount(rows[i])) - static_cast<int>(pieceBits);
    if (!IsClosing(rows[i]) || rest < 0 || rest >= 8) return -1;
    working[i] = static_cast<uint8_t>(ReadRaw(packed, rows[i]) & Mask(static_cast<uint32_t>(rest)));
    ++i;
    fields += i - runStart;
  }
  return fields;
}

int CFieldCodec::Pack(uint8_t* packed, const FieldDescriptor* rows, const uint8_t* working, int count) {
  return PackWith(packed, rows, working, count, Store::Centred);
}

int CFieldCodec::PackChecked(uint8_t* packed, const FieldDescriptor* rows, const uint8_t* working, int count) {
  return PackWith(packed, rows, working, count, Store::IfValid);
}

// Shared loop of Pack and PackChecked, the reverse of Unpack. The result counts the fields
// visited, including those whose value was refused and replaced or skipped.
int CFieldCodec::PackWith(uint8_t* packed, const FieldDescriptor* rows, const uint8_t* working, int count,
                          Store store) {
  int fields = 0;
  int i = 0;
  while (i < count) {
    const FieldDescriptor& row = rows[i];
    if (!IsPiece(row) && !IsClosing(row)) {
      if (store == Store::Centred) {
        WriteCentred(packed, row, working[i]);
      } else {
        WriteCentredIfValid(packed, row, working[i]);
      }
      ++i;
      ++fields;
      continue;
    }
    const int runStart = i;
    uint32_t pieceBits = 0;
    uint64_t joined = 0;
    bool fits = true;
    while (i < count && IsPiece(rows[i])) {
      const uint32_t bits = BitCount(rows[i]);
      // Notes an oversized piece before the mask cuts it, since the joined number alone would no
      // longer show the overflow.
      fits = fits && working[i] <= Mask(bits);
      joined = (joined << bits) | (working[i] & Mask(bits));
      pieceBits += bits;
      ++i;
    }
    if (i >= count) return fields;
    const FieldDescriptor& closing = rows[i];
    const int rest = static_cast<int>(BitCount(closing)) - static_cast<int>(pieceBits);
    const uint8_t low = working[i];
    ++i;
    // A malformed run is skipped without being written or counted; i has already moved past it, so
    // the loop still advances.
    if (!IsClosing(closing) || rest < 0 || rest >= 8) continue;
    fits = fits && low <= Mask(static_cast<uint32_t>(rest));
    // For an 8-bit field, the working bytes 7 and 8 join to 0x78, which is 120.
    joined = (joined << rest) | (low & Mask(static_cast<uint32_t>(rest)));
    // Centred storing always writes something, falling back to the default; the other mode leaves
    // the old packed bits when the value is refused.
    if (store == Store::Centred) {
      if (fits) {
        WriteCentred(packed, closing, static_cast<uint32_t>(joined));
      } else {
        WriteRaw(packed, closing, closing.defaultValue);
      }
    } else if (fits) {
      WriteCentredIfValid(packed, closing, static_cast<uint32_t>(joined));
    }
    fields += i - runStart;
  }
  return fields;
}

int CFieldCodec::ReadSigned(const uint8_t* packed, const FieldDescriptor& row) {
  int raw = static_cast<int>(ReadRaw(packed, row));
  // Clamping happens in packed units, before the zero point is removed: with range 1..127 and zero
  // point 64, a stored 0 reads as -63.
  if (HasRange(row)) raw = Clamp(raw, row.minimum, row.maximum);
  return raw - row.zeroPoint;
}

void CFieldCodec::WriteSigned(uint8_t* packed, const FieldDescriptor& row, int value) {
  int raw = value + row.zeroPoint;
  if (HasRange(row)) raw = Clamp(raw, row.minimum, row.maximum);
  WriteRaw(packed, row, static_cast<uint32_t>(raw));
}

int CFieldCodec::ReadSignedOrDefault(const uint8_t* packed, const FieldDescriptor& row) {
  const uint32_t raw = ReadRaw(packed, row);
  // Unlike ReadSigned, an out-of-range value is not pulled to the nearest bound but replaced by
  // the row's default.
  if (HasRange(row) && (raw < row.minimum || raw > row.maximum)) return GetSignedDefault(row);
  return static_cast<int>(raw) - row.zeroPoint;
}

int CFieldCodec::GetSignedDefault(const FieldDescriptor& row) {
  return static_cast<int>(row.defaultValue) - row.zeroPoint;
}

// Gives the bounds in signed units and returns the default: range 1..127 with zero point 64 yields
// -63..63. A row without a range takes its upper bound from the field's width.
int CFieldCodec::GetRange(const FieldDescriptor& row, int& low, int& high) {
  low = static_cast<int>(row.minimum) - row.zeroPoint;
  if (HasRange(row)) {
    high = static_cast<int>(row.maximum) - row.zeroPoint;
  } else {
    high = static_cast<int>(Mask(BitCount(row))) - row.zeroPoint;
  }
  return GetSignedDefault(row);
}

uint8_t CFieldCodec::ReadCentredClamped(const uint8_t* packed, const FieldDescriptor& row) {
  uint32_t raw = ReadRaw(packed, row);
  if (HasRange(row)) raw = static_cast<uint32_t>(Clamp(static_cast<int>(raw), row.minimum, row.maximum));
  return static_cast<uint8_t>(raw + CentringOffset(row));
}

void CFieldCodec::WriteCentredChecked(uint8_t* packed, const FieldDescriptor& row, uint32_t value) {
  // The signed 64-bit difference lets a value below the offset go negative and fail the minimum
  // test. With range 6..26 and offset 48, 50 gives 2 and is replaced by the default, although
  // WriteCentred would store it because it fits 5 bits.
  const int64_t raw = static_cast<int64_t>(value) - CentringOffset(row);
  if (HasRange(row) && (raw < row.minimum || raw > row.maximum)) {
    WriteRaw(packed, row, row.defaultValue);
    return;
  }
  WriteRaw(packed, row, static_cast<uint32_t>(raw));
}

void CFieldCodec::WriteCentredIfValid(uint8_t* packed, const FieldDescriptor& row, uint32_t value) {
  const int64_t raw = static_cast<int64_t>(value) - CentringOffset(row);
  // Returning without a write keeps whatever the packed field held before.
  if (HasRange(row) && (raw < row.minimum || raw > row.maximum)) return;
  WriteRaw(packed, row, static_cast<uint32_t>(raw));
}

void CFieldCodec::ResetToDefaults(uint8_t* packed, const FieldDescriptor* rows, int count) {
  for (int i = 0; i < count; ++i) {
    // The closing row writes every bit of a split field, so its pieces need no write of their own.
    if (IsPiece(rows[i])) continue;
    WriteRaw(packed, rows[i], rows[i].defaultValue);
  }
}

int CFieldCodec::ReadItem(const uint8_t* packed, const FieldDescriptor* rows, const FieldItem& item) {
  // Two limits apply in turn, the row's range and then the item's own. The mask keeps the row
  // index within 0..255, and rows must be the list the item was made for.
  return Clamp(ReadSigned(packed, rows[item.row & 0xFF]), item.low, item.high);
}

int CFieldCodec::ReadItemOrDefault(const uint8_t* packed, const FieldDescriptor* rows, const FieldItem& item) {
  const int value = ReadSignedOrDefault(packed, rows[item.row & 0xFF]);
  // The row's default may already have replaced a bad packed value; that result must still pass
  // the item's bounds, or the item's default wins.
  if (value < item.low || value > item.high) return item.defaultValue;
  return value;
}

void CFieldCodec::WriteItem(uint8_t* packed, const FieldDescriptor* rows, const FieldItem& item, int value) {
  WriteSigned(packed, rows[item.row & 0xFF], Clamp(value, item.low, item.high));
}

void CFieldCodec::WriteItems(uint8_t* packed, const FieldDescriptor* rows, const FieldItem* items, int count) {
  // Item defaults are in signed units and are not held to the item's own bounds here; only the
  // row's range limits them.
  for (int i = 0; i < count; ++i) WriteSigned(packed, rows[items[i].row & 0xFF], items[i].defaultValue);
}

// No zero point is subtracted, unlike in GetRange, because item bounds are already signed values.
void CFieldCodec::GetItemRange(const FieldItem& item, int& low, int& high) {
  low = item.low;
  high = item.high;
}
