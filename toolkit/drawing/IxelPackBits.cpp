/*
 * Run-length packs pixel rows for pictures, draws stored rows through the pixel copier, and turns
 * points and rectangles about a centre. PackPictRows packs row by row with PackBits into a buffer
 * sized by PackBitsBound; DrawPackedBits goes the other way, unpacking into a temporary image.
 * Both treat rows under 8 row bytes as unpacked. The turning functions stand apart and share no
 * state with the rest.
 */
#include "toolkit/drawing/IxelPackBits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/PictPlayerInternal.h"
#include "toolkit/memory/IxelMemory.h"

// A repeat packet is the byte 1 - n and the value; a literal packet is n - 1 and n bytes. AA AA AA
// AA 01 02 becomes FD AA 01 01 02.
void PackBits(const uint8_t** src, uint8_t** dst, int32_t count) {
  const uint8_t* s = *src;
  uint8_t* d = *dst;
  int32_t i = 0;
  // Only three equal bytes start a repeat; a pair stays in the literal, where it costs no extra
  // header. The bound is tested before the reads.
  auto runAt = [&](int32_t k) { return k + 2 < count && s[k] == s[k + 1] && s[k] == s[k + 2]; };
  while (i < count) {
    if (runAt(i)) {
      int32_t n = 3;
      while (i + n < count && n < 127 && s[i + n] == s[i]) ++n;
      *d++ = static_cast<uint8_t>(1 - n);
      *d++ = s[i];
      i += n;
      continue;
    }
    // No run starts at i here, so n reaches at least 1 and the outer loop always moves on.
    int32_t n = 0;
    while (i + n < count && n < 127 && !runAt(i + n)) ++n;
    *d++ = static_cast<uint8_t>(n - 1);
    std::memcpy(d, s + i, static_cast<size_t>(n));
    d += n;
    i += n;
  }
  *src = s + count;
  *dst = d;
}

// The worst case is all literals, one header per 127 bytes started: 128 bytes need up to 130. A
// repeat saves at least one byte, which pays for the header of a literal after it.
int32_t PackBitsBound(int32_t count) { return count + (count + 126) / 127; }

