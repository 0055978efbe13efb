/*
 * Creates, copies, tiles, turns and dims offscreen ports, and loads the image pairs that
 * DessineImageEtat draws through a mask. Copies go from an offscreen into whichever port is
 * current, so the caller sets the target first; with no current port, no pixels are copied. The
 * quarter turns and the dimming bypass CopyBits and work on the pixel stores directly through
 * PixelsDe. A function that builds a port hands it to the caller, who disposes it, while the
 * scratch port stays owned here until LibereOffscreenPartage.
 */
#include "engine/drawing/Offscreens.h"

#include "toolkit/images/IxelPortImages.h"

#include <cstring>

#include "engine/layout/Zoom.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenTransform.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Stays across resets: a shared offscreen port, reused.
PortRecord* portPartage = nullptr;

int32_t Largeur(const Rect& r) { return r.right - r.left; }
int32_t Hauteur(const Rect& r) { return r.bottom - r.top; }

// Device pixels of the whole store, with its row bytes and bytes per pixel.
struct Pixels {
  uint8_t* base = nullptr;
  int32_t rowBytes = 0, width = 0, height = 0, bytes = 0;
};

// A null port leaves base null, so the result of NewOffscreenPort can be passed in unchecked and
// base tested afterwards. Depths 24 and 32 both give 4 bytes per pixel and 16 gives 2, while depth
// 1 gives 1 / 8 = 0, which the callers refuse. Width and height count stored pixels, which can
// differ from the units of portRect when the port has a scale.
Pixels PixelsDe(PortRecord* port) {
  Pixels p;
  if (port == nullptr) return p;
  UpdateGWorld(port);
  int16_t depth = 0;
  p.base = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &p.rowBytes, &depth));
  GetPortStoreExtent(port, &p.width, &p.height);
  p.bytes = depth == 24 ? 4 : depth / 8;
  return p;
}

void CopiePlein(PortRecord* port, const Rect* source, const Rect* destination, int16_t mode) {
  PortRecord* ici = CurrentPort();
  if (port == nullptr || ici == nullptr) return;
  CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(ici), source, destination, mode, nullptr);
}

int32_t ResteSigne(int32_t a, int32_t b) { return b == 0 ? 0 : a % b; }

}  // namespace

void CreeOffscreenPartage() {
  if (portPartage == nullptr) portPartage = NewOffscreenPort(16, 16, 32, 1);
}

// The return value is the port that was current before, not the scratch port: the caller passes it
// to SetPort when done. If the scratch port can't be made, the current port stays as it was.
GrafPtr GetOffscreenPartage() {
  GrafPtr avant = CurrentPort();
  CreeOffscreenPartage();
  if (portPartage != nullptr) SetPort(portPartage);
  return avant;
}

void LibereOffscreenPartage() {
  if (portPartage == nullptr) return;
  // The current port is let go before the disposal, so that it doesn't stay pointing at a freed
  // record.
  if (CurrentPort() == portPartage) SetPort(nullptr);
  DisposePort(portPartage);
  portPartage = nullptr;
}

PortRecord* NouvelOffscreen(int16_t width, int16_t height, int16_t depth) {
  if (depth == 24 || depth < 0) depth = 32;
  if (width <= 0 || height <= 0) return nullptr;
  return NewOffscreenPort(width, height, depth, 1);
}

// The slot is cleared after the disposal, so a second call on the same slot does nothing.
void LibereOffscreen(OffscreenSlot* slot) {
  if (slot == nullptr || *slot == nullptr) return;
  DisposePort(static_cast<PortRecord*>(*slot));
  *slot = nullptr;
}

void BornesOffscreen(const PortRecord* port, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  if (port != nullptr) *out = port->portRect;
}

void CopieImage(PortRecord* port, const Rect* source, const Rect* destination, bool alpha) {
  PortRecord* ici = CurrentPort();
  if (port == nullptr || ici == nullptr || source == nullptr || destination == nullptr) return;
  Ptr a = port->alphaPlane, b = ici->alphaPlane;
  // Both planes are detached for the length of the copy, so that CopyBits finds no alpha on either
  // side. The two pointers were saved first and go back afterwards; leaving one out would lose
  // that port's plane.
  if (!alpha) port->alphaPlane = ici->alphaPlane = nullptr;
  CopiePlein(port, source, destination, kCopyMode);
  port->alphaPlane = a;
  ici->alphaPlane = b;
}

