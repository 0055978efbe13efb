#include "toolkit/themes/IxelThemePng.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

bool Inflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  bool ok = (rc == Z_STREAM_END || rc == Z_BUF_ERROR || rc == Z_OK) && z.avail_out == 0;
  inflateEnd(&z);
  return ok;
}

}  // namespace

bool DecodeThemeImage(const uint8_t* bytes, int32_t size, ThemeImage* out) {
  *out = {nullptr, 0, 0};
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!bytes || size < 8 || memcmp(bytes, kSignature, 8) != 0) return false;
  uint32_t width = 0, height = 0;
  int depth = 0, type = -1, interlace = 0;
  uint8_t palette[256][3] = {};
  uint32_t paletteCount = 0;
  std::vector<uint8_t> data;
  int64_t at = 8;
  bool ended = false;
  while (at + 12 <= size && !ended) {
    uint32_t length = Be32(bytes + at);
    const uint8_t* tag = bytes + at + 4;
    const uint8_t* body = bytes + at + 8;
    if (static_cast<int64_t>(length) > size - at - 12) return false;
    if (memcmp(tag, "IHDR", 4) == 0 && length >= 13) {
      width = Be32(body);
      height = Be32(body + 4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (memcmp(tag, "PLTE", 4) == 0) {
      paletteCount = length / 3 > 256 ? 256 : length / 3;
      memcpy(palette, body, paletteCount * 3);
    } else if (memcmp(tag, "IDAT", 4) == 0) {
      data.insert(data.end(), body, body + length);
    } else if (memcmp(tag, "IEND", 4) == 0) {
      ended = true;
    }
    at += 12 + length;
  }
  if (width < 1 || height < 1 || width > kThemeImageMaxSide || height > kThemeImageMaxSide) return false;
  if (depth != 8 || interlace != 0) return false;
  int channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : type == 6 ? 4 : 0;
  if (channels == 0 || (type == 3 && paletteCount == 0)) return false;
  size_t stride = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> raw((stride + 1) * height);
  if (!Inflate(data, raw)) return false;

  std::vector<uint8_t> prev(stride, 0), line(stride);
  uint8_t* pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * height * 4));
  if (!pixels) return false;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = raw.data() + y * (stride + 1);
    int filter = src[0];
    if (filter > 4) {
      free(pixels);
      return false;
    }
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= static_cast<size_t>(channels) ? line[i - channels] : 0;
      int b = prev[i];
      int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int v = src[1 + i];
      switch (filter) {
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: break;
      }
      line[i] = static_cast<uint8_t>(v);
    }
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* s = line.data() + x * channels;
      uint8_t* d = pixels + (static_cast<size_t>(y) * width + x) * 4;
      uint8_t r, g, b, alpha = 255;
      if (type == 3) {
        const uint8_t* e = s[0] < paletteCount ? palette[s[0]] : palette[0];
        r = e[0], g = e[1], b = e[2];
      } else if (channels <= 2) {
        r = g = b = s[0];
        if (channels == 2) alpha = s[1];
      } else {
        r = s[0], g = s[1], b = s[2];
        if (channels == 4) alpha = s[3];
      }
      d[0] = b, d[1] = g, d[2] = r, d[3] = alpha;
    }
    prev.swap(line);
  }
  *out = {pixels, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return true;
}

void FreeThemeImage(ThemeImage* image) {
  free(image->pixels);
  *image = {nullptr, 0, 0};
}
