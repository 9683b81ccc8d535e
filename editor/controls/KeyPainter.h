#pragma once
#include <cstdint>

#include "editor/controls/SkinBitmap.h"

struct KeyRecord;

// Draws the keys of the on-screen keyboard from the keyboard sheet: four looks
// of 35 rows (normal, pressed, greyed, greyed and pressed), the black key at
// column 0 and the white key shapes side by side. A white key leaves out the
// top columns its black neighbours cover, so any key can be redrawn alone.
class CKeyPainter : public CSkinBitmap {
 public:
  using DrawRoutine = void (CKeyPainter::*)(const KeyRecord& key) const;

  static constexpr int kBitmapId = 424;
  static constexpr int kBlackWidth = 5;
  static constexpr int kBlackHeight = 22;
  static constexpr int kWhiteWidth = 8;  // 7 + the border column shared with the next white key
  static constexpr int kWhiteHeight = 35;
  static constexpr int kWhiteStep = 7;
  static constexpr int kWhiteKeys = 52;
  static constexpr int kLookHeight = 35;

  // Loads the sheet; false when it cannot be loaded (nothing is drawn then).
  bool Init() { return Load(kBitmapId); }
  static CSize Extent() { return CSize(kWhiteKeys * kWhiteWidth, kWhiteHeight); }
  // How far a key lies right of the key below it.
  static int Step(int32_t key);
  static bool IsBlack(int32_t key);
  static DrawRoutine RoutineFor(int32_t key);

  // The context and keyboard origin the keys are drawn to while a paint runs.
  void Begin(CDC* dc, const POINT& origin) {
    m_dc = dc;
    m_origin = origin;
  }
  void End() { m_dc = nullptr; }
  void Draw(const KeyRecord& key) const;

  void DrawBlack(const KeyRecord& key) const;
  template <int Shape>
  void DrawWhite(const KeyRecord& key) const;
  void DrawC8(const KeyRecord& key) const;

 private:
  static int SourceRow(const KeyRecord& key);
  void Copy(int x, int y, int sourceX, int sourceY, int width, int height) const;

  CDC* m_dc = nullptr;
  POINT m_origin{};
};

// One key of the keyboard.
struct KeyRecord {
  int32_t x = 0;  // left edge inside the keyboard
  uint8_t pressed = 0;
  uint8_t enabled = 1;
  CKeyPainter::DrawRoutine draw = nullptr;
};
