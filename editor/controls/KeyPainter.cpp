#include "editor/controls/KeyPainter.h"

namespace {

// Distance from the previous key's x, by semitone (C = 0 .. B = 11): an octave spans 49.
constexpr int kSteps[12] = {7, 4, 3, 6, 1, 7, 4, 3, 5, 2, 6, 1};
constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

// A white key shape: its column in the sheet and the part of its top that no
// black key covers (offset from the key's left edge, width).
struct WhiteShape {
  int sourceX;
  int topOffset;
  int topWidth;
};
enum ShapeIndex { kA0, kC, kD, kE, kF, kG, kA, kB };
constexpr WhiteShape kShapes[] = {
    {5, 0, 6}, {12, 0, 4}, {19, 2, 4}, {26, 4, 3}, {33, 0, 4}, {40, 2, 3}, {47, 3, 3}, {54, 4, 3},
};
constexpr int kC8SourceX = 61;
constexpr int kLowKey = 21;
constexpr int kHighKey = 108;

}  // namespace

int CKeyPainter::Step(int32_t key) { return kSteps[key % 12]; }

bool CKeyPainter::IsBlack(int32_t key) { return kBlack[key % 12]; }

CKeyPainter::DrawRoutine CKeyPainter::RoutineFor(int32_t key) {
  if (key == kLowKey) return &CKeyPainter::DrawWhite<kA0>;
  if (key == kHighKey) return &CKeyPainter::DrawC8;
  switch (key % 12) {
    case 0: return &CKeyPainter::DrawWhite<kC>;
    case 2: return &CKeyPainter::DrawWhite<kD>;
    case 4: return &CKeyPainter::DrawWhite<kE>;
    case 5: return &CKeyPainter::DrawWhite<kF>;
    case 7: return &CKeyPainter::DrawWhite<kG>;
    case 9: return &CKeyPainter::DrawWhite<kA>;
    case 11: return &CKeyPainter::DrawWhite<kB>;
    default: return &CKeyPainter::DrawBlack;
  }
}

void CKeyPainter::Draw(const KeyRecord& key) const {
  if (m_dc == nullptr || key.draw == nullptr || GetSafeHandle() == nullptr) return;
  (this->*key.draw)(key);
}

int CKeyPainter::SourceRow(const KeyRecord& key) {
  return (key.pressed != 0 ? kLookHeight : 0) + (key.enabled == 0 ? 2 * kLookHeight : 0);
}

void CKeyPainter::Copy(int x, int y, int sourceX, int sourceY, int width, int height) const {
  // Blitting reads the bitmap only; the const here is the painter's, not the picture's.
  const_cast<CKeyPainter*>(this)->Blit(m_dc, m_origin.x + x, m_origin.y + y, sourceX, sourceY, sourceX + width,
                                       sourceY + height);
}

void CKeyPainter::DrawBlack(const KeyRecord& key) const {
  Copy(key.x, 0, 0, SourceRow(key), kBlackWidth, kBlackHeight);
}

template <int Shape>
void CKeyPainter::DrawWhite(const KeyRecord& key) const {
  const WhiteShape& shape = kShapes[Shape];
  const int row = SourceRow(key);
  Copy(key.x + shape.topOffset, 0, shape.sourceX + shape.topOffset, row, shape.topWidth, kBlackHeight);
  Copy(key.x, kBlackHeight, shape.sourceX, row + kBlackHeight, kWhiteWidth, kWhiteHeight - kBlackHeight);
}

void CKeyPainter::DrawC8(const KeyRecord& key) const {
  Copy(key.x, 0, kC8SourceX, SourceRow(key), kWhiteWidth, kWhiteHeight);
}
