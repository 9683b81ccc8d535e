/*
 * Allocates a fixed array of default-valued records without throwing; a failed allocation leaves
 * the count at zero and the factory returns null.
 */
#include "controller/PartParamsTable.h"

#include <new>

bool CPartParamsTable::Create(uint32_t count) {
  m_records.reset(new (std::nothrow) CPartParams[count]);
  m_count = m_records ? count : 0;
  return m_records != nullptr;
}

std::unique_ptr<IPartDefaultsTable> MakePartDefaultsTable(uint32_t count) {
  std::unique_ptr<CPartParamsTable> table(new (std::nothrow) CPartParamsTable);
  if (!table || !table->Create(count)) return nullptr;
  return table;
}
