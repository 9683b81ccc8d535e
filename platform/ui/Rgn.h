#pragma once
#include <vector>

#include "platform/ui/UiTypes.h"

enum : int { RGN_AND = 1, RGN_OR = 2, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// A region: a set of pixels kept as rectangles that do not overlap.
class CRgn {
 public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }
  // A rectangle with corners rounded by an ellipse of widthEllipse x heightEllipse.
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int widthEllipse, int heightEllipse);
  void SetRectRgn(int left, int top, int right, int bottom) { CreateRectRgn(left, top, right, bottom); }
  // This region becomes a op b; returns the kind of the result.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int OffsetRgn(int dx, int dy);
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(const POINT& p) const { return PtInRegion(p.x, p.y); }
  int GetRgnBox(RECT* box) const;
  BOOL DeleteObject();
  bool IsEmpty() const { return m_rects.empty(); }

  // Helpers for our own callers.
  void IntersectWith(const RECT& r);
  void Subtract(const RECT& r);
  void Add(const RECT& r);
  const std::vector<CRect>& Rects() const { return m_rects; }

 private:
  int Kind() const { return m_rects.empty() ? NULLREGION : (m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION); }
  std::vector<CRect> m_rects;
};
