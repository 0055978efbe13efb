#include "formats/export/PngDecode.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Bytes of output that one byte of a zlib stream can give at most.
constexpr uint64_t kMaxInflateRatio = 1032;

int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p,
      pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters in place; false on an unknown filter.
bool Unfilter(unsigned char* data, uint32_t width, uint32_t height, int bpp) {
  size_t stride = static_cast<size_t>(width) * bpp;
  unsigned char* prev = nullptr;
  for (uint32_t y = 0; y < height; ++y) {
    unsigned char* row = data + y * (stride + 1);
    int filter = row[0];
    unsigned char* px = row + 1;
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= static_cast<size_t>(bpp) ? px[i - bpp] : 0;
      int b = prev ? prev[i] : 0;
      int c = prev && i >= static_cast<size_t>(bpp) ? prev[i - bpp] : 0;
      int add;
      switch (filter) {
        case 0: add = 0; break;
        case 1: add = a; break;
        case 2: add = b; break;
        case 3: add = (a + b) / 2; break;
        case 4: add = Paeth(a, b, c); break;
        default: return false;
      }
      px[i] = static_cast<unsigned char>(px[i] + add);
    }
    prev = px;
  }
  return true;
}
}  // namespace

PortRecord* DecodePNGToOffscreen(Handle png) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!png || !*png) return nullptr;
  const int32_t size = IxelGetHandleSize(png);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*png);
  if (size < 8 || memcmp(bytes, kSignature, 8) != 0) return nullptr;

  uint32_t width = 0, height = 0;
  int colorType = -1;
  std::vector<unsigned char> idat, palette, trns;
  bool ended = false;
  for (int64_t pos = 8; pos + 12 <= size && !ended;) {
    uint32_t length = BigEndian32At(bytes + pos);
    if (length > static_cast<uint32_t>(size - pos - 12)) return nullptr;
    const unsigned char* type = bytes + pos + 4;
    const unsigned char* data = bytes + pos + 8;
    if (!memcmp(type, "IHDR", 4)) {
      if (length < 13) return nullptr;
      width = BigEndian32At(data);
      height = BigEndian32At(data + 4);
      // 8 bits per sample, standard compression and filters, no interlace.
      if (data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return nullptr;
      colorType = data[9];
    } else if (!memcmp(type, "PLTE", 4)) {
      palette.assign(data, data + length);
    } else if (!memcmp(type, "tRNS", 4)) {
      trns.assign(data, data + length);
    } else if (!memcmp(type, "IDAT", 4)) {
      idat.insert(idat.end(), data, data + length);
    } else if (!memcmp(type, "IEND", 4)) {
      ended = true;
    }
    pos += 12 + static_cast<int64_t>(length);
  }
  int channels;
  switch (colorType) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return nullptr;
  }
  if (!OutsideOffscreenSizeAllowed(width, height) || idat.empty()) return nullptr;
  if (colorType == 3 && (palette.empty() || palette.size() % 3)) return nullptr;

  size_t rowBytes = static_cast<size_t>(width) * channels + 1;
  // Rows that the compressed data cannot hold are not allocated.
  if (static_cast<uint64_t>(rowBytes) * height > kMaxInflateRatio * static_cast<uint64_t>(idat.size()))
    return nullptr;
  std::vector<unsigned char> raw(rowBytes * height);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return nullptr;
  z.next_in = idat.data();
  z.avail_in = static_cast<uInt>(idat.size());
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  int rc = inflate(&z, Z_FINISH);
  bool complete = rc == Z_STREAM_END && z.avail_out == 0;
  inflateEnd(&z);
  if (!complete || !Unfilter(raw.data(), width, height, channels)) return nullptr;

  PortRecord* port =
      NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
  if (!port) return nullptr;
  port->alphaPlane = kAlphaInPixels;
  auto* pixels = reinterpret_cast<unsigned char*>(GetPortPixels(port));
  size_t paletteCount = palette.size() / 3;
  for (uint32_t y = 0; y < height; ++y) {
    const unsigned char* src = raw.data() + y * rowBytes + 1;
    unsigned char* dst = pixels + static_cast<size_t>(y) * port->rowBytes;
    for (uint32_t x = 0; x < width; ++x, src += channels, dst += 4) {
      unsigned char r, g, b, a = 255;
      switch (colorType) {
        case 0: r = g = b = src[0]; break;
        case 2: r = src[0], g = src[1], b = src[2]; break;
        case 3: {
          size_t i = src[0] < paletteCount ? src[0] : 0;
          r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
          if (src[0] < trns.size()) a = trns[src[0]];
          break;
        }
        case 4: r = g = b = src[0], a = src[1]; break;
        default: r = src[0], g = src[1], b = src[2], a = src[3]; break;
      }
      dst[0] = b, dst[1] = g, dst[2] = r, dst[3] = a;
    }
  }
  return port;
}
