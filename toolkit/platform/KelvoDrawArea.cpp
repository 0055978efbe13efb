/*
 * Allocates, frees and copies rectangular pixel buffers. Both constructors go through NewArea,
 * which has DrawAreaBufferSize accept the dimensions before it allocates. KelvoCopyDrawArea clips
 * in logical units, turns the result into device pixels and hands it to one of three loops: same
 * scale, exact doubling or nearest pixel. The loops rely on that clipping, so width and height
 * times scale must stay within the allocated pixels.
 */
#include "toolkit/platform/KelvoDrawArea.h"

#include <cstring>

#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// d kept with weight opacity / 1000, s with the rest.
uint8_t Blend(uint8_t d, uint8_t s, int32_t opacity) {
  // With d 200, s 100 and opacity 250 this is (50000 + 75000) / 1000 = 125. An opacity above 1000
  // makes the weight of s negative, which is why the result is clamped.
  return ClampByte((d * opacity + s * (1000 - opacity)) / 1000);
}

void SelectorPalette(int16_t selector, uint8_t* palette) {
  // Writes 768 bytes, so palette must have room for 256 entries of three.
  for (int32_t i = 0; i < 256; ++i) {
    uint8_t* e = palette + i * 3;
    if (selector == 255) {
      e[0] = e[1] = e[2] = static_cast<uint8_t>(255 - i);
    } else if (selector == 254) {
      e[0] = e[1] = e[2] = static_cast<uint8_t>(i);
    } else {
      RGBColor c;
      GetColorByIndex(static_cast<int16_t>(i), &c);
      e[0] = static_cast<uint8_t>(c.red >> 8);
      e[1] = static_cast<uint8_t>(c.green >> 8);
      e[2] = static_cast<uint8_t>(c.blue >> 8);
    }
  }
}

KelvoDrawArea* NewArea(int64_t deviceWidth, int64_t deviceHeight, int32_t bytesPerPixel,
                       int32_t scale, uint8_t fill) {
  int32_t rowBytes = 0;
  size_t bytes = 0;
  if (!DrawAreaBufferSize(deviceWidth, deviceHeight, bytesPerPixel, &rowBytes, &bytes))
    return nullptr;
  auto* area = reinterpret_cast<KelvoDrawArea*>(IxelNewPtrClear(sizeof(KelvoDrawArea), FourCC("kelv")));
  if (!area) return nullptr;
  // The narrowing cast loses nothing because DrawAreaBufferSize refuses more than INT32_MAX bytes.
  // The record was cleared on allocation, so its palette stays null until a constructor sets one.
  area->pixels = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(bytes), FourCC("kelv")));
  if (!area->pixels) {
    IxelDisposePtr(reinterpret_cast<Ptr>(area));
    return nullptr;
  }
  std::memset(area->pixels, fill, bytes);
  if (scale < 1) scale = 1;
  // The division rounds down: 101 device pixels at scale 2 give width 50, so copies reach 100 of
  // them, while rowBytes still spans all 101.
  area->width = static_cast<int32_t>(deviceWidth / scale);
  area->height = static_cast<int32_t>(deviceHeight / scale);
  area->bytesPerPixel = bytesPerPixel;
  area->rowBytes = rowBytes;
  area->ownsPixels = 1;
  area->scale = scale;
  return area;
}