Ptr PackPictRows(const uint8_t* pixels, int32_t rowBytes, uint16_t width, int16_t rows, int32_t* outLength) {
  if (outLength) *outLength = 0;
  int32_t w = width & 0x7FFF;
  if (pixels == nullptr || rows < 0 || rowBytes < 0) return nullptr;
  std::vector<uint8_t> out;
  if (rowBytes < 8) {
    int64_t n = static_cast<int64_t>(w) * rows;
    out.resize(static_cast<size_t>(n));
    for (int16_t y = 0; y < rows; ++y)
      std::memcpy(out.data() + static_cast<size_t>(y) * w, pixels + static_cast<int64_t>(y) * rowBytes, static_cast<size_t>(w));
  } else {
    std::vector<uint8_t> row(static_cast<size_t>(PackBitsBound(w)));
    for (int16_t y = 0; y < rows; ++y) {
      const uint8_t* s = pixels + static_cast<int64_t>(y) * rowBytes;
      uint8_t* d = row.data();
      PackBits(&s, &d, w);
      auto length = static_cast<int32_t>(d - row.data());
      // For rows of at most 250 bytes the packed length is 252 at most and fits one byte. Longer
      // rows store the high byte first: 300 is 01 2C.
      if (rowBytes > 250) {
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
      } else {
        out.push_back(static_cast<uint8_t>(length));
      }
      out.insert(out.end(), row.data(), d);
    }
  }
  if (out.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  Ptr block = IxelNewPtr(static_cast<int32_t>(out.size()), FourCC("Apc9"));
  if (block == nullptr) return nullptr;
  if (!out.empty()) std::memcpy(block, out.data(), out.size());
  if (outLength) *outLength = static_cast<int32_t>(out.size());
  return block;
}

void RotatePoint(int16_t cx, int16_t cy, float angle, int16_t* h, int16_t* v) {
  if (h == nullptr || v == nullptr) return;
  float dx = static_cast<float>(*h - cx), dy = static_cast<float>(*v - cy);
  float radius = std::sqrt(dx * dx + dy * dy);
  // dy is negated because v grows downwards, so a positive angle turns counter-clockwise: (10, 0)
  // about (0, 0) by 90 degrees heads for (0, -10). The results are cut toward zero, which can cost
  // up to a unit.
  float direction = std::atan2(-dy, dx) + angle * 0.017453292f;
  *h = static_cast<int16_t>(std::trunc(radius * std::cos(static_cast<double>(direction)) + cx));
  *v = static_cast<int16_t>(std::trunc(-radius * std::sin(static_cast<double>(direction)) + cy));
}

void RotatedRectBounds(Rect* r, float angle, int16_t offset) {
  if (r == nullptr) return;
  auto cx = r->left;
  auto cy = static_cast<int16_t>(r->top + offset);
  int16_t hs[4] = {r->left, r->left, r->right, r->right};
  int16_t vs[4] = {r->top, r->bottom, r->top, r->bottom};
  for (int i = 0; i < 4; ++i) RotatePoint(cx, cy, angle, &hs[i], &vs[i]);
  // The extra unit on each side covers what RotatePoint cuts off.
  r->left = static_cast<int16_t>(*std::min_element(hs, hs + 4) - 1);
  r->top = static_cast<int16_t>(*std::min_element(vs, vs + 4) - 1);
  r->right = static_cast<int16_t>(*std::max_element(hs, hs + 4) + 1);
  r->bottom = static_cast<int16_t>(*std::max_element(vs, vs + 4) + 1);
}

const uint8_t* DrawPackedBits(const uint8_t* data, int32_t available, BitMap* map, const Rect* src, const Rect* dst,
                              int16_t mode) {
  if (data == nullptr || map == nullptr || src == nullptr || dst == nullptr || available < 0) return nullptr;
  int64_t rows = static_cast<int64_t>(map->bounds.bottom) - map->bounds.top;
  int64_t rowBytes = map->rowBytes;
  // Nothing is consumed in this case: the caller gets its start position back.
  if (rows <= 0 || src->bottom == src->top) return data;
  // The stored rows are read within the bytes given, and the unpacked image is sized
  // in 64 bits before it is allocated.
  if (rowBytes <= 0 || rowBytes * rows > INT32_MAX) return nullptr;
  PortRecord* port = CurrentPort();
  // Without a visible port the rows are still walked, so the returned position stays right.
  bool visible = port != nullptr && port->pnVis >= 0;
  if (rowBytes < 8) {
    if (rowBytes * rows > available) return nullptr;
    // The map points straight into the caller's data and keeps doing so after the return, so data
    // must outlive any later use of the map.
    map->baseAddr = reinterpret_cast<Ptr>(const_cast<uint8_t*>(data));
    if (visible) CopyBits(map, GetPortBitMapForCopyBits(port), src, dst, mode, nullptr);
    return data + rowBytes * rows;
  }
  Ptr buffer = IxelNewPtrClear(static_cast<int32_t>(rowBytes * rows), FourCC("aqd3"));
  if (buffer == nullptr) return nullptr;
  PictCursor c{data, static_cast<size_t>(available), 0, false};
  bool ok = UnpackBitsRows(c, static_cast<int32_t>(rowBytes), static_cast<int32_t>(rows), 1,
                           reinterpret_cast<uint8_t*>(buffer));
  const uint8_t* end = ok ? data + c.pos : nullptr;
  if (ok) {
    map->baseAddr = buffer;
    if (visible) CopyBits(map, GetPortBitMapForCopyBits(port), src, dst, mode, nullptr);
    // The buffer is released next, so the map must not keep its address.
    map->baseAddr = nullptr;
  }
  IxelDisposePtr(buffer);
  return end;
}
