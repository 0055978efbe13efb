/*
 * Copies pixels between bitmaps and ports, with scaling, transfer modes, masks and clipping. The
 * public calls test the rectangles and end in CopyBitsCore, which turns source, mask and
 * destination into 32-bit images at the destination's scale. CompositeOverClip then cuts the copy
 * into rectangles along the clip region, and TransferSpan works out the pixels of each one. A
 * destination that could not be viewed in place is written back afterwards, and a changed port is
 * reported for redrawing. The current port supplies the clip and the colours, even when the
 * destination is another map.
 */
#include "toolkit/drawing/IxelCopyBits.h"

#include <cstddef>
#include <cstring>

#include "toolkit/drawing/CopyBitsInternal.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPixelMath.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPortStore.h"

// GetPortBitMapForCopyBits treats the middle of a port record as a BitMap, so these fields must
// keep the same distances in both types. A field moved in either one stops the build here.
static_assert(offsetof(PortRecord, rowBytes) - offsetof(PortRecord, pixelBase) == offsetof(BitMap, rowBytes),
              "port header matches BitMap");
static_assert(offsetof(PortRecord, pixelMapFlag) - offsetof(PortRecord, pixelBase) == offsetof(BitMap, flags),
              "port header matches BitMap");
static_assert(offsetof(PortRecord, scale) - offsetof(PortRecord, pixelBase) == offsetof(BitMap, scale),
              "port header matches BitMap");
static_assert(offsetof(PortRecord, bounds) - offsetof(PortRecord, pixelBase) == offsetof(BitMap, bounds),
              "port header matches BitMap");

namespace {

inline uint8_t Mix(uint32_t value, uint32_t destination, uint32_t m) { return BlendByte(destination, value, m); }

// A map whose scale is zero or negative counts as unscaled, so later divisions and products have
// at least 1.
int16_t ScaleOfMap(const BitMap* map) { return map->scale > 0 ? map->scale : 1; }

// The limits are symmetric: -40000 becomes -32767, so the result can be negated without overflow.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

// The destination's own pixel area in units, relative to the destination rect's top-left.
Rect OwnArea(const BitMap* dst, const Rect& dstRect) {
  int32_t w = dst->bounds.right - dst->bounds.left, h = dst->bounds.bottom - dst->bounds.top;
  // A port's bounds can be larger than the pixels it holds. The store's size is in device pixels,
  // so it is divided by the window scale, and the smaller extent wins.
  if (PortRecord* port = PortOfBitMap(dst)) {
    int32_t bs = GetWindowScale(port);
    int32_t storeW, storeH;
    GetPortStoreExtent(port, &storeW, &storeH);
    if (storeW / bs < w) w = storeW / bs;
    if (storeH / bs < h) h = storeH / bs;
  }
  // With bounds starting at 0 and a destination rect at 10, the area starts at -10: the copy's own
  // origin is the rect's corner.
  int32_t left = dst->bounds.left - dstRect.left, top = dst->bounds.top - dstRect.top;
  return Rect{Clamp16(top), Clamp16(left), Clamp16(top + h), Clamp16(left + w)};
}

// Mode 36 without a mask: a mask of the pixels that differ from the background and a
// colour image whose background pixels take the mean of their foreground neighbours.
bool PrepareKeyed(const BitMap* src, int32_t srcScale, PortRecord** maskPort, PortRecord** colourPort) {
  *maskPort = *colourPort = nullptr;
  CopySource s;
  PortRecord* current = CurrentPort();
  // On false, nothing is left allocated and the caller goes on with mode 36, which TransferSpan
  // then decides pixel by pixel. Sources below 24 bits, or whose bounds do not start at 0, 0, take
  // that way.
  if (!current || !ResolveCopySource(src, &s) || s.depth < 24 || src->bounds.left != 0 || src->bounds.top != 0)
    return false;
  // In the byte order of the pixels: blue, green, red. The high byte of each component is what can
  // be compared.
  uint8_t key[3] = {static_cast<uint8_t>(current->backColor.blue >> 8),
                    static_cast<uint8_t>(current->backColor.green >> 8),
                    static_cast<uint8_t>(current->backColor.red >> 8)};
  PortRecord* m = NewOffscreenPort(src->bounds.right, src->bounds.bottom, 32, static_cast<int16_t>(srcScale));
  PortRecord* c = NewOffscreenPort(src->bounds.right, src->bounds.bottom, 32, static_cast<int16_t>(srcScale));
  if (!m || !c) {
    DisposePort(m);
    DisposePort(c);
    return false;
  }
  // The new ports may be smaller than the source's pixels, or the reverse; the loops stay inside
  // both.
  int32_t w = s.boxWidth, h = s.boxHeight;
  if (w > m->deviceWidth) w = m->deviceWidth;
  if (h > m->deviceHeight) h = m->deviceHeight;
  auto pixel = [&s](int32_t x, int32_t y) {
    return s.pixels + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(x) * 4;
  };
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* mp = reinterpret_cast<uint8_t*>(m->drawBase) + static_cast<int64_t>(y) * m->rowBytes;
    uint8_t* cp = reinterpret_cast<uint8_t*>(c->drawBase) + static_cast<int64_t>(y) * c->rowBytes;
    for (int32_t x = 0; x < w; ++x, mp += 4, cp += 4) {
      const uint8_t* p = pixel(x, y);
      if (std::memcmp(p, key, 3) != 0) {
        // White in the mask lets the pixel through and its colour is copied as it is; the zero
        // written further down holds a background pixel back.
        std::memset(mp, 255, 3);
        std::memcpy(cp, p, 3);
        continue;
      }
      std::memset(mp, 0, 3);
      // Sums over the up to eight neighbours inside the image. When none counts, the pixel becomes
      // black instead of dividing by zero.
      uint32_t sum[3] = {0, 0, 0}, count = 0;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          int32_t nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint8_t* q = pixel(nx, ny);
          if (q[0] == key[0] || q[1] == key[1] || q[2] == key[2]) continue;
          for (int i = 0; i < 3; ++i) sum[i] += q[i];
          ++count;
        }
      for (int i = 0; i < 3; ++i) cp[i] = static_cast<uint8_t>(count ? sum[i] / count : 0);
    }
  }
  *maskPort = m;
  *colourPort = c;
  return true;
}