void CopySameScale(const KelvoDrawArea* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   KelvoDrawArea* dst, int32_t dx, int32_t dy, int32_t opacity) {
  const int32_t sb = src->bytesPerPixel, db = dst->bytesPerPixel;
  for (int32_t r = 0; r < h; ++r) {
    const uint8_t* s = src->pixels + static_cast<int64_t>(sy + r) * src->rowBytes + static_cast<int64_t>(sx) * sb;
    uint8_t* d = dst->pixels + static_cast<int64_t>(dy + r) * dst->rowBytes + static_cast<int64_t>(dx) * db;
    // Palette indexes and 2-byte pixels are copied raw whatever the opacity; a weighted mean of
    // two indexes would name an unrelated colour.
    if ((sb == 1 || sb == 2) && db == sb) {
      std::memmove(d, s, static_cast<size_t>(w) * sb);
    } else if (sb >= 3 && db >= 3) {
      if (sb == db && opacity == 0) {
        std::memmove(d, s, static_cast<size_t>(w) * sb);
        continue;
      }
      // Only the three colour bytes are blended. A fourth byte in the destination keeps its value,
      // unlike in the whole-pixel copy above.
      for (int32_t x = 0; x < w; ++x, s += sb, d += db)
        for (int k = 0; k < 3; ++k) d[k] = Blend(d[k], s[k], opacity);
    } else if (sb == 1 && db >= 3) {
      for (int32_t x = 0; x < w; ++x, d += db) {
        int32_t i = s[x];
        // An index at or past paletteCount, or an area without a palette, gives black. The palette
        // holds red first and the pixels blue first, hence the reversed order below.
        const uint8_t* e = i < src->paletteCount && src->palette ? src->palette + i * 3 : nullptr;
        d[0] = e ? e[2] : 0;
        d[1] = e ? e[1] : 0;
        d[2] = e ? e[0] : 0;
      }
    } else {
      IxelErreur("KelvoCopyDrawArea 24->8 non traite");
    }
  }
}

// w and h are destination device pixels and even, being logical sizes times 2. The source has
// scale 1, so a row of w = 6 reads 3 source pixels and writes each twice, and rows r = 0 and 1
// both read source row sy.
void CopyDoubled(const KelvoDrawArea* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                 KelvoDrawArea* dst, int32_t dx, int32_t dy, int32_t opacity) {
  const float k = static_cast<float>(opacity * 0.001);
  for (int32_t r = 0; r < h; ++r) {
    const uint8_t* s = src->pixels + static_cast<int64_t>(sy + r / 2) * src->rowBytes + static_cast<int64_t>(sx) * 4;
    uint8_t* d = dst->pixels + static_cast<int64_t>(dy + r) * dst->rowBytes + static_cast<int64_t>(dx) * 4;
    for (int32_t x = 0; x < w / 2; ++x, s += 4) {
      for (int twice = 0; twice < 2; ++twice, d += 4) {
        if (opacity == 0) {
          std::memcpy(d, s, 4);
        } else {
          // All four bytes are blended here, the fourth included.
          for (int b = 0; b < 4; ++b)
            d[b] = ClampByte(static_cast<int32_t>(s[b] * (1.0f - k) + d[b] * k));
        }
      }
    }
  }
}

void CopyNearest(const KelvoDrawArea* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                 KelvoDrawArea* dst, int32_t dx, int32_t dy, int32_t opacity) {
  const int32_t bpp = src->bytesPerPixel;
  // Source device pixels per destination device pixel. From scale 2 to scale 1 it is 2, so x = 3
  // reads the source pixel at sx + 6.
  const float ratio = static_cast<float>(src->scale) / static_cast<float>(dst->scale);
  const int64_t srcRight = static_cast<int64_t>(src->width) * src->scale - 1;
  const int64_t srcBottom = static_cast<int64_t>(src->height) * src->scale - 1;
  for (int32_t y = 0; y < h; ++y) {
    // The product is computed in float, so the position is held to the last source row, and px
    // likewise to the last column, to keep rounding from reading past the pixels.
    int64_t py = sy + static_cast<int64_t>(static_cast<float>(y) * ratio);
    if (py > srcBottom) py = srcBottom;
    const uint8_t* srow = src->pixels + py * src->rowBytes;
    uint8_t* d = dst->pixels + static_cast<int64_t>(dy + y) * dst->rowBytes + static_cast<int64_t>(dx) * bpp;
    for (int32_t x = 0; x < w; ++x, d += bpp) {
      int64_t px = sx + static_cast<int64_t>(static_cast<float>(x) * ratio);
      if (px > srcRight) px = srcRight;
      const uint8_t* s = srow + px * bpp;
      for (int32_t b = 0; b < bpp; ++b) d[b] = Blend(d[b], s[b], opacity);
    }
  }
}

}  // namespace

