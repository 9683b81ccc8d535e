/*
 * Brushes and pens here are plain records of drawing attributes that hold no system resource.
 * Creating one stores its values and sets a flag, and deleting it clears that flag.
 */
#pragma once
#include "platform/ui/UiTypes.h"

enum : int { PS_SOLID = 0, PS_NULL = 5 };

// A solid brush: the colour that fills.
class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour) {
    m_colour = colour;
    m_created = true;
    return 1;
  }
  BOOL DeleteObject() {
    const bool had = m_created;
    // The colour outlives the deletion; a second call returns 0 because nothing is created any
    // more.
    m_created = false;
    return had ? 1 : 0;
  }
  const void* GetSafeHandle() const { return m_created ? this : nullptr; }
  COLORREF Colour() const { return m_colour; }

 private:
  COLORREF m_colour = 0;
  bool m_created = false;
};

// A solid pen: colour and width of the lines it draws.
class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour) {
    m_style = style;
    // Widths of 0 or below become 1, so Width() is at least 1.
    m_width = width < 1 ? 1 : width;
    m_colour = colour;
    m_created = true;
    return 1;
  }
  BOOL DeleteObject() {
    const bool had = m_created;
    m_created = false;
    return had ? 1 : 0;
  }
  // The handle is the object's own address, so it changes if the pen is copied elsewhere.
  const void* GetSafeHandle() const { return m_created ? this : nullptr; }
  int Style() const { return m_style; }
  int Width() const { return m_width; }
  COLORREF Colour() const { return m_colour; }

 private:
  int m_style = PS_SOLID;
  int m_width = 1;
  COLORREF m_colour = 0;
  bool m_created = false;
};