// The working image of the destination written back into a destination that is not
// viewed in place, inside its own pixel area.
void WriteBack(const BitMap* dst, const Rect& dstRect, const CopyBuffer& image) {
  // Used when the destination image is a copy of its own, for instance for 8-bit maps, whose
  // pixels must become indices again.
  CopySource d;
  if (!ResolveCopySource(dst, &d)) return;
  int32_t bs = d.scale;
  int32_t x0 = (dstRect.left - dst->bounds.left) * bs, y0 = (dstRect.top - dst->bounds.top) * bs;
  int32_t x1 = x0 + (image.bounds.right - image.bounds.left) * bs;
  int32_t y1 = y0 + (image.bounds.bottom - image.bounds.top) * bs;
  // Cut to the destination's pixels before the loops, while x0 and y0 keep the uncut corner so
  // that the image is still read from the right place.
  int32_t cx0 = x0 < 0 ? 0 : x0, cy0 = y0 < 0 ? 0 : y0;
  int32_t cx1 = x1 > d.boxWidth ? d.boxWidth : x1, cy1 = y1 > d.boxHeight ? d.boxHeight : y1;
  for (int32_t y = cy0; y < cy1; ++y) {
    // From destination pixels to image pixels through the two scales: with an image at 2 and a map
    // at 1, rows 0, 1, 2 read image rows 0, 2, 4.
    int32_t iy = (y - y0) * image.scale / bs;
    uint8_t* row = d.pixels + static_cast<int64_t>(y) * d.rowBytes;
    for (int32_t x = cx0; x < cx1; ++x) {
      int32_t ix = (x - x0) * image.scale / bs;
      const uint8_t* p = image.pixels + static_cast<int64_t>(iy) * image.rowBytes + static_cast<int64_t>(ix) * 4;
      if (d.depth >= 24) {
        std::memcpy(row + static_cast<int64_t>(x) * 4, p, 4);
      } else {
        // The bytes go back to 16-bit components, and the index is the nearest one for the current
        // port.
        RGBColor c{static_cast<uint16_t>(p[2] << 8), static_cast<uint16_t>(p[1] << 8), static_cast<uint16_t>(p[0] << 8)};
        row[x] = static_cast<uint8_t>(Color2Index(&c));
      }
    }
  }
}

