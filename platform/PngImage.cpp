#include "platform/PngImage.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/ModuleResources.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// No deflate stream expands more than 1032 to 1; a file whose compressed data
// could never fill its picture is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1100;

uint32_t ReadBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

uint32_t ChunkType(const char (&name)[5]) {
  return ReadBe32(reinterpret_cast<const uint8_t*>(name));
}

struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t colourType = 0;
  int channels = 0;
};

// Everything the chunks say, before the pixels are unpacked.
struct PngParts {
  PngHeader header;
  bool haveHeader = false;
  bool haveEnd = false;
  int paletteCount = 0;
  uint8_t palette[256][4] = {};
  std::vector<uint8_t> compressed;
};

int ChannelsOf(uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey, alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

bool ParseHeader(const uint8_t* body, uint32_t length, PngHeader* header) {
  if (length != 13) return false;
  header->width = ReadBe32(body);
  header->height = ReadBe32(body + 4);
  const uint8_t bitDepth = body[8];
  header->colourType = body[9];
  header->channels = ChannelsOf(header->colourType);
  if (header->width == 0 || header->height == 0) return false;
  if (header->width > static_cast<uint32_t>(kMaxPngSide)) return false;
  if (header->height > static_cast<uint32_t>(kMaxPngSide)) return false;
  if (bitDepth != 8 || header->channels == 0) return false;
  // Compression and filter method 0; no interlacing.
  return body[10] == 0 && body[11] == 0 && body[12] == 0;
}

bool ParsePalette(const uint8_t* body, uint32_t length, PngParts* parts) {
  if (length == 0 || length % 3 != 0 || length / 3 > 256) return false;
  parts->paletteCount = static_cast<int>(length / 3);
  for (int i = 0; i < parts->paletteCount; ++i) {
    std::memcpy(parts->palette[i], body + 3 * i, 3);
    parts->palette[i][3] = 255;
  }
  return true;
}

bool ParseTransparency(const uint8_t* body, uint32_t length, PngParts* parts) {
  // Only the palette's alphas are used; the single key colour of the other
  // types is not.
  if (parts->header.colourType != 3) return true;
  if (static_cast<int>(length) > parts->paletteCount) return false;
  for (uint32_t i = 0; i < length; ++i) parts->palette[i][3] = body[i];
  return true;
}

bool TakeChunk(uint32_t type, const uint8_t* body, uint32_t length, PngParts* parts) {
  if (type == ChunkType("IHDR")) {
    if (parts->haveHeader) return false;
    parts->haveHeader = true;
    return ParseHeader(body, length, &parts->header);
  }
  if (!parts->haveHeader) return false;
  if (type == ChunkType("PLTE")) {
    if (!parts->compressed.empty() || parts->paletteCount != 0) return false;
    return ParsePalette(body, length, parts);
  }
  if (type == ChunkType("tRNS")) return ParseTransparency(body, length, parts);
  if (type == ChunkType("IDAT")) {
    parts->compressed.insert(parts->compressed.end(), body, body + length);
    return true;
  }
  if (type == ChunkType("IEND")) {
    parts->haveEnd = true;
    return length == 0;
  }
  // An unknown chunk may be skipped only when it is ancillary (lower-case first letter).
  return (type & 0x20000000u) != 0;
}

bool ReadChunks(const uint8_t* data, size_t size, PngParts* parts) {
  if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0) return false;
  size_t at = sizeof(kSignature);
  while (!parts->haveEnd) {
    if (size - at < 12) return false;
    const uint32_t length = ReadBe32(data + at);
    if (length > 0x7FFFFFFFu || length > size - at - 12) return false;
    const uint8_t* typeAndBody = data + at + 4;
    const uint32_t storedCrc = ReadBe32(typeAndBody + 4 + length);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), typeAndBody, length + 4);
    if (crc != storedCrc) return false;
    if (!TakeChunk(ReadBe32(typeAndBody), typeAndBody + 4, length, parts)) return false;
    at += 12 + static_cast<size_t>(length);
  }
  if (parts->header.colourType == 3 && parts->paletteCount == 0) return false;
  return !parts->compressed.empty();
}