void CopieOffscreenDansRect(PortRecord* port, const Rect* r) {
  if (r == nullptr) return;
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  if (port != nullptr) {
    CopiePlein(port, &port->portRect, r, kCopyModeRaw);
    return;
  }
  FrameRect(r);
  MoveTo(r->left, r->top);
  // The pen marks the pixel below and to the right of its point, hence the - 1: in a box from 0 to
  // 10 the diagonal ends on pixel 9, inside the frame.
  LineTo(static_cast<int16_t>(r->right - 1), static_cast<int16_t>(r->bottom - 1));
  MoveTo(static_cast<int16_t>(r->right - 1), r->top);
  LineTo(r->left, static_cast<int16_t>(r->bottom - 1));
}

void PaveOffscreen(PortRecord* port, const Rect* r) {
  if (r == nullptr) return;
  RgnHandle clip = NewRgn();
  GetClip(clip);
  // Tiles on the right and bottom edges usually stick out of r; the clip cuts them, and the
  // caller's clip is put back at the end.
  ClipRect(r);
  if (port != nullptr) {
    int32_t w = DocToScreen(Largeur(port->portRect)), h = DocToScreen(Hauteur(port->portRect));
    // A small image at a low zoom can come out 0 pixels wide or high, and a step of 0 would keep
    // the loops below from ending.
    if (w > 0 && h > 0)
      for (int32_t y = r->top; y < r->bottom; y += h)
        for (int32_t x = r->left; x < r->right; x += w) {
          Rect tile{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + h),
                    static_cast<int16_t>(x + w)};
          CopiePlein(port, &port->portRect, &tile, kCopyModeRaw);
        }
  }
  SetClip(clip);
  DisposeRgn(clip);
}

// Least form: pictures are drawn with `DrawPicture` into the offscreen; tiles are not rescaled to
//   the current port's display scale.
void PaveImageOrigine(const Rect* r, int32_t x, int32_t y, PortRecord* port) {
  PortRecord* ici = CurrentPort();
  if (r == nullptr || port == nullptr || ici == nullptr) return;
  int32_t w = Largeur(port->portRect), h = Hauteur(port->portRect);
  if (w <= 0 || h <= 0) return;
  RgnHandle clip = NewRgn();
  GetClip(clip);
  Rect borne = *r;
  // The area is narrowed to the bounding box of the caller's clip, which also limits how many
  // tiles the loops have to copy.
  if ((*clip) != nullptr) SectRect(&borne, &(*clip)->rgnBBox, &borne);
  ClipRect(&borne);
  int32_t x0 = r->left - ResteSigne(r->left - x, w);
  int32_t y0 = r->top - ResteSigne(r->top - y, h);
  // A fully opaque image copies as plain pixels.
  Ptr alpha = port->alphaPlane;
  for (int32_t cx = x0; cx < r->right && cx < borne.right; cx += w)
    for (int32_t cy = y0; cy < r->bottom && cy < borne.bottom; cy += h) {
      // Tiles wholly left of or above the visible area are skipped. Right and bottom edges are
      // exclusive: with borne.left 100, a tile 8 wide at 92 ends at 100 and shows nothing.
      if (cx + w <= borne.left || cy + h <= borne.top) continue;
      Rect tile{static_cast<int16_t>(cy), static_cast<int16_t>(cx), static_cast<int16_t>(cy + h),
                static_cast<int16_t>(cx + w)};
      CopiePlein(port, &port->portRect, &tile, kCopyMode);
    }
  port->alphaPlane = alpha;
  SetClip(clip);
  DisposeRgn(clip);
}