// Interval lists of one row while walking a clip region.
int16_t* RowSet() {
  // Stays across resets: a scratch buffer.
  static int16_t* rows = nullptr;
  // Allocated on first use and kept. If that fails, a clip that is not a rectangle draws nothing
  // in this call, and the next call tries again.
  if (!rows) rows = reinterpret_cast<int16_t*>(IxelNewPtr(kScanListWords * 2, FourCC("Acb2")));
  return rows;
}

// The prepared images of one copy; a null mask means that the whole source counts.
struct Images {
  const CopyBuffer* src;
  const CopyBuffer* mask;
  CopyBuffer* dst;
  int16_t mode;
};

// All four edges are inclusive and in units, not device pixels; TransferSpan multiplies them by
// the image's scale.
void Transfer(const Images& im, int32_t l, int32_t t, int32_t r, int32_t b) {
  TransferSpan(im.src->scale, static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
               static_cast<int16_t>(b), im.src->pixels, im.src->rowBytes, im.mask ? im.mask->pixels : nullptr,
               im.mask ? im.mask->rowBytes : 0, im.dst->pixels, im.dst->rowBytes, im.mode);
}

// Composites inside the clip (already relative to the destination rect) and the limit.
void CompositeOverClip(RgnHandle clip, const Rect& limit, const Images& im) {
  // Works in coordinates where the destination rect's corner is 0, 0, the same for the clip, the
  // limit and the images. The region's far edges are exclusive, hence the - 1 below.
  const Rect box = (*clip)->rgnBBox;
  int32_t width = im.src->bounds.right, height = im.src->bounds.bottom;
  int32_t left = box.left > 0 ? box.left : 0, top = box.top > 0 ? box.top : 0;
  int32_t right = (width < box.right ? width : box.right) - 1;
  int32_t bottom = (height < box.bottom ? height : box.bottom) - 1;
  // Kept inside the destination's own pixels, also when it is not the current port.
  if (left < limit.left) left = limit.left;
  if (top < limit.top) top = limit.top;
  if (right > limit.right - 1) right = limit.right - 1;
  if (bottom > limit.bottom - 1) bottom = limit.bottom - 1;
  if (left > right || top > bottom) return;
  // A rectangular clip has no scan lines to walk: its box is the whole answer.
  if (RgnIsRect(clip)) {
    Transfer(im, left, top, right, bottom);
    return;
  }
  int16_t* rows = RowSet();
  if (!rows) return;
  // An empty interval list, as above the region's first line. Advancing to top then leaves the
  // intervals in force there, with line at the next change.
  rows[0] = kScanEnd;
  const int16_t* line = AdvanceRegionLines(rows, static_cast<int16_t>(top), RgnScanData(clip));
  int32_t y = top;
  while (y <= bottom) {
    // Between two changes the intervals are the same, so a band goes out as one rectangle per
    // interval. At y = 0 with the next change at 10, the rows 0..9 are sent together.
    int32_t next = *line == kScanEnd ? box.bottom : *line;
    int32_t last = next - 1 < bottom ? next - 1 : bottom;
    for (const int16_t* iv = rows; iv[0] != kScanEnd; iv += 2) {
      // An interval's end is exclusive: 5, 8 covers columns 5 to 7, before the cut to left and
      // right.
      int32_t l = iv[0] > left ? iv[0] : left, r = iv[1] - 1 < right ? iv[1] - 1 : right;
      if (l <= r && last >= y) Transfer(im, l, y, r, last);
    }
    if (*line == kScanEnd) break;
    y = next;
    line = AdvanceRegionLines(rows, static_cast<int16_t>(y), line);
  }
}

void ReportChange(PortRecord* port, const Rect& dstRect) {
  // The clip and invalidation calls work on the current port, so the destination is made current
  // for the report and the caller's port put back at the end.
  PortRecord* saved = CurrentPort();
  SetPort(port);
  // The destination's own clip: the previous port's would cut the report of another port.
  ValidateDrawClip();
  Rect r = dstRect;
  // From the port's own coordinates to distances from its top-left corner, which is how the clip
  // region is kept.
  OffsetRect(&r, static_cast<int16_t>(-port->bounds.left), static_cast<int16_t>(-port->bounds.top));
  if (RgnHandle clip = GetDrawClipRgn()) SectRect(&r, &(*clip)->rgnBBox, &r);
  InvalRectCoords(r.left, r.top, r.right, r.bottom);
  SetPort(saved);
}

