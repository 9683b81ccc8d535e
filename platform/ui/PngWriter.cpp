#include "platform/ui/PngWriter.h"

#include <png.h>

namespace {

void AppendToBuffer(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp /*png*/) {}

// libpng would print its messages; a failed encode is only a false here.
void JumpOnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Destroys the write structures however the encode ended.
class CPngWriteGuard {
 public:
  CPngWriteGuard() {
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (m_png != nullptr) m_info = png_create_info_struct(m_png);
  }
  ~CPngWriteGuard() {
    if (m_png != nullptr) png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr);
  }
  CPngWriteGuard(const CPngWriteGuard&) = delete;
  CPngWriteGuard& operator=(const CPngWriteGuard&) = delete;
  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

// What one encode reads and writes, owned by EncodePng's frame so that a
// libpng error that jumps back into WritePng skips no destructor.
struct PngWriteJob {
  const CSurface* surface = nullptr;
  std::vector<uint8_t>* out = nullptr;
  std::vector<uint8_t> row;
};

// Each pixel's bytes in file order (R, G, B, A), taken from the pixel value so
// that the file does not depend on the byte order of memory.
void PackRow(const CSurface& surface, int y, std::vector<uint8_t>* row) {
  for (int x = 0; x < surface.Width(); ++x) {
    const uint32_t p = surface.RawPixel(x, y);
    uint8_t* at = row->data() + static_cast<size_t>(x) * 4;
    at[0] = static_cast<uint8_t>(p);
    at[1] = static_cast<uint8_t>(p >> 8);
    at[2] = static_cast<uint8_t>(p >> 16);
    at[3] = static_cast<uint8_t>(p >> 24);
  }
}

bool WritePng(png_structp png, png_infop info, PngWriteJob* job) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const CSurface& surface = *job->surface;
  png_set_write_fn(png, job->out, AppendToBuffer, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.Width()), static_cast<png_uint_32>(surface.Height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are written often and read rarely: quick, unfiltered rows.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < surface.Height(); ++y) {
    PackRow(surface, y, &job->row);
    png_write_row(png, job->row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool EncodePng(const CSurface& surface, std::vector<uint8_t>& out) {
  out.clear();
  if (surface.IsEmpty()) return false;
  CPngWriteGuard guard;
  if (guard.Png() == nullptr || guard.Info() == nullptr) return false;
  PngWriteJob job;
  job.surface = &surface;
  job.out = &out;
  job.row.resize(static_cast<size_t>(surface.Width()) * 4);
  if (!WritePng(guard.Png(), guard.Info(), &job)) {
    out.clear();
    return false;
  }
  return true;
}
