#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui/Surface.h"

// Encodes a surface as an 8-bit RGBA PNG (zlib-compressed, no filter). False
// for an empty surface or when compression fails.
bool EncodePng(const CSurface& surface, std::vector<uint8_t>& out);