// Gives a view its own copy of the pixels, so that a copy within one store reads the
// source as it was before any of it is overwritten.
bool DetachView(CopyBuffer* image) {
  // An image that already owns its pixels cannot change under the copy. Returns false when the
  // pixels would exceed 2 GB or memory runs out, and the image is then unchanged.
  if (image->owned || !image->pixels) return true;
  int32_t width = image->bounds.right * image->scale, height = image->bounds.bottom * image->scale;
  int64_t rowBytes = static_cast<int64_t>(width) * 4;
  if (rowBytes * height > INT32_MAX) return false;
  auto* pixels = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(rowBytes * height), FourCC("Acb1")));
  if (!pixels) return false;
  // Row by row, because the view's rows may be further apart than the packed rows of the copy.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(pixels + rowBytes * y, image->pixels + static_cast<int64_t>(image->rowBytes) * y,
                static_cast<size_t>(rowBytes));
  image->pixels = pixels;
  image->rowBytes = static_cast<int32_t>(rowBytes);
  // Marks the pixels as the image's own; until now they belonged to the store and were not to be
  // freed.
  image->owned = 1;
  return true;
}

bool SameSize(const Rect& a, const Rect& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// False for a missing clip, a null rect or an empty one, so that the copy ends before anything is
// allocated.
bool CanDraw(const Rect* srcRect, const Rect* dstRect) {
  return GetDrawClipRgn() && srcRect && dstRect && !EmptyRect(srcRect) && !EmptyRect(dstRect);
}
}  // namespace

BitMap* GetPortBitMapForCopyBits(PortRecord* port) {
  return port ? reinterpret_cast<BitMap*>(&port->pixelBase) : nullptr;
}

PortRecord* PortOfBitMap(const BitMap* map) {
  // The marker says that the map lies inside a port record, so stepping back by the field's offset
  // gives the port. A map copied out of its port while holding this marker would lead to a wrong
  // address.
  if (!map || map->baseAddr != kPixelsInStore) return nullptr;
  return reinterpret_cast<PortRecord*>(
      const_cast<char*>(reinterpret_cast<const char*>(map) - offsetof(PortRecord, pixelBase)));
}

