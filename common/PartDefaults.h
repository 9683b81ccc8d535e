#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// A part-default record as the patch library keeps one beside every patch and
// rhythm set: the library seeds, copies and stores them, and never reads what
// they mean. The controller's part parameter record is what they are.
class IPartDefaults {
 public:
  static constexpr size_t kPackedSize = 441;  // the packed form in part images and banks
  static constexpr size_t kImageSize = 504;   // the raw image in the user files

  virtual ~IPartDefaults() = default;

  // The preset rows the library seeds its records from.
  virtual bool SetName(const char* name) = 0;
  virtual bool SetKeyRangeUpper(int32_t key) = 0;
  virtual bool SetKeyRangeLower(int32_t key) = 0;
  virtual bool SetModWheelOff(int32_t flag) = 0;
  virtual void SetPhraseNumber(uint32_t phrase) = 0;
  virtual void SetToneMenuCode(uint32_t code) = 0;
  virtual bool SetPreviewKey(uint32_t key) = 0;
  // The tone-related settings of another record of the same kind.
  virtual void CopySettings(const IPartDefaults& source) = 0;

  // Packed form (kPackedSize bytes) and raw image (kImageSize bytes).
  virtual int32_t Pack(uint8_t* buffer) const = 0;
  virtual int32_t Unpack(const uint8_t* buffer, int32_t version) = 0;
  virtual void WriteImage(uint8_t* image) const = 0;
  virtual void ReadImage(const uint8_t* image) = 0;
};

// A fixed number of part-default records, all at their defaults.
class IPartDefaultsTable {
 public:
  virtual ~IPartDefaultsTable() = default;
  virtual uint32_t GetCount() const = 0;
  // nullptr outside the table.
  virtual IPartDefaults* At(uint32_t index) = 0;
  virtual const IPartDefaults* At(uint32_t index) const = 0;
};

// Makes a table of `count` records; nullptr when the memory cannot be had.
// The layer that owns the record supplies it (the controller's
// MakePartDefaultsTable) to the patch library, which sits below it.
using PartDefaultsTableFactory = std::unique_ptr<IPartDefaultsTable> (*)(uint32_t count);