// The decoders are tried in turn, each one only while there is still no port: the hook for kind 3,
// the image decoder for kinds 2 to 5, then the picture player. Data that a decoder refuses
// therefore still gets a chance as a picture. The result belongs to the caller.
PortRecord* OffscreenDePicture(int16_t kind, Handle data, int16_t angle) {
  if (data == nullptr) return nullptr;
  PortRecord* port = nullptr;
  if (kind == 3 && IxelHooks().decodeImage != nullptr) port = IxelHooks().decodeImage(data);
  // BMP, PNG, JPEG and GIF bytes through the image decoder, anything else as a picture.
  if (port == nullptr && kind >= 2 && kind <= 5) port = PortFromImageData(data);
  if (port == nullptr) port = PictureToOffscreen(static_cast<PicHandle>(data));
  if (port != nullptr && angle != 0) {
    // With a channel of its own, the corners the turn uncovers stay clear.
    EnableAlphaChannel(port);
    // The turn yields a separate port, so the unturned one is disposed here. If the turn fails,
    // the function returns null rather than the unturned image.
    PortRecord* turned = RotateOffscreen(port, 255, 255, 255, 0, static_cast<float>(-angle));
    DisposePort(port);
    port = turned;
  }
  return port;
}

PortRecord* TourneOffscreenQuart(PortRecord* port, int16_t kind) {
  if (port == nullptr || kind < 1 || kind > 3) return nullptr;
  Pixels s = PixelsDe(port);
  if (s.base == nullptr || s.bytes < 1 || s.bytes > 4) return nullptr;
  int16_t depth = 0;
  // The depth is read again because 4 bytes per pixel can mean 24 or 32, and the new port must get
  // the same depth as the source.
  GetPortPixels(port, nullptr, nullptr, &depth);
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;
  int16_t w = static_cast<int16_t>(Largeur(port->portRect)), h = static_cast<int16_t>(Hauteur(port->portRect));
  bool swap = kind != 2;
  // A quarter turn swaps the sides and a half turn keeps them. The source's scale is passed on so
  // that both stores have matching pixel counts.
  PortRecord* out = NewOffscreenPort(swap ? h : w, swap ? w : h, depth, port->scale > 0 ? port->scale : 1);
  Pixels d = PixelsDe(out);
  if (d.base == nullptr || d.bytes != s.bytes) {
    if (out != nullptr) DisposePort(out);
    return nullptr;
  }
  // Each source pixel is sent to its place in the result. For a source 3 wide and 2 high, the top
  // right pixel (2, 0) goes to (0, 0) for kind 1, to (0, 1) for kind 2 and to (1, 2) for kind 3.
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x) {
      int32_t dx, dy;
      if (kind == 1) {
        dx = y;
        dy = s.width - 1 - x;
      } else if (kind == 2) {
        dx = s.width - 1 - x;
        dy = s.height - 1 - y;
      } else {
        dx = s.height - 1 - y;
        dy = x;
      }
      // The two stores are measured separately, so a pixel that falls outside the result is
      // dropped instead of written past its end.
      if (dx < 0 || dy < 0 || dx >= d.width || dy >= d.height) continue;
      std::memcpy(d.base + int64_t{dy} * d.rowBytes + int64_t{dx} * d.bytes,
                  s.base + int64_t{y} * s.rowBytes + int64_t{x} * s.bytes, static_cast<size_t>(s.bytes));
    }
  return out;
}

