/*
 * Lays one offscreen on another pixel by pixel and builds cropping, padding and alpha-aware
 * drawing on top of that. CompositeOffscreen settles scale, position and overlap, then Compose
 * applies the chosen mode to each pixel. Cropping and padding fill a new port first and then copy
 * the source over it, so whatever the source does not cover keeps the fill. CopyBitsAlpha draws
 * into the current port and chooses between compositing and CopyBits by the alpha flag, the
 * channels and the clip region.
 */
#include "toolkit/render/IxelComposite.h"

#include <cstring>

#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPixelMath.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/RenderInternal.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {

typedef PortPixels Pixels;

bool Open(const PortRecord* port, Pixels* p) { return OpenPortPixels(port, p, false); }

inline uint8_t Min8(uint32_t a, uint32_t b) { return static_cast<uint8_t>(a < b ? a : b); }

// One pixel of the composite; false leaves the destination pixel as it is.
inline void Compose(uint8_t* d, const uint8_t* s, bool sourceAlpha, bool destinationAlpha, int16_t mode) {
  // A source without a channel counts as opaque, whatever its fourth bytes hold.
  uint32_t a = sourceAlpha ? s[3] : 255;
  switch (mode) {
    case kCompositeOver: {
      if (a == 0) return;
      if (a == 255) {
        std::memcpy(d, s, 3);
        if (destinationAlpha) d[3] = 255;
        return;
      }
      if (!destinationAlpha) {
        for (int i = 0; i < 3; ++i) d[i] = BlendByte(d[i], s[i], a);
        return;
      }
      uint32_t x = 255 - Div255((255 - d[3]) * (255 - a));
      // x is the combined opacity and y the source's share of the colour. Alpha 128 over 128 gives
      // x 192 and y 170. Over a fully transparent pixel x equals a, so y is 255 and the hidden
      // destination colour has no influence. x cannot be 0, because a of 0 returned earlier.
      uint32_t y = a * 255 / x;
      if (y == 255) std::memcpy(d, s, 3);
      else
        for (int i = 0; i < 3; ++i) d[i] = BlendByte(d[i], s[i], y);
      d[3] = static_cast<uint8_t>(x);
      return;
    }
    case kCompositeCopy:
      std::memcpy(d, s, 3);
      // The alpha byte is stored whether or not the destination has a channel.
      d[3] = static_cast<uint8_t>(a);
      return;
    case kCompositeColour:
      std::memcpy(d, s, 3);
      return;
    case kCompositeAdd:
      for (int i = 0; i < 3; ++i) d[i] = Min8(255, d[i] + s[i]);
      return;
    case kCompositeSubtract:
      for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(d[i] > s[i] ? d[i] - s[i] : 0);
      return;
    case kCompositeDarken:
      for (int i = 0; i < 3; ++i) d[i] = Min8(d[i], s[i]);
      return;
    case kCompositeLighten:
      for (int i = 0; i < 3; ++i) d[i] = d[i] > s[i] ? d[i] : s[i];
      return;
    case kCompositeMultiply:
      for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(Div255(d[i] * s[i]));
      return;
    case kCompositeOverlay:
      if (a == 0) return;
      for (int i = 0; i < 3; ++i) {
        // A source byte of 128 is neutral: 100 * 128 >> 7 is 100, while 200 brightens it to 156.
        // The outcome is then mixed in by the source alpha.
        uint32_t m = Min8(255, (d[i] * s[i]) >> 7);
        d[i] = static_cast<uint8_t>(Div255(d[i] * (255 - a) + a * m));
      }
      return;
    default:
      return;
  }
}

Rect AtOrigin(const Rect& r) {
  return Rect{0, 0, static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left)};
}
}  // namespace

