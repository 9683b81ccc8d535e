/*
 * Sizes a block of pixels and fills it with one colour, with the alpha forced to opaque.
 */
#include "platform/ui/Surface.h"

#include <algorithm>

void CSurface::Resize(int width, int height, COLORREF fill) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Opaque(fill));
}

void CSurface::Fill(COLORREF c) { std::fill(m_pixels.begin(), m_pixels.end(), Opaque(c)); }
