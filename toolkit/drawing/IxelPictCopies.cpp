// Pixel copies made while a picture records: the image goes into the picture as a
// bits rect (0x90, one bit per pixel) or a direct bits rect (0x9A, four planes of
// alpha, red, green, blue), rows packed with PackBits.
#include <cstring>
#include <vector>

#include "toolkit/drawing/CopyBitsInternal.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPackBits.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
void PutLE16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLE32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

Rect Scaled(const Rect& r, int32_t s) {
  auto m = [s](int16_t v) {
    int32_t x = v * s;
    return static_cast<int16_t>(x < -32767 ? -32767 : x > 32767 ? 32767 : x);
  };
  return Rect{m(r.top), m(r.left), m(r.bottom), m(r.right)};
}

void RecordRectsAndMode(const Rect& src, const Rect& dst, int16_t mode) {
  uint8_t b[18];
  PutPictRect(b, &src);
  PutPictRect(b + 8, &dst);
  PutLE16(b + 16, mode);
  RecordPictOp(0, b, 18);
}

void RecordRows(const uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t rows) {
  int32_t length = 0;
  Ptr packed = PackPictRows(pixels, rowBytes, static_cast<uint16_t>(width), static_cast<int16_t>(rows), &length);
  if (packed == nullptr) return;
  RecordPictOp(0, packed, static_cast<uint32_t>(length));
  IxelDisposePtr(packed);
}

// One bit per pixel: the rows as they are stored.
void RecordBitsRect(const CopySource& s, const Rect& src, const Rect& dst, int16_t mode) {
  int32_t rows = s.boxHeight;
  if (s.rowBytes <= 0 || s.rowBytes > 0x7FFF || rows <= 0) return;  // row bytes live in 15 bits
  if (static_cast<int64_t>(s.rowBytes) * rows > s.byteLength) rows = static_cast<int32_t>(s.byteLength / s.rowBytes);
  Rect bounds = Scaled(s.bounds, s.scale);
  bounds.bottom = static_cast<int16_t>(bounds.top + rows);
  uint8_t head[10];
  PutLE16(head, s.rowBytes);
  PutPictRect(head + 2, &bounds);
  RecordPictOp(0x90, head, 10);
  RecordRectsAndMode(Scaled(src, s.scale), dst, mode);
  RecordRows(s.pixels, s.rowBytes, s.rowBytes, rows);
}

// The RGB of one source pixel of any depth other than 1.
void PixelRGB(const CopySource& s, int32_t x, int32_t y, uint8_t rgb[3], uint8_t* alpha) {
  const uint8_t* row = s.pixels + static_cast<int64_t>(y) * s.rowBytes;
  *alpha = 255;
  if (s.depth == 32 || s.depth == 24) {
    const uint8_t* p = row + 4 * x;
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
    if (s.port != nullptr && s.port->alphaPlane != nullptr) *alpha = p[3];
    return;
  }
  if (s.depth == 8 && s.table != nullptr) {
    RGBColor c{0, 0, 0};
    int32_t index = row[x];
    if (index <= (*s.table)->ctSize) c = (*s.table)->ctTable[index].rgb;
    rgb[0] = static_cast<uint8_t>(c.red >> 8);
    rgb[1] = static_cast<uint8_t>(c.green >> 8);
    rgb[2] = static_cast<uint8_t>(c.blue >> 8);
    return;
  }
  Rect clamp{0, 0, static_cast<int16_t>(s.boxHeight), static_cast<int16_t>(s.boxWidth)};
  FetchPixelRGB(s.pixels, s.rowBytes, s.depth, s.table, static_cast<int16_t>(x), static_cast<int16_t>(y), &clamp,
                &rgb[0], &rgb[1], &rgb[2]);
}

// Four planes per row: alpha, red, green, blue.
void RecordDirectBitsRect(const CopySource& s, const Rect& src, const Rect& dst, int16_t mode) {
  int32_t width = s.boxWidth, rows = s.boxHeight;
  // Row bytes (4 x width) live in 15 bits.
  if (width <= 0 || rows <= 0 || width > 0x7FFF / 4) return;
  Rect bounds = Scaled(s.bounds, s.scale);
  bounds.right = static_cast<int16_t>(bounds.left + width);
  bounds.bottom = static_cast<int16_t>(bounds.top + rows);
  int32_t hRes = 72 << 16, vRes = 72 << 16;
  uint8_t pm[50] = {0};
  PutLE32(pm, 0);
  PutLE16(pm + 4, 0x8000 | (width * 4));
  PutPictRect(pm + 6, &bounds);
  PutLE16(pm + 14, 0);   // version
  PutLE16(pm + 16, 4);   // pack type
  PutLE32(pm + 18, 0);   // pack size
  PutLE32(pm + 22, hRes);
  PutLE32(pm + 26, vRes);
  PutLE16(pm + 30, 16);  // direct RGB
  PutLE16(pm + 32, 32);
  PutLE16(pm + 34, 4);
  PutLE16(pm + 36, 8);
  RecordPictOp(0x9A, pm, 50);
  RecordRectsAndMode(Scaled(src, s.scale), dst, mode);
  std::vector<uint8_t> planes(static_cast<size_t>(width) * 4 * static_cast<size_t>(rows));
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* row = planes.data() + static_cast<size_t>(y) * width * 4;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t rgb[3], alpha;
      PixelRGB(s, x, y, rgb, &alpha);
      row[x] = alpha;
      row[width + x] = rgb[0];
      row[2 * width + x] = rgb[1];
      row[3 * width + x] = rgb[2];
    }
  }
  RecordRows(planes.data(), width * 4, width * 4, rows);
}
}  // namespace

void RecordCopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                    RgnHandle maskRgn) {
  (void)dst;
  if (!srcRect || !dstRect) return;
  PortRecord* current = CurrentPort();
  if (current == nullptr || !current->classicDrawing) {
    IxelDrawLogAppend("CopyBits %d %d %d %d %d %d %d %d %d%s", srcRect->left, srcRect->top, srcRect->right,
                      srcRect->bottom, dstRect->left, dstRect->top, dstRect->right, dstRect->bottom, mode,
                      maskRgn ? " mask" : "");
    return;
  }
  if (current->pictOverflow) return;
  CopySource s;
  if (!ResolveCopySource(src, &s) || s.pixels == nullptr) return;
  // Sizes come from the source: its rows must lie within its store.
  if (static_cast<int64_t>(s.rowBytes) * s.boxHeight > s.byteLength && s.depth != 1) return;
  if (s.depth == 1) RecordBitsRect(s, *srcRect, *dstRect, mode);
  // Other depths, 8-bit ports among them, go in as direct pixels: an 8-bit image is
  // converted through its colour table rather than dropped.
  else RecordDirectBitsRect(s, *srcRect, *dstRect, mode);
}