bool DrawAreaBufferSize(int64_t deviceWidth, int64_t deviceHeight, int32_t bytesPerPixel,
                        int32_t* outRowBytes, size_t* outBytes) {
  if (deviceWidth < 0 || deviceHeight < 0 || bytesPerPixel < 1 || bytesPerPixel > 4) return false;
  if (deviceWidth > kMaxDrawAreaDeviceSide || deviceHeight > kMaxDrawAreaDeviceSide) return false;
  size_t rowBytes = static_cast<size_t>(deviceWidth) * static_cast<size_t>(bytesPerPixel);
  size_t bytes = rowBytes * static_cast<size_t>(deviceHeight);
  // The side limit alone is not enough: 32767 x 32767 pixels of 4 bytes pass it but need about
  // 4.29 billion bytes, twice what an int32_t size can express.
  if (bytes > static_cast<size_t>(INT32_MAX)) return false;
  if (outRowBytes) *outRowBytes = static_cast<int32_t>(rowBytes);
  // An empty area still asks for one byte, so its pixel pointer is as valid as that of any other
  // area.
  if (outBytes) *outBytes = bytes > 0 ? bytes : 1;
  return true;
}

KelvoDrawArea* KelvoNewDrawArea(int32_t width, int32_t height, int32_t depth, int32_t scale,
                                int32_t paletteCount, Handle colourTable) {
  // A depth below 8 gives 0 bytes per pixel, which DrawAreaBufferSize refuses, so the result is
  // null.
  int32_t bpp = depth / 8;
  // Sizes are device pixels here. The record keeps them in logical units (divided by the
  // scale), as every copy reads them: device sizes there would let a scaled copy run past the pixels.
  KelvoDrawArea* area = NewArea(width, height, bpp, scale, 0);
  if (!area) return nullptr;
  if (paletteCount > 0) {
    // The cap also keeps paletteCount * 3 from overflowing.
    if (paletteCount > 65536) paletteCount = 65536;
    area->palette = reinterpret_cast<uint8_t*>(IxelNewPtrClear(paletteCount * 3, FourCC("wof1")));
    if (!area->palette) {
      KelvoDisposeDrawArea(area);
      return nullptr;
    }
    area->paletteCount = paletteCount;
    int32_t available = 0;
    // Without a table available stays 0, and the cleared palette remains entirely black.
    if (colourTable && *colourTable)
      available = IxelGetHandleSize(colourTable) / static_cast<int32_t>(sizeof(RGBColor));
    for (int32_t i = 0; i < paletteCount && i < available; ++i) {
      RGBColor c;
      std::memcpy(&c, *colourTable + i * sizeof(RGBColor), sizeof c);
      area->palette[i * 3] = static_cast<uint8_t>(c.red >> 8);
      area->palette[i * 3 + 1] = static_cast<uint8_t>(c.green >> 8);
      area->palette[i * 3 + 2] = static_cast<uint8_t>(c.blue >> 8);
    }
  }
  return area;
}

