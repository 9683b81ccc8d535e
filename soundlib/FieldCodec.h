#pragma once
#include <cstdint>

// One row of a field descriptor list: where a field sits in a packed record
// block and which packed values it may take. One row per working-form byte.
//
// width > 0: an ordinary field of that many bits.
// -8 < width < 0: a piece of a split field (its working byte is the raw piece).
// width <= -8: the closing row of a split field; it describes the whole field
//   and its working byte holds the field's lowest bits not covered by the pieces.
struct FieldDescriptor {
  uint16_t byteOffset;  // byte of the packed block in which the field begins
  int8_t width;
  uint8_t bitOffset;  // 0..7, counted from the most significant bit
  uint16_t zeroPoint;
  uint16_t defaultValue;  // packed value written when a value does not fit
  uint16_t minimum;
  uint16_t maximum;  // equal to minimum: the row has no range
};
static_assert(sizeof(FieldDescriptor) == 12);

// A reference to one row of a list (low byte of `row`) with bounds of its own.
struct FieldItem {
  int16_t row;
  int16_t defaultValue;
  int16_t low;
  int16_t high;
};

// Converts record blocks between the working form (one byte per field) and the
// bit-packed form. Stateless: any number of threads may use it on different buffers.
class CFieldCodec {
 public:
  static uint32_t ReadRaw(const uint8_t* packed, const FieldDescriptor& row);
  static void WriteRaw(uint8_t* packed, const FieldDescriptor& row, uint32_t value);

  // 64 - zero point for a field whose zero lies strictly inside its range and below 64.
  static uint32_t CentringOffset(const FieldDescriptor& row);
  static bool HasRange(const FieldDescriptor& row) { return row.minimum != row.maximum; }

  static uint8_t ReadCentred(const uint8_t* packed, const FieldDescriptor& row);
  static void WriteCentred(uint8_t* packed, const FieldDescriptor& row, uint32_t value);

  // Number of fields produced, or -1 for a malformed split run.
  static int Unpack(const uint8_t* packed, const FieldDescriptor* rows, uint8_t* working, int count);
  static int Pack(uint8_t* packed, const FieldDescriptor* rows, const uint8_t* working, int count);

  static int ReadSigned(const uint8_t* packed, const FieldDescriptor& row);
  static void WriteSigned(uint8_t* packed, const FieldDescriptor& row, int value);
  static int ReadSignedOrDefault(const uint8_t* packed, const FieldDescriptor& row);
  static int GetSignedDefault(const FieldDescriptor& row);
  static int GetRange(const FieldDescriptor& row, int& low, int& high);
  static uint8_t ReadCentredClamped(const uint8_t* packed, const FieldDescriptor& row);
  static void WriteCentredChecked(uint8_t* packed, const FieldDescriptor& row, uint32_t value);
  static void WriteCentredIfValid(uint8_t* packed, const FieldDescriptor& row, uint32_t value);
  static int PackChecked(uint8_t* packed, const FieldDescriptor* rows, const uint8_t* working, int count);
  static void ResetToDefaults(uint8_t* packed, const FieldDescriptor* rows, int count);

  static int ReadItem(const uint8_t* packed, const FieldDescriptor* rows, const FieldItem& item);
  static int ReadItemOrDefault(const uint8_t* packed, const FieldDescriptor* rows, const FieldItem& item);
  static void WriteItem(uint8_t* packed, const FieldDescriptor* rows, const FieldItem& item, int value);
  static void WriteItems(uint8_t* packed, const FieldDescriptor* rows, const FieldItem* items, int count);
  static void GetItemRange(const FieldItem& item, int& low, int& high);
  static int GetItemDefault(const FieldItem& item) { return item.defaultValue; }

 private:
  enum class Store { Centred, IfValid };
  static int PackWith(uint8_t* packed, const FieldDescriptor* rows, const uint8_t* working, int count, Store store);
};