void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn) {
  PortRecord* current = CurrentPort();
  // While a picture is being recorded the call goes into it and nothing is drawn.
  if (current && current->picSave) {
    RecordCopyBits(src, dst, srcRect, dstRect, mode, maskRgn);
    return;
  }
  if (!src || !CanDraw(srcRect, dstRect)) return;
  PortRecord* port = PortOfBitMap(src);
  // Alpha counts just for 32-bit ports that say they have it; other sources go straight on without
  // a mask.
  if (!port || !port->alphaPlane || port->depth != 32) {
    CopyBitsCore(src, nullptr, dst, srcRect, nullptr, dstRect, mode, maskRgn);
    return;
  }
  // The source's alpha channel as a grey mask of the same size.
  CopySource s;
  if (!ResolveCopySource(src, &s)) return;
  int32_t sc = ScaleOfMap(src);
  int32_t w = (src->bounds.right - src->bounds.left) * sc, h = (src->bounds.bottom - src->bounds.top) * sc;
  int64_t bytes = static_cast<int64_t>(w) * h * 4;
  if (w <= 0 || h <= 0 || bytes > INT32_MAX) return;
  // Cleared, so any part of the mask beyond the source's real pixels is 0 and lets nothing
  // through.
  auto* buffer = reinterpret_cast<uint8_t*>(IxelNewPtrClear(static_cast<int32_t>(bytes), FourCC("Acb3")));
  if (!buffer) return;
  bool opaque = true;
  for (int32_t y = 0; y < h && y < s.boxHeight; ++y) {
    const uint8_t* from = s.pixels + static_cast<int64_t>(y) * s.rowBytes;
    uint8_t* to = buffer + static_cast<int64_t>(y) * w * 4;
    for (int32_t x = 0; x < w && x < s.boxWidth; ++x) {
      // The fourth byte of a pixel is its alpha. It goes into all three colour bytes, since the
      // mask is weighted per component.
      uint8_t a = from[x * 4 + 3];
      opaque = opaque && a == 255;
      to[x * 4] = to[x * 4 + 1] = to[x * 4 + 2] = a;
    }
  }
  // With every alpha read equal to 255 the mask would change nothing, so it is dropped. This also
  // leaves mode 36 its keyed path, which CopyBitsCore takes without a mask.
  if (opaque) {
    CopyBitsCore(src, nullptr, dst, srcRect, nullptr, dstRect, mode, maskRgn);
  } else {
    // Describes the buffer for the length of one call: the buffer must outlive CopyBitsCore and is
    // freed after it on both branches.
    PixMap mask;
    std::memset(&mask, 0, sizeof mask);
    mask.baseAddr = reinterpret_cast<Ptr>(buffer);
    mask.rowBytes = w * 4;
    mask.flags = 1;
    mask.scale = static_cast<int16_t>(sc);
    mask.bounds = Rect{0, 0, static_cast<int16_t>(h / sc), static_cast<int16_t>(w / sc)};
    mask.pixelSize = 32;
    mask.cmpCount = 4;
    Rect maskRect = *srcRect;
    // The mask's bounds start at 0, 0, so the rect moves with them: bounds starting at -20 turn a
    // left edge of 0 into 20.
    OffsetRect(&maskRect, static_cast<int16_t>(-src->bounds.left), static_cast<int16_t>(-src->bounds.top));
    CopyBitsCore(src, &mask, dst, srcRect, &maskRect, dstRect, mode, maskRgn);
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(buffer));
}

// Plain copying through a mask. Like CopyDeepMask, it does not look for a picture being recorded.
void CopyMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect, const Rect* maskRect,
              const Rect* dstRect) {
  if (CanDraw(srcRect, dstRect)) CopyBitsCore(src, mask, dst, srcRect, maskRect, dstRect, kCopyMode, nullptr);
}

void CopyDeepMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn) {
  if (CanDraw(srcRect, dstRect)) CopyBitsCore(src, mask, dst, srcRect, maskRect, dstRect, mode, maskRgn);
}