void CompositeOffscreen(PortRecord* source, PortRecord* destination, int16_t h, int16_t v, int16_t mode) {
  if (!source || !destination || mode < 0 || mode > kCompositeOverlay) return;
  // The destination's scale decides. A source at another scale is replaced by a rescaled copy, so
  // the caller's port is not altered.
  int32_t s = GetWindowScale(destination);
  PortRecord* rescaled = nullptr;
  if (GetWindowScale(source) != s) {
    rescaled = RescaleOffscreen(source, static_cast<int16_t>(s));
    if (!rescaled) return;
    source = rescaled;
  }
  Pixels src, dst;
  if (Open(source, &src) && Open(destination, &dst)) {
    const Rect& sb = source->bounds;
    const Rect& db = destination->bounds;
    // dx and dy place the source's corner relative to the destination's first pixel, in units. A
    // negative value skips source pixels instead: at scale 2, dx -10 gives skipX 20 and firstX 0.
    int32_t dx = h + sb.left - db.left, dy = v + sb.top - db.top;
    int32_t skipX = dx < 0 ? -dx * s : 0, skipY = dy < 0 ? -dy * s : 0;
    int32_t firstX = dx < 0 ? 0 : dx * s, firstY = dy < 0 ? 0 : dy * s;
    int32_t endRight = h + sb.right - db.left, endBottom = v + sb.bottom - db.top;
    int32_t lastX = s * (endRight < db.right ? endRight : db.right);
    int32_t lastY = s * (endBottom < db.bottom ? endBottom : db.bottom);
    // Never past either port's pixels.
    if (lastX > dst.width) lastX = dst.width;
    if (lastY > dst.height) lastY = dst.height;
    // The span is also held to what the source has left after the skip. Ports that do not overlap
    // end up with last at or below first, so the loops do not run.
    if (lastX - firstX > src.width - skipX) lastX = firstX + src.width - skipX;
    if (lastY - firstY > src.height - skipY) lastY = firstY + src.height - skipY;
    for (int32_t y = firstY; y < lastY; ++y) {
      const uint8_t* sp = src.base + static_cast<int64_t>(y - firstY + skipY) * src.rowBytes +
                          static_cast<int64_t>(skipX) * 4;
      uint8_t* dp = dst.base + static_cast<int64_t>(y) * dst.rowBytes + static_cast<int64_t>(firstX) * 4;
      for (int32_t x = firstX; x < lastX; ++x, sp += 4, dp += 4) Compose(dp, sp, src.alpha, dst.alpha, mode);
    }
  }
  // Frees the rescaled copy, also when a port could not be opened; rescaled is null if the scales
  // matched.
  DisposePort(rescaled);
}

// The caller owns the returned port. Only negative sizes are refused here; a zero size goes on to
// NewOffscreenPort.
PortRecord* CopyOffscreenPart(PortRecord* port, const Rect* rect) {
  if (!port || !rect) return nullptr;
  int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (w < 0 || h < 0) return nullptr;
  PortRecord* out = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, GetWindowScale(port));
  if (!out) return nullptr;
  Rect all = AtOrigin(*rect);
  // Starts fully transparent, so parts of rect beyond the port stay that way. A rect from 10 to 30
  // on a port 20 units wide yields a copy whose right half is empty.
  FillRectColorAlpha(out, &all, 0, 0, 0, 0);
  CompositeOffscreen(port, out, static_cast<int16_t>(-rect->left), static_cast<int16_t>(-rect->top), kCompositeCopy);
  return out;
}

PortRecord* PadOffscreen(PortRecord* port, const Rect* margins, int red, int green, int blue, int16_t percent) {
  if (!port || !margins) return nullptr;
  const Rect& b = port->bounds;
  // The four fields of margins are widths to add on each side, not a rectangle; negative ones
  // crop. Bounds 0 to 100 with left 5 and right 10 give a port 115 wide.
  Rect grown{static_cast<int16_t>(b.top - margins->top), static_cast<int16_t>(b.left - margins->left),
             static_cast<int16_t>(b.bottom + margins->bottom), static_cast<int16_t>(b.right + margins->right)};
  Rect size = AtOrigin(grown);
  if (size.right < 0 || size.bottom < 0) return nullptr;
  PortRecord* out = NewOffscreenPort(size.right, size.bottom, 32, GetWindowScale(port));
  if (!out) return nullptr;
  if (port->alphaPlane) EnableAlphaChannel(out);
  FillRectColorAlpha(out, &size, red, green, blue, percent);
  // Subtracting b.left cancels the source's bounds offset that CompositeOffscreen adds, so the old
  // picture starts exactly at the left and top margins. Copy mode replaces the fill there, alpha
  // included.
  CompositeOffscreen(port, out, static_cast<int16_t>(margins->left - b.left), static_cast<int16_t>(margins->top - b.top),
                     kCompositeCopy);
  return out;
}

