#include "controller/model/AudioPreview.h"

#include "platform/Registry.h"

int CAudioPreview::ReadInstallPath(const char* registryKey) {
  CRegistryKey key;
  if (registryKey == nullptr || !key.Open(registryKey)) return 0;
  std::string path;
  if (!key.QueryPath("InstallPath", path) || path.size() >= 256) return 0;
  m_installPath = path;
  return 1;
}
