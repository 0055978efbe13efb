#include "engine/codecs/PngDecode.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Bytes of output that one byte of a zlib stream can give at most.
constexpr uint64_t kMaxInflateRatio = 1032;

// Total length of the IDAT chunks, walking the chunk list without trusting it; 0 when a
// chunk runs past the bytes.
uint64_t LongueurIDAT(const unsigned char* bytes, int64_t size) {
  uint64_t total = 0;
  for (int64_t pos = 8; pos + 12 <= size;) {
    const uint32_t length = BigEndian32At(bytes + pos);
    if (length > static_cast<uint64_t>(size - pos - 12)) return 0;
    if (std::memcmp(bytes + pos + 4, "IDAT", 4) == 0) total += length;
    if (std::memcmp(bytes + pos + 4, "IEND", 4) == 0) break;
    pos += 12 + static_cast<int64_t>(length);
  }
  return total;
}

struct LecturePng {
  const unsigned char* bytes;
  size_t size, pos;
};

void LitMemoire(png_structp p, png_bytep out, png_size_t n) {
  auto* m = static_cast<LecturePng*>(png_get_io_ptr(p));
  if (n > m->size - m->pos) png_error(p, "read past the data");
  std::memcpy(out, m->bytes + m->pos, n);
  m->pos += n;
}

void Silence(png_structp, png_const_charp) {}

// The rows into the port: false on any error of the data. Every local is plain data,
// as the error path leaves by longjmp.
bool LitLignes(png_structp p, png_bytepp rows) {
  if (setjmp(png_jmpbuf(p))) return false;
  png_read_image(p, rows);
  png_read_end(p, nullptr);
  return true;
}

// Reads the header and sets the transforms to 8-bit BGRA samples: palettes, low depths
// and transparency expanded, grey made RGB, 16-bit samples scaled (not gamma-corrected:
// the samples are the image's, as for 8-bit files), interlaced passes merged.
bool LitEntete(png_structp p, png_infop info, LecturePng* m, uint32_t* width, uint32_t* height) {
  if (setjmp(png_jmpbuf(p))) return false;
  png_set_read_fn(p, m, LitMemoire);
  png_read_info(p, info);
  *width = png_get_image_width(p, info);
  *height = png_get_image_height(p, info);
  const int type = png_get_color_type(p, info);
  png_set_expand(p);
  png_set_scale_16(p);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(p);
  png_set_filler(p, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(p);
  png_set_interlace_handling(p);
  png_read_update_info(p, info);
  return png_get_rowbytes(p, info) == static_cast<size_t>(*width) * 4;
}
}  // namespace

PortRecord* DecodePNGToOffscreen(Handle png) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!png || !*png) return nullptr;
  const int32_t size = IxelGetHandleSize(png);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*png);
  if (size < 29 || memcmp(bytes, kSignature, 8) != 0) return nullptr;
  const uint64_t compresse = LongueurIDAT(bytes, size);
  if (compresse == 0) return nullptr;

  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Silence, Silence);
  if (p == nullptr) return nullptr;
  png_infop info = png_create_info_struct(p);
  if (info == nullptr) {
    png_destroy_read_struct(&p, nullptr, nullptr);
    return nullptr;
  }
  LecturePng m{bytes, static_cast<size_t>(size), 0};
  uint32_t width = 0, height = 0;
  PortRecord* port = nullptr;
  if (LitEntete(p, info, &m, &width, &height)) {
    // Rows that the compressed data cannot hold are not allocated (libpng has read and
    // checked the header).
    const int profondeur = bytes[24], type = bytes[25];
    const int canaux = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    const uint64_t ligne = (static_cast<uint64_t>(width) * canaux * profondeur + 7) / 8 + 1;
    const uint64_t brut = ligne * height;  // interlaced images hold a little more
    if (OutsideOffscreenSizeAllowed(width, height) && brut <= kMaxInflateRatio * compresse)
      port = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
    if (port != nullptr) {
      port->alphaPlane = kAlphaInPixels;
      auto* base = reinterpret_cast<png_bytep>(GetPortPixels(port));
      std::vector<png_bytep> rows(height);
      for (uint32_t y = 0; y < height; ++y) rows[y] = base + static_cast<size_t>(y) * static_cast<size_t>(port->rowBytes);
      if (!LitLignes(p, rows.data())) {
        DisposePort(port);
        port = nullptr;
      }
    }
  }
  png_destroy_read_struct(&p, &info, nullptr);
  return port;
}