void CopyBitsCore(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn) {
  PortRecord* current = CurrentPort();
  if (!current || !src || !srcRect || !dstRect || !GetDrawClipRgn()) return;
  // No destination means the current port.
  if (!dst) dst = GetPortBitMapForCopyBits(current);
  if (mask && !maskRect) mask = nullptr;
  Rect target = *dstRect;
  if (target.right - target.left > kMaxCopyWidth) target.right = static_cast<int16_t>(target.left + kMaxCopyWidth);
  if (EmptyRect(&target)) return;
  CopySource destination;
  if (!ResolveCopySource(dst, &destination)) return;
  if (destination.depth != 8 && destination.depth < 24) {
    // Only 8-bit and 32-bit maps take copies: another depth is refused whole.
    IxelErreur("Profondeur non geree en CopyBits ");
    return;
  }
  int32_t dstScale = ScaleOfMap(dst), srcScale = ScaleOfMap(src);
  PortRecord* keyMask = nullptr;
  PortRecord* keyColour = nullptr;
  Rect keyedRect;
  // Keyed copying becomes a plain copy through a mask: both images made by PrepareKeyed replace
  // the arguments, so the steps below need no case of their own for it.
  if (!mask && mode == kCopyModeTransparent && PrepareKeyed(src, srcScale, &keyMask, &keyColour)) {
    src = GetPortBitMapForCopyBits(keyColour);
    mask = GetPortBitMapForCopyBits(keyMask);
    keyedRect = *srcRect;
    maskRect = &keyedRect;
    mode = kCopyMode;
  }
  // Zeroed, so that the releases at the end can run on an image whose preparation was never
  // reached. From here on there is no early return, which lets one set of releases serve success
  // and failure.
  CopyBuffer srcImage{}, maskImage{}, dstImage{};
  bool ok;
  // Source and mask are prepared apart when they cover different rects or need no scaling at all.
  // With the same rect and scaling they are prepared together.
  if (!mask) {
    ok = PrepareCopyBuffer(src, srcRect, &target, &srcImage, dstScale, kCopySourceSide) != 0;
  } else if (!EqualRect(maskRect, srcRect) || (srcScale == dstScale && SameSize(*srcRect, target))) {
    ok = PrepareCopyBuffer(src, srcRect, &target, &srcImage, dstScale, kCopySourceSide) &&
         PrepareCopyBuffer(mask, maskRect, &target, &maskImage, dstScale, kCopySourceSide);
  } else {
    ok = PrepareMaskedCopyBuffers(src, mask, srcRect, target.right - target.left, target.bottom - target.top,
                                  dstScale, &srcImage, &maskImage) != 0;
  }
  ok = ok && PrepareCopyBuffer(dst, &target, &target, &dstImage, dstScale, kCopyDestinationSide);
  PortRecord* dstPort = PortOfBitMap(dst);
  // A source viewed in the same pixels as the destination must be copied first, or a moved image
  // would read what it has just written. Ports in the store share one marker as baseAddr, so their
  // port records are compared too; for plain maps both are null.
  if (ok && !srcImage.owned && dstImage.pixels && src->baseAddr == dst->baseAddr &&
      PortOfBitMap(src) == dstPort)
    ok = DetachView(&srcImage);
  if (ok) {
    ValidateDrawClip();
    RgnHandle clip = NewRgn();
    if (clip) {
      // maskRgn narrows the port's clip and has to be in the same coordinates as that clip.
      if (maskRgn) SectRgn(GetDrawClipRgn(), maskRgn, clip);
      else CopyRgn(GetDrawClipRgn(), clip);
      // From the current port's corner to the target's: with bounds at 0 and a target at 40, a
      // clip edge at 100 moves to 60.
      OffsetRgn(clip, static_cast<int16_t>(current->bounds.left - target.left),
                static_cast<int16_t>(current->bounds.top - target.top));
      Images im{&srcImage, mask ? &maskImage : nullptr, &dstImage, mode};
      CompositeOverClip(clip, OwnArea(dst, target), im);
      DisposeRgn(clip);
      if (dstImage.owned) WriteBack(dst, target, dstImage);
    }
  }
  // The report covers the whole target, cut later to the destination's clip box, and not the exact
  // pixels changed.
  if (dstPort && ok) ReportChange(dstPort, target);
  ReleaseCopyBuffer(&srcImage);
  ReleaseCopyBuffer(&maskImage);
  ReleaseCopyBuffer(&dstImage);
  DisposePort(keyMask);
  DisposePort(keyColour);
}

