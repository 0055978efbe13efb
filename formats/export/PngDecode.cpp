#include "formats/export/PngDecode.h"

#include <png.h>

#include <cstring>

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
}  // namespace

PortRecord* DecodePNGToOffscreen(Handle png) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!png || !*png) return nullptr;
  const int32_t size = IxelGetHandleSize(png);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*png);
  if (size < 8 || memcmp(bytes, kSignature, 8) != 0) return nullptr;
  const uint64_t compresse = LongueurIDAT(bytes, size);
  if (compresse == 0) return nullptr;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, static_cast<size_t>(size))) return nullptr;
  const uint32_t width = image.width, height = image.height;
  // Rows that the compressed data cannot hold are not allocated (the header follows the
  // signature: libpng has read and checked it).
  const int profondeur = bytes[24], type = bytes[25];
  const int canaux = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
  const uint64_t ligne = (static_cast<uint64_t>(width) * canaux * profondeur + 7) / 8 + 1;
  const uint64_t brut = ligne * height;  // interlaced images hold a little more
  if (!OutsideOffscreenSizeAllowed(width, height) || brut > kMaxInflateRatio * compresse) {
    png_image_free(&image);
    return nullptr;
  }
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
  if (!port) {
    png_image_free(&image);
    return nullptr;
  }
  port->alphaPlane = kAlphaInPixels;
  // Any depth, colour type, interlacing and gamma come out as 8-bit sRGB samples in the
  // offscreen's order, alpha not premultiplied; CRC errors fail the read.
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_finish_read(&image, nullptr, GetPortPixels(port), static_cast<png_int_32>(port->rowBytes), nullptr)) {
    png_image_free(&image);
    DisposePort(port);
    return nullptr;
  }
  return port;
}
