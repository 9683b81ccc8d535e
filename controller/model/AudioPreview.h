#pragma once
#include <string>

#include "common/EffectFrame.h"

class CSynthEngine;
class CCriticalSection;

// The audio preview (demo recordings). Not yet built: it finds its folder
// but never plays.
class CAudioPreview {
 public:
  void SetEngine(CSynthEngine* engine, CCriticalSection* engineLock) {
    m_engine = engine;
    m_engineLock = engineLock;
  }
  // Reads "InstallPath" from the key; 1 on success, else 0 (the path stays).
  int ReadInstallPath(const char* registryKey);
  void Render(EffectFrame* /*bus0*/, int /*frames*/) {}
  bool IsPlaying() const { return false; }
  const std::string& GetInstallPath() const { return m_installPath; }

 private:
  CSynthEngine* m_engine = nullptr;
  CCriticalSection* m_engineLock = nullptr;
  std::string m_installPath;
};