void CopyBitsAlpha(PortRecord* source, const Rect* sourceRect, const Rect* destRect, uint8_t alpha) {
  PortRecord* current = CurrentPort();
  if (!source || !current || !sourceRect || !destRect) return;
  Rect meet;
  // Only tests that both rectangles touch their ports; meet is not used afterwards.
  if (!SectRect(destRect, &current->portRect, &meet) || !SectRect(sourceRect, &source->portRect, &meet)) return;
  if (!alpha && EqualRect(sourceRect, &source->portRect) && sourceRect->left == 0 && sourceRect->top == 0 &&
      GetWindowScale(source) == GetWindowScale(current)) {
    // The whole source at its scale: its pixels straight, as a copy of them would give.
    Ptr channel = source->alphaPlane;
    source->alphaPlane = nullptr;  // no mask made from it
    CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(current), sourceRect, destRect, kCopyModeRaw,
             nullptr);
    // The source belongs to the caller, so its channel must be back in place before returning.
    source->alphaPlane = channel;
    return;
  }
  PortRecord* q = CopyOffscreenPart(source, sourceRect);
  if (!q) return;
  Rect r = AtOrigin(*sourceRect);
  int16_t sourceScale = GetWindowScale(source), destScale = GetWindowScale(current);
  if (sourceScale != destScale) {
    // r covers the same pixels, counted at the current port's scale: 100 units at scale 2 become
    // 200 at scale 1.
    r.right = static_cast<int16_t>(r.right * sourceScale / destScale);
    r.bottom = static_cast<int16_t>(r.bottom * sourceScale / destScale);
    PortRecord* relabelled = ChangeOffscreenScale(q, destScale);
    DisposePort(q);
    q = relabelled;
    if (!q) return;
  }
  Rect dest = *destRect;
  if (alpha && q->alphaPlane && current->alphaPlane) {
    Rect moved = AtOrigin(dest);
    // CompositeOffscreen does not stretch, so q must first have the destination's size.
    if (!EqualRect(&moved, &r)) {
      PortRecord* resized = ResizeOffscreen(q, 0, moved.right, moved.bottom);
      DisposePort(q);
      q = resized;
      if (!q) return;
    }
    // CompositeOffscreen writes pixels without consulting the clip region, so it may draw straight
    // into the port only when dest lies wholly inside that region.
    if (RectInsideRgn(&dest, current->clipRgn)) {
      CompositeOffscreen(q, current, dest.left, dest.top, kCompositeOver);
    } else if (PortRecord* under = CopyOffscreenPart(current, &dest)) {
      // Composited on a copy of the area, which goes back through the clip region.
      CompositeOffscreen(q, under, 0, 0, kCompositeOver);
      Rect from = AtOrigin(dest);
      CopyBits(GetPortBitMapForCopyBits(under), GetPortBitMapForCopyBits(current), &from, &dest, kCopyMode, nullptr);
      DisposePort(under);
    }
    Rect changed = dest;
    // The changed area is reported relative to the bounds corner: with bounds.left 10, a dest.left
    // of 30 becomes 20.
    OffsetRect(&changed, static_cast<int16_t>(-current->bounds.left), static_cast<int16_t>(-current->bounds.top));
    InvalRectCoords(changed.left, changed.top, changed.right, changed.bottom);
  } else if (alpha) {
    // One of the two ports has no channel, so CopyBits does the drawing, including any stretch
    // from r to dest.
    CopyBits(GetPortBitMapForCopyBits(q), GetPortBitMapForCopyBits(current), &r, &dest, kCopyMode, nullptr);
  } else {
    Ptr channel = q->alphaPlane;
    q->alphaPlane = nullptr;  // no mask made from it
    CopyBits(GetPortBitMapForCopyBits(q), GetPortBitMapForCopyBits(current), &r, &dest, kCopyModeRaw, nullptr);
    // Put back before q is disposed, so that DisposePort gets the port as it was built.
    q->alphaPlane = channel;
  }
  DisposePort(q);
}