KelvoDrawArea* KelvoNewScaledDrawArea(int16_t selector, int16_t width, int16_t height,
                                      int32_t scale, int16_t depth, Ptr* outPixels,
                                      int32_t* outRowBytes, uint8_t fill) {
  if (outPixels) *outPixels = nullptr;
  if (outRowBytes) *outRowBytes = 0;
  if (scale < 1) scale = 1;
  int32_t bpp = depth == 24 ? 4 : depth / 8;
  // The sides are widened before the multiplication, so a huge scale reaches the size check as its
  // true product instead of a wrapped one.
  KelvoDrawArea* area =
      NewArea(static_cast<int64_t>(width) * scale, static_cast<int64_t>(height) * scale, bpp, scale, fill);
  if (!area) return nullptr;
  area->width = width;
  area->height = height;
  if (bpp == 1) {
    area->palette = reinterpret_cast<uint8_t*>(IxelNewPtrClear(256 * 3, FourCC("wof2")));
    if (!area->palette) {
      KelvoDisposeDrawArea(area);
      return nullptr;
    }
    area->paletteCount = 256;
    SelectorPalette(selector, area->palette);
  }
  // The pointer handed out is borrowed: the area still owns the pixels, and it dangles after
  // KelvoDisposeDrawArea.
  if (outPixels) *outPixels = reinterpret_cast<Ptr>(area->pixels);
  if (outRowBytes) *outRowBytes = area->rowBytes;
  return area;
}

void KelvoDisposeDrawArea(KelvoDrawArea* area) {
  if (!area) return;
  // Pixels not owned are left to their holder. The record goes last because its fields are read
  // until then.
  if (area->pixels && area->ownsPixels) IxelDisposePtr(reinterpret_cast<Ptr>(area->pixels));
  if (area->palette) IxelDisposePtr(reinterpret_cast<Ptr>(area->palette));
  IxelDisposePtr(reinterpret_cast<Ptr>(area));
}

void KelvoCopyDrawArea(const KelvoDrawArea* src, int32_t srcLeft, int32_t srcTop, int32_t width,
                       int32_t height, KelvoDrawArea* dst, int32_t dstLeft, int32_t dstTop,
                       int32_t opacity) {
  if (!src || !dst || !src->pixels || !dst->pixels) return;
  opacity = static_cast<uint16_t>(opacity);
  // Clipping in logical units, wide so that no side overflows.
  int64_t sl = srcLeft, st = srcTop, w = width, h = height, dl = dstLeft, dt = dstTop;
  // The far edges are cut first. The near-edge steps below then move start and size by the same
  // amount, which leaves the far edges where they are. With srcLeft -10, width 50 and dstLeft 0,
  // the copy becomes 40 wide from source 0 to destination 10.
  if (sl + w > src->width) w = src->width - sl;
  if (st + h > src->height) h = src->height - st;
  if (w + dl > dst->width) w = dst->width - dl;
  if (h + dt > dst->height) h = dst->height - dt;
  if (sl < 0) { dl -= sl; w += sl; sl = 0; }
  if (st < 0) { dt -= st; h += st; st = 0; }
  if (dl < 0) { sl -= dl; w += dl; dl = 0; }
  if (dt < 0) { st -= dt; h += dt; dt = 0; }
  if (w < 1 || h < 1) return;
  const int32_t ss = src->scale > 0 ? src->scale : 1, ds = dst->scale > 0 ? dst->scale : 1;
  const int32_t sx = static_cast<int32_t>(sl * ss), sy = static_cast<int32_t>(st * ss);
  const int32_t dx = static_cast<int32_t>(dl * ds), dy = static_cast<int32_t>(dt * ds);
  const int32_t dw = static_cast<int32_t>(w * ds), dh = static_cast<int32_t>(h * ds);
  // Equal scales are tested first because only CopySameScale converts between depths. With
  // different scales, unequal depths are reported and the destination stays untouched.
  if (ss == ds) {
    CopySameScale(src, sx, sy, dw, dh, dst, dx, dy, opacity);
  } else if (src->bytesPerPixel != dst->bytesPerPixel) {
    IxelErreur("KelvoCopyDrawArea Scale de profondeur differente non traite");
  } else if (src->bytesPerPixel == 4 && ss == 1 && ds == 2) {
    CopyDoubled(src, sx, sy, dw, dh, dst, dx, dy, opacity);
  } else {
    CopyNearest(src, sx, sy, dw, dh, dst, dx, dy, opacity);
  }
}
