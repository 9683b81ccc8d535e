/*
 * Does set arithmetic on pixel areas held as lists of rectangles. Cutting one rectangle out of
 * another is the basic step, and adding a rectangle first cuts away what the list already covers,
 * so no pixel is held twice. The combining modes are built from these steps and report the kind of
 * result by how many rectangles are left.
 */
#include "platform/ui/Rgn.h"

#include <cmath>

namespace {

// The parts of a that b does not cover, as at most four rectangles.
void SubtractRect(const CRect& a, const CRect& b, std::vector<CRect>& out) {
  CRect inter;
  if (!inter.IntersectRect(a, b)) {
    out.push_back(a);
    return;
  }
  // The bands above and below take the full width of a, the side pieces only the height of the
  // overlap, so the pieces never overlap. Taking (2,2,4,4) from (0,0,10,10) leaves (0,0,10,2),
  // (0,4,10,10), (0,2,2,4) and (4,2,10,4).
  if (a.top < inter.top) out.emplace_back(a.left, a.top, a.right, inter.top);
  if (inter.bottom < a.bottom) out.emplace_back(a.left, inter.bottom, a.right, a.bottom);
  if (a.left < inter.left) out.emplace_back(a.left, inter.top, inter.left, inter.bottom);
  if (inter.right < a.right) out.emplace_back(inter.right, inter.top, a.right, inter.bottom);
}

}  // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  m_rects.clear();
  const CRect r(left, top, right, bottom);
  if (!r.IsRectEmpty()) m_rects.push_back(r);
  return 1;
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int widthEllipse, int heightEllipse) {
  m_rects.clear();
  const int width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0) return 1;
  const double rx = std::fmin(widthEllipse, width) / 2.0, ry = std::fmin(heightEllipse, height) / 2.0;
  for (int y = 0; y < height; ++y) {
    // Distance of this row's centre into the corner's ellipse, from the nearer edge.
    const double centre = y + 0.5;
    const double fromEdge = std::fmin(centre, height - centre);
    int inset = 0;
    if (ry > 0.0 && fromEdge < ry) {
      const double dy = (ry - fromEdge) / ry;
      // With rx = ry = 5, row 0 has its centre 0.5 from the edge, so dy is 0.9 and the inset is 5
      // - 5 * 0.436 = 2.82, rounded to 3.
      inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::fmax(0.0, 1.0 - dy * dy))));
    }
    if (2 * inset < width) m_rects.emplace_back(left + inset, top + y, right - inset, top + y + 1);
  }
  return 1;
}

void CRgn::IntersectWith(const RECT& r) {
  std::vector<CRect> kept;
  for (const CRect& own : m_rects) {
    CRect inter;
    if (inter.IntersectRect(own, r)) kept.push_back(inter);
  }
  m_rects.swap(kept);
}

void CRgn::Subtract(const RECT& r) {
  std::vector<CRect> kept;
  for (const CRect& own : m_rects) SubtractRect(own, CRect(r), kept);
  m_rects.swap(kept);
}

void CRgn::Add(const RECT& r) {
  std::vector<CRect> pieces{CRect(r)};
  if (pieces[0].IsRectEmpty()) return;
  // Each rectangle already held trims the remaining pieces; what survives them all is new area and
  // can be appended without overlap.
  for (const CRect& own : m_rects) {
    std::vector<CRect> left;
    for (const CRect& piece : pieces) SubtractRect(piece, own, left);
    pieces.swap(left);
  }
  m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (a == nullptr) return ERROR_REGION;
  // Both operands are copied because either may be this region, whose list is overwritten below.
  const CRgn first = *a;
  if (mode == RGN_COPY) {
    m_rects = first.m_rects;
    return Kind();
  }
  if (b == nullptr) return ERROR_REGION;
  const CRgn second = *b;
  m_rects = first.m_rects;
  if (mode == RGN_OR) {
    for (const CRect& r : second.m_rects) Add(r);
  } else if (mode == RGN_DIFF) {
    for (const CRect& r : second.m_rects) Subtract(r);
  } else if (mode == RGN_AND) {
    std::vector<CRect> kept;
    for (const CRect& x : first.m_rects) {
      for (const CRect& y : second.m_rects) {
        CRect inter;
        if (inter.IntersectRect(x, y)) kept.push_back(inter);
      }
    }
    m_rects.swap(kept);
  } else {
    return ERROR_REGION;
  }
  return Kind();
}

int CRgn::OffsetRgn(int dx, int dy) {
  for (CRect& r : m_rects) r.OffsetRect(dx, dy);
  return Kind();
}

BOOL CRgn::PtInRegion(int x, int y) const {
  for (const CRect& r : m_rects) {
    if (r.PtInRect(CPoint(x, y))) return 1;
  }
  return 0;
}

int CRgn::GetRgnBox(RECT* box) const {
  CRect all;
  for (const CRect& r : m_rects) all.UnionRect(all, r);
  if (box != nullptr) *box = all;
  return Kind();
}

BOOL CRgn::DeleteObject() {
  m_rects.clear();
  return 1;
}
