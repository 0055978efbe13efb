// Pixel images of picture bits opcodes: PackBits rows, colour planes and 16-bit
// pixels into a 32-bit offscreen with alpha, coloured the QuickDraw way.
#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/PictPlayerInternal.h"

namespace {
// Largest unpacked image, in bytes, taken from a picture.
constexpr int64_t kMaxImageBytes = kMaxOutsideOffscreenPixels * 4;

// Components outside 0 to 1 are clamped and fractions dropped: 0.5 gives 127.
uint8_t Byte255(float component) {
  float v = component * 255.0f;
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

struct Colours {
  uint8_t fore[3], back[3];  // red, green, blue
};

// Takes red first but stores blue, green, red, alpha, the byte order of the 32-bit offscreen.
void Put(uint8_t* px, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  px[0] = b;
  px[1] = g;
  px[2] = r;
  px[3] = a;
}
}  // namespace

// bitsOpcode says that the data may be a one-bit bitmap, and that a pixel map is followed by a
// colour table. Other opcodes have a pixel map and no table. For a bitmap, the fields its branch
// does not set keep what the caller had in them.
bool ReadPictPixMap(PictCursor& c, bool bitsOpcode, PictPixMap* pm) {
  int32_t rb = static_cast<uint16_t>(c.I16());
  pm->pixMap = (rb & 0x8000) != 0 || !bitsOpcode;
  // The top bit is a flag and not part of the size: 0x8190 is a pixel map of 400 bytes per row.
  pm->rowBytes = rb & 0x7FFF;
  pm->bounds.top = c.I16();
  pm->bounds.left = c.I16();
  pm->bounds.bottom = c.I16();
  pm->bounds.right = c.I16();
  // -1 stands for no table, since the entry count is ctSize + 1.
  pm->ctSize = -1;
  if (!pm->pixMap) {
    pm->pixelSize = 1;
    pm->cmpCount = 1;
    pm->cmpSize = 1;
    pm->packType = 0;
    pm->hRes = pm->vRes = 72 << 16;
    return c.ok;
  }
  pm->version = c.I16();
  pm->packType = c.I16();
  pm->packSize = c.I32();
  pm->hRes = c.I32();
  pm->vRes = c.I32();
  pm->pixelType = c.I16();
  pm->pixelSize = c.I16();
  pm->cmpCount = c.I16();
  pm->cmpSize = c.I16();
  pm->planeBytes = c.I32();
  pm->table = c.I32();
  pm->reserved = c.I32();
  if (bitsOpcode && c.ok) {
    c.I32();
    c.I16();
    pm->ctSize = c.I16();
    int32_t entries = pm->ctSize + 1;
    // Each entry takes 8 bytes of the picture, so the picture bounds the count.
    if (entries > 0 && c.Need(static_cast<size_t>(entries) * 8)) {
      pm->colors.resize(static_cast<size_t>(entries));
      for (auto& e : pm->colors) {
        e.value = static_cast<uint16_t>(c.I16());
        e.red = static_cast<uint16_t>(c.I16());
        e.green = static_cast<uint16_t>(c.I16());
        e.blue = static_cast<uint16_t>(c.I16());
      }
    }
  }
  return c.ok;
}

// out must hold rowBytes * rows bytes. Runs repeat whole units, so 16-bit pixels need a unit of 2.
// A row that unpacks short still succeeds, and its tail keeps what out held before;
// UnpackPictPixels passes a zeroed buffer.
bool UnpackBitsRows(PictCursor& c, int32_t rowBytes, int32_t rows, int32_t unitBytes, uint8_t* out) {
  if (rowBytes < 8) {
    const uint8_t* raw = c.Take(static_cast<size_t>(rowBytes) * static_cast<size_t>(rows));
    if (raw == nullptr) return false;
    std::memcpy(out, raw, static_cast<size_t>(rowBytes) * static_cast<size_t>(rows));
    return true;
  }
  for (int32_t y = 0; y < rows; ++y) {
    int32_t packed = rowBytes > 250 ? static_cast<uint16_t>(c.BE16()) : c.U8();
    // A cursor confined to this row keeps a bad run from reading into the next one.
    PictCursor row = c.Sub(static_cast<size_t>(packed));
    if (!c.ok) return false;
    uint8_t* dst = out + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
    int32_t x = 0;
    // Output past the row's width is dropped here, so no run can write outside its row.
    auto emit = [&](const uint8_t* unit) {
      for (int32_t k = 0; k < unitBytes && x < rowBytes; ++k) dst[x++] = unit[k];
    };
    while (row.n - row.pos >= 2) {
      auto f = static_cast<int8_t>(row.U8());
      // A negative flag repeats one unit 1 - f times, so -2 gives three copies. Otherwise f + 1
      // literal units follow, so 2 also gives three.
      if (f < 0) {
        const uint8_t* unit = row.Take(static_cast<size_t>(unitBytes));
        if (unit == nullptr) break;
        for (int32_t k = 0; k < 1 - f; ++k) emit(unit);
      } else {
        for (int32_t k = 0; k <= f; ++k) {
          const uint8_t* unit = row.Take(static_cast<size_t>(unitBytes));
          if (unit == nullptr) break;
          emit(unit);
        }
      }
    }
  }
  return true;
}

// The caller owns the returned port, which has the size of src. After a null, c.ok tells more:
// false means the place in the picture is lost, while a refusal after the rows were unpacked
// leaves c past them, so that playing can go on.
PortRecord* UnpackPictPixels(PictCursor& c, const PictPixMap& pm, const Rect& src, int16_t mode,
                             const PictPlayState& state) {
  const int64_t width = static_cast<int64_t>(pm.bounds.right) - pm.bounds.left;
  const int64_t height = static_cast<int64_t>(pm.bounds.bottom) - pm.bounds.top;
  const int64_t rb = pm.rowBytes;
  // The size is computed in 64 bits and limited before any memory is taken for it.
  if (width <= 0 || height <= 0 || rb <= 0 || rb * height > kMaxImageBytes || width > 32767) {
    c.ok = false;  // the data cannot be stepped over without its size
    return nullptr;
  }
  // The data must be able to hold the rows (raw rows whole, packed rows their length
  // at least) before the image is allocated.
  const auto remaining = static_cast<int64_t>(c.n - c.pos);
  bool raw = rb < 8 || pm.packType == 1;
  if ((raw && rb * height > remaining) || (!raw && height > remaining)) {
    c.ok = false;
    return nullptr;
  }
  std::vector<uint8_t> rows(static_cast<size_t>(rb * height), 0);
  int32_t unit = pm.packType == 3 ? 2 : 1;
  if (pm.packType == 1 && rb >= 8) {
    const uint8_t* raw = c.Take(static_cast<size_t>(rb * height));
    if (raw == nullptr) return nullptr;
    std::memcpy(rows.data(), raw, rows.size());
  } else if (!UnpackBitsRows(c, static_cast<int32_t>(rb), static_cast<int32_t>(height), unit, rows.data())) {
    return nullptr;
  }

  // The image as pixels of `stride` bytes per row: indexed, or 3 or 4 bytes per pixel.
  int32_t pixelSize = pm.pixelSize;
  int64_t stride = rb;
  std::vector<uint8_t> merged;
  Colours col{};
  for (int i = 0; i < 3; ++i) {
    col.fore[i] = Byte255(state.foreColor[i]);
    col.back[i] = Byte255(state.backColor[i]);
  }
  if (pm.packType == 4 && pm.cmpCount > 1) {
    // Planes are red, green, blue, with alpha first when there are four: no other count.
    if (pm.cmpCount != 3 && pm.cmpCount != 4) return nullptr;
    // Merged pixels hold alpha (when there is one), blue, green, red, the order the final loop
    // reads.
    int32_t out = pm.cmpCount == 4 || pixelSize == 32 ? 4 : 3;
    if (rb < width * pm.cmpCount) return nullptr;  // the planes do not fit the rows
    merged.assign(static_cast<size_t>(width * out * height), 0);
    for (int64_t y = 0; y < height; ++y) {
      const uint8_t* r = rows.data() + y * rb;
      uint8_t* m = merged.data() + y * width * out;
      for (int64_t x = 0; x < width; ++x, m += out) {
        if (pm.cmpCount == 4) {
          m[0] = r[x];
          m[1] = r[3 * width + x];
          m[2] = r[2 * width + x];
          m[3] = r[width + x];
        } else {
          uint8_t red = r[x], green = r[width + x], blue = r[2 * width + x];
          uint8_t* q = m;
          if (out == 4) {
            // Three planes carry no alpha, so it is made here: in mode 1 a pixel of exactly the
            // background colour becomes transparent.
            bool keyed = mode == 1 && red == col.back[0] && green == col.back[1] && blue == col.back[2];
            *q++ = keyed ? 0 : 255;
          }
          q[0] = blue;
          q[1] = green;
          q[2] = red;
        }
      }
    }
    // From here on stride and pixelSize describe the merged pixels and no longer the picture's own
    // rows.
    stride = width * out;
    pixelSize = out * 8;
  } else if (pm.packType == 3) {
    if (rb < width * 2) return nullptr;
    merged.assign(static_cast<size_t>(width * 4 * height), 0);
    for (int64_t y = 0; y < height; ++y) {
      const uint8_t* r = rows.data() + y * rb;
      uint8_t* m = merged.data() + y * width * 4;
      for (int64_t x = 0; x < width; ++x) {
        auto v = static_cast<uint16_t>((r[2 * x] << 8) | r[2 * x + 1]);
        // Repeating the top three bits at the bottom spreads 0 to 31 over the full range: 31 gives
        // 255 and 16 gives 132.
        auto expand = [](int c5) { return static_cast<uint8_t>((c5 << 3) | (c5 >> 2)); };
        m[4 * x] = 255;
        m[4 * x + 1] = expand(v & 31);
        m[4 * x + 2] = expand((v >> 5) & 31);
        m[4 * x + 3] = expand((v >> 10) & 31);
      }
    }
    stride = width * 4;
    pixelSize = 32;
  }
  if (!merged.empty()) rows.swap(merged);

  int64_t w = static_cast<int64_t>(src.right) - src.left, h = static_cast<int64_t>(src.bottom) - src.top;
  // Tested before the casts to int16_t, which would cut a larger size.
  if (!OutsideOffscreenSizeAllowed(w, h)) return nullptr;
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1);
  if (port == nullptr) return nullptr;
  port->alphaPlane = kAlphaInPixels;
  int32_t outRowBytes = 0;
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &outRowBytes));
  if (base == nullptr) {
    DisposePort(port);
    return nullptr;
  }
  // A one-bit image without a table counts as two colours, so its set bits take the foreground.
  const int32_t colours = pm.pixelSize == 1 && pm.colors.empty() ? 2 : pm.ctSize + 1;
  int32_t bytesPerPixel = pixelSize >= 32 ? 4 : 3;
  // The source rect within the map's bounds: its first pixel is the image's (dx, dy).
  const int64_t dx = static_cast<int64_t>(src.left) - pm.bounds.left, dy = static_cast<int64_t>(src.top) - pm.bounds.top;
  for (int64_t oy = 0; oy < h; ++oy) {
    uint8_t* out = base + oy * outRowBytes;
    for (int64_t ox = 0; ox < w; ++ox, out += 4) {
      const int64_t x = ox + dx, y = oy + dy;
      // Pixels beyond the stored image stay transparent.
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      const uint8_t* row = rows.data() + y * stride;
      if (pixelSize < 24) {
        int32_t depth = pixelSize == 1 || pixelSize == 2 || pixelSize == 4 ? pixelSize : 8;
        int64_t bit = x * depth;
        if (bit / 8 >= stride) continue;
        // The leftmost pixel is in the high bits. At depth 4, x = 3 starts at bit 12: byte 1,
        // shift 8 - 4 - 4 = 0, the low half.
        int32_t index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
        // Index 0 and the last index take the play state's background and foreground, not the
        // table's colours. With 256 entries, 1 to 254 are looked up and 255 is foreground. Mode 1
        // makes the background transparent.
        if (index == 0) {
          Put(out, col.back[0], col.back[1], col.back[2], mode == 1 ? 0 : 255);
        } else if (index >= colours - 1) {
          Put(out, col.fore[0], col.fore[1], col.fore[2], 255);
        } else if (static_cast<size_t>(index) < pm.colors.size()) {
          const PictColorEntry& e = pm.colors[static_cast<size_t>(index)];
          Put(out, static_cast<uint8_t>(e.red >> 8), static_cast<uint8_t>(e.green >> 8),
              static_cast<uint8_t>(e.blue >> 8), 255);
        }
        continue;
      }
      if ((x + 1) * bytesPerPixel > stride) continue;
      const uint8_t* px = row + x * bytesPerPixel;
      uint8_t alpha = 255;
      // Stepping past alpha lets both pixel sizes read blue, green and red from px[0] on.
      if (bytesPerPixel == 4) alpha = *px++;
      uint8_t blue = px[0], green = px[1], red = px[2];
      // Pure black and pure white become the foreground and background colours; a near match such
      // as 1, 0, 0 keeps its own. White gets alpha 0 in mode 1, while black keeps its stored
      // alpha.
      if (red == 0 && green == 0 && blue == 0) {
        Put(out, col.fore[0], col.fore[1], col.fore[2], alpha);
      } else if (red == 255 && green == 255 && blue == 255) {
        Put(out, col.back[0], col.back[1], col.back[2], mode == 1 ? 0 : alpha);
      } else {
        Put(out, red, green, blue, alpha);
      }
    }
  }
  return port;
}
