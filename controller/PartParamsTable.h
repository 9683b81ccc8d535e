#pragma once
#include <cstdint>
#include <memory>

#include "common/PartDefaults.h"
#include "controller/PartParams.h"

// The part-default records of the patch library, made here as part parameter
// records (MakePartDefaultsTable is the factory the library is built with).
class CPartParamsTable : public IPartDefaultsTable {
 public:
  bool Create(uint32_t count);
  uint32_t GetCount() const override { return m_count; }
  IPartDefaults* At(uint32_t index) override { return index < m_count ? &m_records[index] : nullptr; }
  const IPartDefaults* At(uint32_t index) const override { return index < m_count ? &m_records[index] : nullptr; }

 private:
  std::unique_ptr<CPartParams[]> m_records;
  uint32_t m_count = 0;
};

// The factory the patch library is built with: a table of `count` records at
// their defaults, nullptr when the memory cannot be had.
std::unique_ptr<IPartDefaultsTable> MakePartDefaultsTable(uint32_t count);

// The part parameter record behind one of the library's part defaults; every
// one of them is one, as this table made it.
inline CPartParams* PartParamsOf(IPartDefaults* defaults) { return static_cast<CPartParams*>(defaults); }
