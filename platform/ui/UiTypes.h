/*
 * Gives plain integer structs for geometry, classes derived from them that add behaviour but no
 * data, and constexpr helpers that pack colours and message parameters into integers and take them
 * apart again. A CRect can therefore go wherever a RECT is expected, and a RECT converts back by
 * copying its edges. Packed halves hold 16 bits, so a coordinate outside -32768 to 32767 does not
 * survive the round trip.
 */
#pragma once
#include <cstdint>

// The small value types the editor's drawing and window code is written
// against: colours, points, sizes, rectangles and message parameters.

using COLORREF = uint32_t;  // 0x00BBGGRR
using UINT = unsigned int;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using DWORD = uint32_t;
using BYTE = uint8_t;

// Each channel is cut to 8 bits, so 256 becomes 0 instead of spilling into the next one. RGB(200,
// 40, 40) gives 0x002828C8.
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 255); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 255); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 255); }

constexpr uint16_t LOWORD(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HIWORD(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
  return static_cast<WPARAM>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
// MAKELPARAM(-5, 10) gives 0x000AFFFB, from which GET_X_LPARAM reads -5 again. The step through
// uint32_t keeps a negative hi from filling the upper half of a 64-bit LPARAM with ones.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Signed coordinates packed into a message parameter.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
// The signed cast matters: a high half of 0xFF88 reads as -120, where HIWORD gives 65416.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }

struct POINT {
  int x = 0, y = 0;
};
struct SIZE {
  int cx = 0, cy = 0;
};
struct RECT {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CPoint : public POINT {
 public:
  CPoint() = default;
  CPoint(int px, int py) {
    x = px;
    y = py;
  }
  CPoint(const POINT& p) : POINT(p) {}
  // Explicit, so that a bare integer never turns into a point unnoticed.
  explicit CPoint(LPARAM l) {
    x = GET_X_LPARAM(l);
    y = GET_Y_LPARAM(l);
  }
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
};

class CSize : public SIZE {
 public:
  CSize() = default;
  CSize(int w, int h) {
    cx = w;
    cy = h;
  }
  CSize(const SIZE& s) : SIZE(s) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

// Rectangles hold their left and top edges and leave out their right and bottom edges.
class CRect : public RECT {
 public:
  CRect() = default;
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& r) : RECT(r) {}
  CRect(const POINT& p, const SIZE& s) {
    left = p.x;
    top = p.y;
    right = p.x + s.cx;
    bottom = p.y + s.cy;
  }
  // Negative when the edges are reversed; nothing here puts them in order.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // CRect(0, 0, 10, 10) holds (9, 9) but not (10, 5).
  bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
  // Both sides move, so the width grows by twice dx. Deflating a 10 wide rectangle at 0 by 6
  // leaves left 6 and right 4, which counts as empty.
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  // Empty (all zero) when the two do not overlap; returns whether they do.
  bool IntersectRect(const RECT& a, const RECT& b);
  // The smallest rectangle holding both; an empty one counts for nothing.
  bool UnionRect(const RECT& a, const RECT& b);
  // Compares edges, so two empty rectangles at different places are unequal.
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};

// Each edge is computed from the same edge of a and b alone, so either may be this rectangle. (0,
// 0, 10, 10) with (10, 0, 20, 10) only touches: left and right both become 10, and the result is
// zeroed.
inline bool CRect::IntersectRect(const RECT& a, const RECT& b) {
  left = a.left > b.left ? a.left : b.left;
  top = a.top > b.top ? a.top : b.top;
  right = a.right < b.right ? a.right : b.right;
  bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  if (IsRectEmpty()) {
    SetRectEmpty();
    return false;
  }
  return true;
}

// CUiHost::AddDirty passes the target itself as a. Without the tests for empty, an all-zero start
// joined with (50, 50, 60, 60) would stretch to (0, 0, 60, 60).
inline bool CRect::UnionRect(const RECT& a, const RECT& b) {
  const CRect ra(a), rb(b);
  if (ra.IsRectEmpty()) {
    *this = rb;
    // False only when both are empty; the result is then b's edges as they stand, not zeroed.
    return !IsRectEmpty();
  }
  if (rb.IsRectEmpty()) {
    *this = ra;
    return true;
  }
  left = a.left < b.left ? a.left : b.left;
  top = a.top < b.top ? a.top : b.top;
  right = a.right > b.right ? a.right : b.right;
  bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
  return true;
}
