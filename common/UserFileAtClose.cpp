/*
 * Keeps the image as it stood after loading and, at close, skips the write when the new image
 * matches it byte for byte.
 */
#include "common/UserFileAtClose.h"

#include <cstring>

#include "common/ErrorBox.h"
#include "platform/FileIo.h"

void CUserFileAtClose::Loaded(bool refused, const uint8_t* image, size_t size) {
  m_refused = refused;
  // A null image counts as empty, so the range below is null to null.
  if (image == nullptr) size = 0;
  m_loaded.assign(image, image + size);
}

bool CUserFileAtClose::Save(const std::string& path, const uint8_t* image, size_t size) const {
  if (path.empty() || m_refused) return false;
  const bool unchanged =
      image != nullptr && size == m_loaded.size() && (size == 0 || std::memcmp(image, m_loaded.data(), size) == 0);
  if (unchanged && FileExists(path)) return true;
  if (image != nullptr && WriteWholeFile(path, image, size)) return true;
  ShowSaveFailedBox(path);
  return false;
}
