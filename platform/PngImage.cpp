#include "platform/PngImage.h"

#include <png.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/ModuleResources.h"

namespace {

// The bytes libpng reads from.
struct PngSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
};

// Everything one decode reads and fills. It lives in DecodePng's frame, above
// the one that calls setjmp, so a libpng error that jumps back skips no
// destructor and leaves nothing indeterminate.
struct PngReadJob {
  PngSource source;
  RgbaImage image;
  std::vector<uint8_t> indices;  // one row of palette indices
  uint8_t palette[256][4] = {};
  int paletteCount = 0;
};

void ReadFromSource(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

// libpng would print its messages; a refused file is only a false here.
void JumpOnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Destroys the read structures however the decode ended.
class CPngReadGuard {
 public:
  CPngReadGuard() {
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (m_png != nullptr) m_info = png_create_info_struct(m_png);
  }
  ~CPngReadGuard() {
    if (m_png != nullptr) png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
  }
  CPngReadGuard(const CPngReadGuard&) = delete;
  CPngReadGuard& operator=(const CPngReadGuard&) = delete;
  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

// Damage of any kind is an error, not a warning: a bad CRC in any chunk, and
// the faults libpng calls benign (too much image data, a palette index past
// the palette, a malformed ancillary chunk).
void RefuseDamage(png_structp png) {
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_benign_errors(png, 0);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
}

// The forms the skins and the screenshots use: 8 bits, not interlaced.
bool IsAcceptedForm(png_structp png, png_infop info) {
  if (png_get_bit_depth(png, info) != 8) return false;
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
  switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA: return true;
    default: return false;
  }
}

// Grey, grey with alpha and RGB come out as RGBA from libpng; their single
// key colour of a transparency chunk is not used.
void ExpandToRgba(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
}

// A palette picture is expanded here, not by libpng, which reads an index
// past the palette as black instead of refusing it. Its alphas come from the
// transparency chunk.
void TakePalette(png_structp png, png_infop info, PngReadJob* job) {
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) == 0) count = 0;
  job->paletteCount = count;
  for (int i = 0; i < count; ++i) {
    job->palette[i][0] = colours[i].red;
    job->palette[i][1] = colours[i].green;
    job->palette[i][2] = colours[i].blue;
    job->palette[i][3] = 255;
  }
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) == 0) alphaCount = 0;
  for (int i = 0; i < alphaCount && i < count; ++i) job->palette[i][3] = alphas[i];
}

bool ExpandPaletteRow(const PngReadJob& job, uint8_t* out) {
  for (uint8_t index : job.indices) {
    if (index >= job.paletteCount) return false;
    std::memcpy(out, job.palette[index], 4);
    out += 4;
  }
  return true;
}

// Reads the whole file into the job's image. The rows are added as they
// arrive, so a file that claims a large picture but holds little data fails
// before much is allocated. No object with a destructor lives in this frame.
bool ReadPng(png_structp png, png_infop info, PngReadJob* job) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &job->source, ReadFromSource);
  RefuseDamage(png);
  png_read_info(png, info);
  if (!IsAcceptedForm(png, info)) return false;
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (indexed)
    TakePalette(png, info, job);
  else
    ExpandToRgba(png, info);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const size_t stride = static_cast<size_t>(width) * 4;
  if (png_get_rowbytes(png, info) != (indexed ? width : stride)) return false;
  job->indices.resize(indexed ? width : 0);
  RgbaImage& image = job->image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    image.pixels.resize((static_cast<size_t>(y) + 1) * stride);
    uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * stride;
    if (!indexed) {
      png_read_row(png, row, nullptr);
      continue;
    }
    png_read_row(png, job->indices.data(), nullptr);
    if (!ExpandPaletteRow(*job, row)) return false;
  }
  // With the info structure, chunks after the image data are checked too (an
  // unknown critical chunk there is refused).
  png_read_end(png, info);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, RgbaImage* out) {
  if (data == nullptr || out == nullptr) return false;
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  CPngReadGuard guard;
  if (guard.Png() == nullptr || guard.Info() == nullptr) return false;
  PngReadJob job;
  job.source = PngSource{data, size, 0};
  if (!ReadPng(guard.Png(), guard.Info(), &job)) return false;
  *out = std::move(job.image);
  return true;
}

bool LoadBitmapResource(uint32_t id, RgbaImage* out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("BITMAP", id, &data, &size)) return false;
  return DecodePng(data, size, out);
}