PortRecord* OmbreImage(PortRecord* port, int16_t opacity) {
  if (port == nullptr) return nullptr;
  if (opacity <= 0) opacity = 35;
  Pixels s = PixelsDe(port);
  if (s.base == nullptr || s.bytes != 4) return nullptr;
  PortRecord* out = NewOffscreenPort(static_cast<int16_t>(Largeur(port->portRect)),
                                     static_cast<int16_t>(Hauteur(port->portRect)), 32,
                                     port->scale > 0 ? port->scale : 1);
  Pixels d = PixelsDe(out);
  if (d.base == nullptr) {
    if (out != nullptr) DisposePort(out);
    return nullptr;
  }
  for (int32_t y = 0; y < s.height && y < d.height; ++y)
    for (int32_t x = 0; x < s.width && x < d.width; ++x) {
      const uint8_t* p = s.base + int64_t{y} * s.rowBytes + int64_t{x} * 4;
      uint8_t* q = d.base + int64_t{y} * d.rowBytes + int64_t{x} * 4;
      // Pixels whose first three bytes are all 0 become wholly clear, whatever their fourth byte
      // holds; the others become opaque greys.
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
        std::memset(q, 0, 4);
        continue;
      }
      int32_t m = (p[0] + p[1] + p[2]) / 3;
      // The grey moves from white towards the pixel's mean by the given percentage, and each
      // division rounds down. With m = 200 and opacity 35: 55 * 35 / 255 = 7, 7 * 255 / 100 = 17,
      // so g = 238. An opacity above 100 can push g below 0, hence the clamp on the next line.
      int32_t g = 255 - ((255 - m) * opacity / 255 * 255) / 100;
      q[0] = q[1] = q[2] = static_cast<uint8_t>(g < 0 ? 0 : g > 255 ? 255 : g);
      q[3] = 255;
    }
  return out;
}

// Least form: pictures are drawn with `DrawPicture` into the offscreen; tiles are not rescaled to
//   the current port's display scale.
int16_t ChargeImagesEtat(int16_t pictA, int16_t pictB, ImagesEtat* images, bool deep, int16_t opacity) {
  // The structure is overwritten without disposing what it held, so a loaded one must go through
  // LibereImagesEtat first.
  if (images == nullptr) return 0;
  *images = ImagesEtat{};
  GrafPtr avant = CurrentPort();
  PicHandle a = static_cast<PicHandle>(GetResource(FourCC("PICT"), pictA));
  if (a == nullptr) return 0;
  Rect frame{};
  GetPictureFrame(a, &frame);
  OffsetRect(&frame, static_cast<int16_t>(-frame.left), static_cast<int16_t>(-frame.top));
  images->bounds = frame;
  // Both pictures are drawn into the frame of the first, so the second is scaled to the same size
  // and the two line up pixel for pixel in DessineImageEtat. The caller's port is current again
  // after each drawing.
  auto dessine = [&](PicHandle pic, int16_t depth) -> PortRecord* {
    PortRecord* p = NewOffscreenPort(static_cast<int16_t>(frame.right), static_cast<int16_t>(frame.bottom), depth, 1);
    if (p == nullptr) return nullptr;
    SetPort(p);
    DrawPicture(pic, &frame);
    SetPort(avant);
    return p;
  };
  images->portNormal = dessine(a, 32);
  if (images->portNormal == nullptr) return 0;
  if (pictB == pictA) {
    images->portAutre = OmbreImage(images->portNormal, opacity);
    return 1;
  }
  PicHandle b = static_cast<PicHandle>(GetResource(FourCC("PICT"), pictB));
  if (b == nullptr) {
    DisposePort(images->portNormal);
    images->portNormal = nullptr;
    return 0;
  }
  images->portAutre = dessine(b, deep ? 32 : 1);
  return images->portAutre != nullptr ? 1 : 0;
}

void DessineImageEtat(const ImagesEtat* images, const Rect* destination) {
  PortRecord* ici = CurrentPort();
  if (images == nullptr || destination == nullptr || ici == nullptr || images->portNormal == nullptr) return;
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  // The second image serves as the mask of the first, and a missing one is passed as a null mask.
  // Both share the same bounds, as they were made from one frame.
  const BitMap* mask = images->portAutre ? GetPortBitMapForCopyBits(images->portAutre) : nullptr;
  CopyDeepMask(GetPortBitMapForCopyBits(images->portNormal), mask, GetPortBitMapForCopyBits(ici), &images->bounds,
               &images->bounds, destination, kCopyMode, nullptr);
}

// Clearing the structure after the disposals lets it be released twice, or loaded again.
int16_t LibereImagesEtat(ImagesEtat* images) {
  if (images == nullptr) return 1;
  if (images->portNormal) DisposePort(images->portNormal);
  if (images->portAutre) DisposePort(images->portAutre);
  *images = ImagesEtat{};
  return 1;
}
