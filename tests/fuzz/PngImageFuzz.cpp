// Any bytes as a PNG file, and the same bytes wrapped into chunks with good
// CRCs (the first 13 as the header, the rest as the image data, raw and
// deflated), so that the header, the inflater and the row filters are reached:
// a decode either fails or gives a picture of the size its header names.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/PngImage.h"

namespace {

void Decode(const uint8_t* data, size_t size) {
  RgbaImage image;
  if (!DecodePng(data, size, &image)) return;
  if (image.width < 1 || image.height < 1 || image.width > kMaxPngSide || image.height > kMaxPngSide) {
    std::abort();
  }
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) std::abort();
}

void PutBe32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>* out, const char* type, const uint8_t* body, size_t size) {
  PutBe32(out, static_cast<uint32_t>(size));
  const size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), body, body + size);
  PutBe32(out, static_cast<uint32_t>(crc32(0L, out->data() + start, static_cast<uInt>(size + 4))));
}

std::vector<uint8_t> Wrap(const uint8_t* header, const uint8_t* idat, size_t idatSize) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(&png, "IHDR", header, 13);
  PutChunk(&png, "IDAT", idat, idatSize);
  PutChunk(&png, "IEND", nullptr, 0);
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(data, size);
  if (size < 13) return 0;
  const std::vector<uint8_t> raw = Wrap(data, data + 13, size - 13);
  Decode(raw.data(), raw.size());
  uLongf packedSize = compressBound(size - 13);
  std::vector<uint8_t> packed(packedSize);
  if (compress(packed.data(), &packedSize, data + 13, size - 13) != Z_OK) return 0;
  const std::vector<uint8_t> deflated = Wrap(data, packed.data(), packedSize);
  Decode(deflated.data(), deflated.size());
  return 0;
}
