#pragma once

class CSynthEngine;
class CCriticalSection;

// The phrase preview. Not yet built: it never plays.
class CPhrasePlayer {
 public:
  void SetEngine(CSynthEngine* engine, CCriticalSection* engineLock) {
    m_engine = engine;
    m_engineLock = engineLock;
  }
  // Advances by one block's host frames, inside the block render.
  void Tick(int /*frames*/) {}
  bool IsPlaying() const { return false; }

 private:
  CSynthEngine* m_engine = nullptr;
  CCriticalSection* m_engineLock = nullptr;
};