// Inflates exactly `expected` bytes: a stream that ends early, runs on or is
// damaged is refused.
bool Inflate(const std::vector<uint8_t>& compressed, size_t expected, std::vector<uint8_t>* raw) {
  if (compressed.size() > 0xFFFFFFFFu || expected > 0xFFFFFFFFu) return false;
  if (static_cast<uint64_t>(compressed.size()) * kMaxInflateRatio + 4096 < expected) return false;
  raw->assign(expected + 1, 0);  // one spare byte shows data beyond the picture
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = raw->data();
  stream.avail_out = static_cast<uInt>(raw->size());
  int result = Z_OK;
  while (result == Z_OK) result = inflate(&stream, Z_NO_FLUSH);
  const size_t produced = stream.total_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END || produced != expected) return false;
  raw->resize(expected);
  return true;
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes each row's filter in place; the rows then lie at 1 + y * (stride + 1).
bool Unfilter(std::vector<uint8_t>* raw, size_t stride, size_t rows, int bytesPerPixel) {
  const size_t bpp = static_cast<size_t>(bytesPerPixel);
  uint8_t* previous = nullptr;
  for (size_t y = 0; y < rows; ++y) {
    uint8_t* row = raw->data() + y * (stride + 1);
    const uint8_t filter = row[0];
    ++row;
    if (filter > 4) return false;
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = previous != nullptr ? previous[i] : 0;
      const int c = (previous != nullptr && i >= bpp) ? previous[i - bpp] : 0;
      int predictor = 0;
      if (filter == 1) predictor = a;
      if (filter == 2) predictor = b;
      if (filter == 3) predictor = (a + b) >> 1;
      if (filter == 4) predictor = Paeth(a, b, c);
      row[i] = static_cast<uint8_t>(row[i] + predictor);
    }
    previous = row;
  }
  return true;
}

bool ToRgba(const PngParts& parts, const std::vector<uint8_t>& raw, size_t stride, RgbaImage* image) {
  const PngHeader& header = parts.header;
  image->width = static_cast<int>(header.width);
  image->height = static_cast<int>(header.height);
  image->pixels.resize(static_cast<size_t>(header.width) * header.height * 4);
  uint8_t* out = image->pixels.data();
  for (size_t y = 0; y < header.height; ++y) {
    const uint8_t* in = raw.data() + y * (stride + 1) + 1;
    for (size_t x = 0; x < header.width; ++x, out += 4, in += header.channels) {
      switch (header.colourType) {
        case 0: out[0] = out[1] = out[2] = in[0]; out[3] = 255; break;
        case 2: out[0] = in[0]; out[1] = in[1]; out[2] = in[2]; out[3] = 255; break;
        case 3:
          if (in[0] >= parts.paletteCount) return false;
          std::memcpy(out, parts.palette[in[0]], 4);
          break;
        case 4: out[0] = out[1] = out[2] = in[0]; out[3] = in[1]; break;
        default: std::memcpy(out, in, 4); break;
      }
    }
  }
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, RgbaImage* out) {
  if (data == nullptr || out == nullptr) return false;
  PngParts parts;
  if (!ReadChunks(data, size, &parts)) return false;
  const size_t stride = static_cast<size_t>(parts.header.width) * parts.header.channels;
  std::vector<uint8_t> raw;
  if (!Inflate(parts.compressed, (stride + 1) * parts.header.height, &raw)) return false;
  if (!Unfilter(&raw, stride, parts.header.height, parts.header.channels)) return false;
  RgbaImage image;
  if (!ToRgba(parts, raw, stride, &image)) return false;
  *out = std::move(image);
  return true;
}

bool LoadBitmapResource(uint32_t id, RgbaImage* out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("BITMAP", id, &data, &size)) return false;
  return DecodePng(data, size, out);
}