// Edges are inclusive and in units, and the pointers belong to unit 0, 0 of each image. The fourth
// byte of a pixel is handled apart from the three colour bytes.
void TransferSpan(int32_t scale, int16_t left, int16_t top, int16_t right, int16_t bottom, const uint8_t* src,
                  int32_t srcRowBytes, const uint8_t* mask, int32_t maskRowBytes, uint8_t* dst, int32_t dstRowBytes,
                  int16_t mode) {
  if (!src || !dst || left > right || top > bottom) return;
  if (scale < 1) scale = 1;
  if (maskRowBytes == 0) mask = nullptr;
  PortRecord* p = CurrentPort();
  // Without a current port the colours are black on white, which recolours nothing.
  RGBColor fc = p ? p->foreColor : RGBColor{0, 0, 0};
  RGBColor bc = p ? p->backColor : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  RGBColor oc = p ? p->opColor : RGBColor{0, 0, 0};
  const uint8_t F[3] = {static_cast<uint8_t>(fc.blue >> 8), static_cast<uint8_t>(fc.green >> 8),
                        static_cast<uint8_t>(fc.red >> 8)};
  const uint8_t B[3] = {static_cast<uint8_t>(bc.blue >> 8), static_cast<uint8_t>(bc.green >> 8),
                        static_cast<uint8_t>(bc.red >> 8)};
  const uint8_t O[3] = {static_cast<uint8_t>(oc.blue >> 8), static_cast<uint8_t>(oc.green >> 8),
                        static_cast<uint8_t>(oc.red >> 8)};
  // With black on white, turning black into the foreground and white into the background changes
  // no pixel, so copy modes can take the short path.
  bool plain = (F[0] | F[1] | F[2]) == 0 && (B[0] & B[1] & B[2]) == 255;
  // Scale 2 with left 3 and right 5 gives pixels 6 to 11: the inclusive edge becomes an exclusive
  // one here.
  const int32_t x0 = left * scale, x1 = (right + 1) * scale;
  const int32_t y0 = top * scale, y1 = (bottom + 1) * scale;
  const bool alphaFromMask = mode == kCopyModeAlphaFromMask;
  // Mode bits 0 to 2 and bit 5 must be clear: mode 36 is 0x24, so it fails the test and goes to
  // the general loop.
  if ((mode & 0x27) == 0 && plain) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint8_t* s = src + static_cast<int64_t>(y) * srcRowBytes + static_cast<int64_t>(x0) * 4;
      uint8_t* d = dst + static_cast<int64_t>(y) * dstRowBytes + static_cast<int64_t>(x0) * 4;
      if (!mask) {
        for (int32_t x = 0; x < x1 - x0; ++x) {
          uint32_t word;
          std::memcpy(&word, s + x * 4, 4);
          // Sets the top byte, the alpha on a little-endian host, so that the copied pixels are
          // opaque whatever the source holds there.
          word |= 0xFF000000u;
          std::memcpy(d + x * 4, &word, 4);
        }
        continue;
      }
      const uint8_t* m = mask + static_cast<int64_t>(y) * maskRowBytes + static_cast<int64_t>(x0) * 4;
      for (int32_t x = x0; x < x1; ++x, s += 4, d += 4, m += 4) {
        // The two ends of the mask need no arithmetic: zero leaves the destination as it is and
        // 255 takes the source. Values between are weighted for each component.
        if ((m[0] | m[1] | m[2]) == 0) {
        } else if ((m[0] & m[1] & m[2]) == 255) {
          std::memcpy(d, s, 3);
        } else {
          for (int i = 0; i < 3; ++i) d[i] = Mix(s[i], d[i], m[i]);
        }
        if (alphaFromMask) d[3] = m[2];
      }
    }
    return;
  }
  const int low = mode & 7;
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* s = src + static_cast<int64_t>(y) * srcRowBytes + static_cast<int64_t>(x0) * 4;
    uint8_t* d = dst + static_cast<int64_t>(y) * dstRowBytes + static_cast<int64_t>(x0) * 4;
    const uint8_t* m = mask ? mask + static_cast<int64_t>(y) * maskRowBytes + static_cast<int64_t>(x0) * 4 : nullptr;
    for (int32_t x = x0; x < x1; ++x, s += 4, d += 4) {
      uint8_t out[3] = {s[0], s[1], s[2]};
      // Full black and full white are the two source colours that the classic modes replace; other
      // colours pass through modes 0 and 1 unchanged.
      bool black = (s[0] | s[1] | s[2]) == 0, white = (s[0] & s[1] & s[2]) == 255;
      if (mode == kCopyModeBlend) {
        // The port's op colour is the weight, one for each component.
        for (int i = 0; i < 3; ++i) out[i] = Mix(s[i], d[i], O[i]);
      } else if (mode == kCopyModeTransparent) {
        // The comparison uses the high bytes of the background colour, so a pixel matches when all
        // three are equal.
        if (std::memcmp(s, B, 3) == 0) std::memcpy(out, d, 3);
      } else if (low == 0) {
        if (black) std::memcpy(out, F, 3);
        else if (white) std::memcpy(out, B, 3);
      } else if (low == 1) {
        if (black) std::memcpy(out, F, 3);
        else if (white) std::memcpy(out, d, 3);
      } else if (low == 2) {
        // Black inverts the destination and white leaves it: with d = 0x30, a source of 0 gives
        // 0xCF and one of 255 gives 0x30.
        for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(~(s[i] ^ d[i]));
      }
      if (m) {
        // The mask weighs the result of the mode against the old pixel, so it works alike for
        // every mode.
        for (int i = 0; i < 3; ++i) d[i] = Mix(out[i], d[i], m[i]);
        if (alphaFromMask) d[3] = m[2];
        m += 4;
      } else {
        std::memcpy(d, out, 3);
        if (alphaFromMask) d[3] = 255;
      }
    }
  }
}
