/*
 * Builds a corner mask and a blurred shadow image for a window, keeps them in its shapeBuffers,
 * and mixes shadow, blurred backdrop and window pixels into the screen buffer. DrawWindowShadow
 * and DrawWindowBody compare the kept images with the window's present size and call
 * BuildWindowShadow when they do not fit, which frees the old buffers first. Pointers to the
 * record or the backdrop must therefore be read again after a build. Masks run from 0 for full
 * effect to 255 for none, so growing a shape means taking minimums and new margins are filled with
 * 255. Rectangles arrive mostly in logical units and are multiplied by a scale to reach device
 * pixels.
 */
#include "toolkit/windows/IxelWindowShadow.h"

#include <cmath>
#include <cstring>

#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/KelvoDrawArea.h"

namespace {

// Does no range check, so callers clip first. The row offset is worked out in 64 bits because
// width times height can pass the 32-bit range once multiplied by the pixel size.
uint8_t* At(RawImage* image, int32_t x, int32_t y) {
  return image->pixels + (static_cast<int64_t>(y) * image->width + x) * image->bytesPerPixel;
}
const uint8_t* At(const RawImage* image, int32_t x, int32_t y) {
  return image->pixels + (static_cast<int64_t>(y) * image->width + x) * image->bytesPerPixel;
}

// A 1-byte image uses f0 alone. Everything else is written as three bytes, which holds because
// NewRawImage accepts no other sizes.
void Fill(RawImage* image, uint8_t f0, uint8_t f1, uint8_t f2) {
  if (!image->pixels) return;
  int64_t n = static_cast<int64_t>(image->width) * image->height;
  if (image->bytesPerPixel == 1) {
    std::memset(image->pixels, f0, static_cast<size_t>(n));
    return;
  }
  for (int64_t i = 0; i < n; ++i) {
    image->pixels[i * 3] = f0;
    image->pixels[i * 3 + 1] = f1;
    image->pixels[i * 3 + 2] = f2;
  }
}

// The copy has its own pixels and must be disposed of separately. The result is null when memory
// runs out, so callers test it before use.
RawImage* Copy(const RawImage* image) {
  if (!image) return nullptr;
  RawImage* c = NewRawImage(image->width, image->height, image->bytesPerPixel, 0);
  if (c && c->pixels && image->pixels)
    std::memcpy(c->pixels, image->pixels,
                static_cast<size_t>(image->width) * image->height * image->bytesPerPixel);
  return c;
}

int16_t ScaleOf(const IxelWindowRecord* window) { return GetWindowScale(&window->port); }

WindowShadowRecord* Record(const IxelWindowRecord* window) {
  return static_cast<WindowShadowRecord*>(window->shapeBuffers[0]);
}

void FreeRecord(WindowShadowRecord* record) {
  if (!record) return;
  DisposeRawImage(record->cornerMask);
  DisposeRawImage(record->shadowImage);
  IxelDisposePtr(reinterpret_cast<Ptr>(record));
}

// Coverage-based rounded rectangle of w x h device pixels: 0 inside, 255 outside.
// Radii in the order top-left, top-right, bottom-right, bottom-left.
void FillRoundedMask(RawImage* mask, const int32_t radii[4]) {
  // Each pixel is tested at 16 sample points. A sample counts as outside only if it lies beyond
  // the arc's centre on both axes and farther from it than the radius. With radius 4 the nearest
  // sample of pixel (0, 0) is (0.875, 0.875), about 4.42 from the centre (4, 4), so the pixel
  // becomes 255. With 8 samples inside, a pixel gets 255 - 127 = 128. Radius 0 gives a square
  // corner, since no sample lies beyond the centre.
  const int32_t w = mask->width, h = mask->height;
  constexpr int kSub = 4;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          double px = x + (sx + 0.5) / kSub, py = y + (sy + 0.5) / kSub;
          bool left = px < w / 2.0, top = py < h / 2.0;
          int32_t r = radii[top ? (left ? 0 : 1) : (left ? 3 : 2)];
          double cx = left ? r : w - r, cy = top ? r : h - r;
          bool inCorner = (left ? px < cx : px > cx) && (top ? py < cy : py > cy);
          if (!inCorner || (px - cx) * (px - cx) + (py - cy) * (py - cy) <= static_cast<double>(r) * r)
            ++inside;
        }
      }
      *At(mask, x, y) = static_cast<uint8_t>(255 - inside * 255 / (kSub * kSub));
    }
  }
}

// t > 0: t steps of growing (minimum with the four neighbours); t < 0: one step of shrinking.
void Morph(RawImage* shape, int32_t t) {
  if (!shape->pixels || t == 0) return;
  // Every step reads from a snapshot; reading the image being written would let a change run along
  // the scan line within one step. If the snapshot cannot be made, the shape stays as it was.
  RawImage* source = Copy(shape);
  if (!source) return;
  int32_t steps = t > 0 ? t : 1;
  for (int32_t step = 0; step < steps; ++step) {
    // The snapshot must catch up with the previous step's result. The byte count leaves out the
    // pixel size, so the shape has to be a 1-byte image.
    if (step > 0) std::memcpy(source->pixels, shape->pixels, static_cast<size_t>(shape->width) * shape->height);
    for (int32_t y = 0; y < shape->height; ++y) {
      for (int32_t x = 0; x < shape->width; ++x) {
        uint8_t v = *At(source, x, y);
        const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
          // Neighbours beyond the edge are ignored, and nothing is written outside the image, so
          // the caller must pad before growing.
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= shape->width || ny[k] >= shape->height) continue;
          uint8_t n = *At(source, nx[k], ny[k]);
          v = t > 0 ? (n < v ? n : v) : (n > v ? n : v);
        }
        *At(shape, x, y) = v;
      }
    }
  }
  DisposeRawImage(source);
}

// One direction of a box pass: out[i] for w <= i <= n - w - 1 is the average of in[i - w ..
// i + w - 1]; step is the distance between neighbours, channels the bytes per pixel.
void BoxLine(const uint8_t* in, uint8_t* out, int32_t n, int64_t step, int32_t channels,
             int32_t w, const uint8_t* mask, int64_t maskStep) {
  // A line shorter than 2w + 1 is left unwritten, as are the w values at either end; the caller
  // fills them beforehand. w must be positive because 2w is the divisor. Example: 0, 30, 60, 90
  // with w = 1 gives 15 at index 1 and 45 at index 2.
  if (n - w - 1 < w) return;
  for (int32_t c = 0; c < channels; ++c) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < 2 * w; ++i) sum += in[i * step + c];
    for (int32_t i = w; i <= n - w - 1; ++i) {
      uint32_t v = sum / static_cast<uint32_t>(2 * w);
      // The mask forces only the output to 0. The running sum still takes in the real values, so
      // pixels beyond the masked region are averaged correctly.
      if (mask && mask[i * maskStep] == 0) v = 0;
      out[i * step + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
      if (i + w < n) sum += in[(i + w) * step + c];
      sum -= in[(i - w) * step + c];
    }
  }
}

}  // namespace

RawImage* NewRawImage(int32_t width, int32_t height, int16_t bytesPerPixel, uint8_t fill) {
  // The upper limit keeps the sides within the int16_t fields they are stored in.
  if (width > 32767 || height > 32767 || (bytesPerPixel != 1 && bytesPerPixel != 3)) return nullptr;
  auto* image = reinterpret_cast<RawImage*>(IxelNewPtrClear(sizeof(RawImage), FourCC("rawi")));
  if (!image) return nullptr;
  image->width = static_cast<int16_t>(width);
  image->height = static_cast<int16_t>(height);
  image->bytesPerPixel = bytesPerPixel;
  // A side of zero or less still yields an image, with pixels left null by the cleared allocation.
  // A non-null result is therefore not enough; callers also test pixels.
  if (width > 0 && height > 0) {
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel;
    image->pixels = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(bytes), FourCC("rwid")));
    if (!image->pixels) {
      IxelDisposePtr(reinterpret_cast<Ptr>(image));
      return nullptr;
    }
    Fill(image, fill, fill, fill);
  }
  return image;
}

void DisposeRawImage(RawImage* image) {
  if (!image) return;
  if (image->pixels) IxelDisposePtr(reinterpret_cast<Ptr>(image->pixels));
  IxelDisposePtr(reinterpret_cast<Ptr>(image));
}

// Offsets do not count: a shadow with neither blur nor spread is not soft, however far it is
// moved.
Boolean HasSoftShadow(const WindowShadowSettings* s) {
  return s && (s->blur != 0 || s->spread != 0) && s->opacity != 1000;
}

// Entries 4 to 7 are the radii, in the order FillRoundedMask takes them; one non-zero entry is
// enough.
Boolean HasRoundedCorners(const int16_t f[9]) {
  return f && (f[4] != 0 || f[5] != 0 || f[6] != 0 || f[7] != 0);
}

void ClearRawImageRect(RawImage* image, const Rect* rect) {
  if (!image || !rect || !image->pixels) return;
  // After clipping, an inverted or wholly outside rectangle leaves the loops with nothing to do.
  // BuildWindowShadow relies on this when its insets exceed half the window.
  int32_t top = rect->top < 0 ? 0 : rect->top, left = rect->left < 0 ? 0 : rect->left;
  int32_t bottom = rect->bottom > image->height ? image->height : rect->bottom;
  int32_t right = rect->right > image->width ? image->width : rect->right;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) std::memset(At(image, x, y), 0, image->bytesPerPixel);
}

void PadRawImage(RawImage* image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 uint8_t fill0, uint8_t fill1, uint8_t fill2) {
  if (!image) return;
  // Example: a 10 pixel wide image with left -2 and right 3 becomes 11 wide; old column 2 lands at
  // 0, and columns 8 to 10 hold the fill.
  int32_t w = image->width + left + right, h = image->height + top + bottom;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  RawImage* fresh = NewRawImage(w, h, image->bytesPerPixel, 0);
  // On failure the image keeps its old size and pixels, so a caller that needs two images to match
  // must compare their sizes afterwards.
  if (!fresh) return;
  Fill(fresh, fill0, fill1, fill2);
  for (int32_t y = 0; y < image->height && fresh->pixels && image->pixels; ++y) {
    int32_t ty = y + top;
    if (ty < 0 || ty >= h) continue;
    for (int32_t x = 0; x < image->width; ++x) {
      int32_t tx = x + left;
      if (tx < 0 || tx >= w) continue;
      std::memcpy(At(fresh, tx, ty), At(image, x, y), image->bytesPerPixel);
    }
  }
  // The image takes over the new pixel buffer and only the emptied struct is freed. The caller's
  // RawImage pointer stays valid, but a saved pixels pointer does not.
  if (image->pixels) IxelDisposePtr(reinterpret_cast<Ptr>(image->pixels));
  image->width = fresh->width;
  image->height = fresh->height;
  image->pixels = fresh->pixels;
  IxelDisposePtr(reinterpret_cast<Ptr>(fresh));
}

RawImage* RawImageFromDrawArea(const KelvoDrawArea* area, const Rect* rect) {
  if (!area || !rect || !area->pixels) return nullptr;
  RawImage* image = NewRawImage(rect->right - rect->left, rect->bottom - rect->top, 3, 0);
  if (!image || !image->pixels) return image;
  // The area's width and height are logical, so they are scaled before being compared with the
  // device pixel positions.
  const int64_t aw = static_cast<int64_t>(area->width) * area->scale;
  const int64_t ah = static_cast<int64_t>(area->height) * area->scale;
  for (int32_t y = 0; y < image->height; ++y) {
    int64_t sy = rect->top + y;
    if (sy < 0 || sy >= ah) continue;
    for (int32_t x = 0; x < image->width; ++x) {
      int64_t sx = rect->left + x;
      if (sx < 0 || sx >= aw) continue;
      const uint8_t* p = area->pixels + sy * area->rowBytes + sx * area->bytesPerPixel;
      uint8_t* d = At(image, x, y);
      // Areas with fewer than three bytes per pixel have their first byte repeated in all three
      // channels.
      if (area->bytesPerPixel >= 3)
        std::memcpy(d, p, 3);
      else
        d[0] = d[1] = d[2] = p[0];
    }
  }
  return image;
}

int32_t BoxBlurHalfWidths(float radius, int16_t passes, int32_t* out, int32_t max) {
  const int32_t e = static_cast<int32_t>(radius);
  int32_t used = 0, count = 0;
  if (e <= 0 || passes < 0) return 0;
  // The radius is shared out in halving parts. For radius 8 and 2 passes the divisor is 3: the
  // first part is 5.33, rounded to 5, the second 2.67, rounded to 3, and together they make 8.
  const float denominator = static_cast<float>((1 << passes) - 1);
  for (int32_t n = passes; n >= 0 && used < e; --n) {
    int64_t u = 0;
    if (n > 0 && denominator > 0) {
      float f = (static_cast<float>(e) / denominator) * static_cast<float>(1 << (n - 1));
      u = static_cast<int64_t>(static_cast<double>(f) + 0.5);
    }
    // A share below 3 takes the whole remainder instead, which ends the loop: radius 2 gives a
    // single pass of 2. Since used < e here, the width is always positive, as BoxLine requires.
    // With passes 0 the only turn takes the full radius.
    int32_t w = u >= 3 ? static_cast<int32_t>(u) : e - used;
    // count goes on past max, so the caller must also bound its own loop by the size of its array.
    if (count < max && out) out[count] = w;
    ++count;
    used += w;
  }
  return count;
}

void BoxBlurRawImage(RawImage* image, RawImage* mask, int16_t passes, uint8_t fill0,
                     uint8_t fill1, uint8_t fill2, float radius) {
  if (!image) return;
  const int32_t e = static_cast<int32_t>(radius);
  // No half-width exceeds e, so the margins BoxLine leaves unwritten fall inside this padding and
  // every original pixel is recalculated. The image is cropped back at the end, but the mask keeps
  // its padding after the call.
  PadRawImage(image, e, e, e, e, fill0, fill1, fill2);
  if (mask) PadRawImage(mask, e, e, e, e, 255, 255, 255);
  // Padding one of the two can fail for lack of memory; a mask of another size would be indexed
  // out of step, so it is dropped.
  if (mask && (mask->width != image->width || mask->height != image->height || mask->bytesPerPixel != 1))
    mask = nullptr;
  RawImage* work = NewRawImage(image->width, image->height, image->bytesPerPixel, 0);
  if (work && work->pixels && image->pixels) {
    // BoxLine does not write the ends of a line, so work needs the fill there before the vertical
    // pass reads it.
    Fill(work, fill0, fill1, fill2);
    int32_t widths[32];
    int32_t count = BoxBlurHalfWidths(radius, passes, widths, 32);
    const int32_t bpp = image->bytesPerPixel, w = image->width, h = image->height;
    const uint8_t* m = mask && bpp == 1 ? mask->pixels : nullptr;
    for (int32_t k = 0; k < count && k < 32; ++k) {
      const int32_t hw = widths[k];
      // Rows go from image to work and columns from work back to image, so each round ends with
      // its result in image, ready for the next half-width.
      for (int32_t y = 0; y < h; ++y)
        BoxLine(At(image, 0, y), At(work, 0, y), w, bpp, bpp, hw, m ? m + static_cast<int64_t>(y) * w : nullptr, 1);
      for (int32_t x = 0; x < w; ++x)
        BoxLine(At(work, x, 0), At(image, x, 0), h, static_cast<int64_t>(w) * bpp, bpp, hw,
                m ? m + x : nullptr, w);
    }
  }
  DisposeRawImage(work);
  PadRawImage(image, -e, -e, -e, -e, fill0, fill1, fill2);
}

void BlurDrawAreaRect(KelvoDrawArea* target, const Rect* rect, const KelvoDrawArea* overlayArea,
                      const Rect* overlayRect, const RawImage* mask, int32_t maskLeft,
                      int32_t maskTop, int32_t radius, int16_t passes, uint8_t fill0,
                      uint8_t fill1, uint8_t fill2) {
  if (!target || !rect || !target->pixels) return;
  const int32_t e = target->scale > 0 ? target->scale : 1;
  const int32_t a = radius * e;
  const int32_t rl = rect->left * e, rt = rect->top * e, rr = rect->right * e, rb = rect->bottom * e;
  // The blur draws the fill colour inwards by up to a pixels from the edge of work. The margin of
  // 2a keeps that away from the rectangle. With scale 2 and radius 5, a is 10 and the rectangle
  // starts at (20, 20) in work.
  Rect grown{static_cast<int16_t>(rt - 2 * a), static_cast<int16_t>(rl - 2 * a),
             static_cast<int16_t>(rb + 2 * a), static_cast<int16_t>(rr + 2 * a)};
  RawImage* work = RawImageFromDrawArea(target, &grown);
  if (!work || !work->pixels) {
    IxelErreur("RawOnRaw wrong target");
    DisposeRawImage(work);
    return;
  }
  int32_t os = 1;
  if (overlayArea) {
    if (!overlayArea->pixels || !overlayRect) {
      IxelErreur("RawOnRaw img and mask NULL");
      DisposeRawImage(work);
      return;
    }
    os = overlayArea->scale > 0 ? overlayArea->scale : 1;
    // Only the origin of overlayRect is used; the extent comes from the overlay area itself. Its
    // pixels replace the target's in work before the blur, so they are what shows through.
    const int32_t ox = overlayRect->left * os, oy = overlayRect->top * os;
    const int64_t ow = static_cast<int64_t>(overlayArea->width) * os, oh = static_cast<int64_t>(overlayArea->height) * os;
    for (int64_t y = 0; y < oh; ++y) {
      int64_t wy = oy + y - grown.top;
      if (wy < 0 || wy >= work->height) continue;
      for (int64_t x = 0; x < ow; ++x) {
        int64_t wx = ox + x - grown.left;
        if (wx < 0 || wx >= work->width) continue;
        const uint8_t* p = overlayArea->pixels + y * overlayArea->rowBytes + x * overlayArea->bytesPerPixel;
        uint8_t* d = At(work, static_cast<int32_t>(wx), static_cast<int32_t>(wy));
        if (overlayArea->bytesPerPixel >= 3)
          std::memcpy(d, p, 3);
        else
          d[0] = d[1] = d[2] = p[0];
      }
    }
  }
  BoxBlurRawImage(work, nullptr, passes, fill0, fill1, fill2, static_cast<float>(a));
  const int64_t tw = static_cast<int64_t>(target->width) * e, th = static_cast<int64_t>(target->height) * e;
  for (int32_t y = rt; y < rb; ++y) {
    if (y < 0 || y >= th) continue;
    for (int32_t x = rl; x < rr; ++x) {
      if (x < 0 || x >= tw) continue;
      // Only the rectangle itself is written back; the margin served as input to the blur.
      const uint8_t* b = At(work, x - rl + 2 * a, y - rt + 2 * a);
      uint8_t* d = target->pixels + static_cast<int64_t>(y) * target->rowBytes + static_cast<int64_t>(x) * target->bytesPerPixel;
      if (mask && mask->pixels) {
        int64_t mx = static_cast<int64_t>(maskLeft) * os + (x - rl), my = static_cast<int64_t>(maskTop) * os + (y - rt);
        if (mx < 0 || my < 0 || mx >= mask->width || my >= mask->height) continue;
        uint8_t v = *At(mask, static_cast<int32_t>(mx), static_cast<int32_t>(my));
        // 255 keeps the target pixel and 0 takes the blurred one. Positions outside the mask are
        // also left alone.
        if (v == 255) continue;
        for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((d[k] * v + b[k] * (255 - v)) / 255);
      } else {
        std::memcpy(d, b, 3);
      }
    }
  }
  DisposeRawImage(work);
}

WindowShadowRecord* GetWindowShadowRecord(const IxelWindowRecord* window) {
  // The record still belongs to the window. The pointer holds only until the next build or
  // disposal, and either draw call may trigger a build.
  return window ? Record(window) : nullptr;
}

void DisposeWindowShadow(IxelWindowRecord* window) {
  if (!window) return;
  FreeRecord(Record(window));
  KelvoDisposeDrawArea(static_cast<KelvoDrawArea*>(window->shapeBuffers[1]));
  // Clearing both pointers lets the draw calls see that nothing is kept, and prevents a second
  // disposal from freeing the same memory.
  window->shapeBuffers[0] = window->shapeBuffers[1] = nullptr;
}

// Least form: the corner mask is a 4 x 4 supersampled rounded rectangle of its own, not the
//   anti-aliased renderer's (toolkit/render/); windows take their shadow from the class's 'tsha'
//   item and nobody sets their frame settings (corner radii) yet (the theme's `ComputeWindowShadow`
//   is missing).
void BuildWindowShadow(IxelWindowRecord* window, const Rect* frameRect, const int16_t frameSettings[9]) {
  if (!window || !frameRect) return;
  const int32_t s = ScaleOf(window);
  // The draw calls pass the window's own array, which needs no copy and must not be given to
  // memcpy as both source and destination.
  if (frameSettings && frameSettings != window->frameSettings)
    std::memcpy(window->frameSettings, frameSettings, sizeof window->frameSettings);
  DisposeWindowShadow(window);
  auto* record = reinterpret_cast<WindowShadowRecord*>(IxelNewPtrClear(sizeof(WindowShadowRecord), FourCC("swsh")));
  if (!record) return;
  const int32_t dw = (frameRect->right - frameRect->left) * s, dh = (frameRect->bottom - frameRect->top) * s;
  const WindowShadowSettings& sh = window->shadow;
  if (window->transparency != 0 && window->backdropBlur != 0)
    window->shapeBuffers[1] = KelvoNewDrawArea(dw, dh, 24, s, 0, nullptr);
  const int32_t b = sh.blur, p = sh.spread;
  RawImage* cut = nullptr;
  if (!((b == 0 && p == 0) || sh.opacity == 1000)) cut = NewRawImage(dw, dh, 1, 255);
  // h is the inset of the core, where the shadow stays solid. The shape grows by the spread, so
  // this inset lies exactly one blur radius inside the grown edge. With scale 1, blur 10 and
  // spread 4, h is 6, and 6 + 4 = 10.
  const int32_t h = s * (b - p);
  const int16_t* f = window->frameSettings;
  if (HasRoundedCorners(f)) {
    int32_t radii[4] = {f[4] * s, f[5] * s, f[6] * s, f[7] * s};
    int32_t largest = 0;
    for (int32_t r : radii) largest = r > largest ? r : largest;
    if (cut) {
      // With rounded corners the core moves further in by the largest radius, to keep clear of the
      // arcs.
      int32_t in = largest + h;
      Rect inner{static_cast<int16_t>(in), static_cast<int16_t>(in), static_cast<int16_t>(dh - in),
                 static_cast<int16_t>(dw - in)};
      ClearRawImageRect(cut, &inner);
    }
    record->cornerMask = NewRawImage(dw, dh, 1, 255);
    if (record->cornerMask && record->cornerMask->pixels) FillRoundedMask(record->cornerMask, radii);
  }
  if (HasSoftShadow(&sh) && cut) {
    RawImage* shape = record->cornerMask;
    RawImage* temporary = nullptr;
    if (!shape) {
      // Without a corner mask the shape is a plain rectangle, entirely inside. The 255 padding
      // added later gives it its edge.
      shape = temporary = NewRawImage(dw, dh, 1, 0);
      Rect inner{static_cast<int16_t>(h), static_cast<int16_t>(h), static_cast<int16_t>(dh - h),
                 static_cast<int16_t>(dw - h)};
      ClearRawImageRect(cut, &inner);
    }
    RawImage* shadow = Copy(shape);
    RawImage* keep = Copy(cut);
    const int32_t t = s * p, r = s * b;
    if (shadow && keep) {
      if (t != 0) {
        // Padding comes before Morph so that the shape has room to grow. Both images get the same
        // margins because keep is compared with shadow pixel by pixel.
        PadRawImage(shadow, t, t, t, t, 255, 255, 255);
        PadRawImage(keep, t, t, t, t, 255, 255, 255);
        Morph(shadow, t);
        int64_t n = static_cast<int64_t>(shadow->width) * shadow->height;
        if (shadow->pixels && keep->pixels && keep->width == shadow->width && keep->height == shadow->height)
          for (int64_t i = 0; i < n; ++i)
            if (keep->pixels[i] == 0) shadow->pixels[i] = 0;
      }
      // This second margin is the room the blur fades into. BoxBlurRawImage pads and crops for
      // itself, so the shadow keeps this size.
      PadRawImage(shadow, r, r, r, r, 255, 255, 255);
      PadRawImage(keep, r, r, r, r, 255, 255, 255);
      BoxBlurRawImage(shadow, keep, 2, 255, 255, 255, static_cast<float>(r));
      record->shadowImage = shadow;
      // Half the growth moves the image back so that it is centred on the window before the offset
      // applies. A window 200 wide with scale 1, blur 10 and spread 4 has an image 228 wide, so
      // offsetX is hOffset - 14.
      record->offsetX = static_cast<int16_t>(sh.hOffset - (shadow->width - shape->width) / 2);
      record->offsetY = static_cast<int16_t>(sh.vOffset - (shadow->height - shape->height) / 2);
    } else {
      DisposeRawImage(shadow);
    }
    DisposeRawImage(keep);
    // shape may be the record's corner mask, so only the temporary one is freed here.
    DisposeRawImage(temporary);
  }
  DisposeRawImage(cut);
  // The window gets the record only if it holds an image; otherwise shapeBuffers[0] stays null.
  if (record->cornerMask || record->shadowImage)
    window->shapeBuffers[0] = record;
  else
    FreeRecord(record);
}

void DrawWindowShadow(KelvoDrawArea* screen, IxelWindowRecord* window, const Rect* windowRect,
                      const Rect* clip) {
  if (!screen || !window || !windowRect || !clip || !screen->pixels) return;
  const WindowShadowSettings& sh = window->shadow;
  const int32_t s = ScaleOf(window);
  const int32_t ww = windowRect->right - windowRect->left, wh = windowRect->bottom - windowRect->top;
  WindowShadowRecord* record = Record(window);
  if (HasSoftShadow(&sh)) {
    // This must match the margins BuildWindowShadow adds: spread and blur once on each side. Only
    // the size is compared; the colour is applied while drawing and needs no new image.
    const int32_t grow = 2 * sh.blur + 2 * sh.spread;
    if (!record || !record->shadowImage || record->shadowImage->width != s * (ww + grow) ||
        record->shadowImage->height != s * (wh + grow)) {
      Rect frame{0, 0, static_cast<int16_t>(wh), static_cast<int16_t>(ww)};
      BuildWindowShadow(window, &frame, window->frameSettings);
      record = Record(window);
    }
  }
  if (!record || !record->shadowImage || !record->shadowImage->pixels) return;
  const RawImage* image = record->shadowImage;
  const int32_t es = screen->scale > 0 ? screen->scale : 1;
  const int64_t x0 = static_cast<int64_t>(s) * windowRect->left + record->offsetX;
  const int64_t y0 = static_cast<int64_t>(s) * windowRect->top + record->offsetY;
  int64_t cl = static_cast<int64_t>(clip->left) * es, ct = static_cast<int64_t>(clip->top) * es;
  int64_t cr = static_cast<int64_t>(clip->right) * es, cb = static_cast<int64_t>(clip->bottom) * es;
  if (cl < 0) cl = 0;
  if (ct < 0) ct = 0;
  if (cr > static_cast<int64_t>(screen->width) * es) cr = static_cast<int64_t>(screen->width) * es;
  if (cb > static_cast<int64_t>(screen->height) * es) cb = static_cast<int64_t>(screen->height) * es;
  const int32_t k = 1000 - (1000 - window->transparency) * sh.opacity / 1000;
  // The top byte of each 16-bit channel is taken, in the blue, green, red order of the screen
  // pixels.
  const uint8_t colour[3] = {static_cast<uint8_t>(sh.colour.blue >> 8), static_cast<uint8_t>(sh.colour.green >> 8),
                             static_cast<uint8_t>(sh.colour.red >> 8)};
  for (int32_t y = 0; y < image->height; ++y) {
    int64_t dy = y0 + y;
    if (dy < ct || dy >= cb) continue;
    for (int32_t x = 0; x < image->width; ++x) {
      int64_t dx = x0 + x;
      if (dx < cl || dx >= cr) continue;
      int32_t v = *At(image, x, y);
      if (v == 255) continue;
      // k moves the mask value towards 255 in thousandths, which weakens the shadow. With v = 55
      // and k = 500, m is 55 + 100 = 155, so the shadow colour gets 100 parts and the screen 155
      // of 255.
      int32_t m = v + (255 - v) * k / 1000;
      int32_t n = 255 - m;
      uint8_t* d = screen->pixels + dy * screen->rowBytes + dx * screen->bytesPerPixel;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((colour[c] * n + m * d[c]) / 255);
    }
  }
}

void DrawWindowBody(IxelWindowRecord* window, const KelvoDrawArea* area, KelvoDrawArea* screen,
                    const Rect* windowRect, const Rect* clip) {
  if (!window || !area || !screen || !windowRect || !clip) return;
  const int32_t s = ScaleOf(window);
  const int32_t ww = windowRect->right - windowRect->left, wh = windowRect->bottom - windowRect->top;
  WindowShadowRecord* record = Record(window);
  // Only rounded corners need a record here; a square window is drawn without one. Dividing the
  // mask by the scale compares it in logical units.
  if (HasRoundedCorners(window->frameSettings) &&
      (!record || !record->cornerMask || record->cornerMask->width / s != ww ||
       record->cornerMask->height / s != wh)) {
    Rect frame{0, 0, static_cast<int16_t>(wh), static_cast<int16_t>(ww)};
    BuildWindowShadow(window, &frame, window->frameSettings);
    record = Record(window);
  }
  Rect r{windowRect->top > clip->top ? windowRect->top : clip->top,
         windowRect->left > clip->left ? windowRect->left : clip->left,
         windowRect->bottom < clip->bottom ? windowRect->bottom : clip->bottom,
         windowRect->right < clip->right ? windowRect->right : clip->right};
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The clipped-off part on the left and top is also the starting point inside the window area,
  // the mask and the backdrop.
  const int32_t skipLeft = r.left - windowRect->left, skipTop = r.top - windowRect->top;
  const RawImage* mask = record ? record->cornerMask : nullptr;
  // Fetched after the possible rebuild, which frees the previous backdrop.
  auto* backdrop = static_cast<KelvoDrawArea*>(window->shapeBuffers[1]);
  if (window->transparency != 0 && window->backdropBlur != 0 && backdrop) {
    // The screen under the window is saved first, then blurred in place through the corner mask.
    // Both steps must come before the body, which is mixed over the result.
    KelvoCopyDrawArea(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, backdrop, skipLeft,
                      skipTop, 0);
    BlurDrawAreaRect(screen, &r, backdrop, windowRect, mask, skipLeft, skipTop, window->backdropBlur,
                     2, 0, 0, 0);
  }
  const int32_t es = screen->scale > 0 ? screen->scale : 1;
  const int32_t as = area->scale > 0 ? area->scale : 1;
  // The loop below uses the single scale s to index mask, area and screen, so it needs all three
  // to agree. Otherwise the area is copied as a rectangle, without the corner mask.
  if (!mask || !mask->pixels || es != s || as != s) {
    KelvoCopyDrawArea(area, skipLeft, skipTop, r.right - r.left, r.bottom - r.top, screen, r.left, r.top,
                      window->transparency);
    return;
  }
  // Transparency in thousandths becomes opacity out of 255: 0 gives 255, 500 gives 128 and 1000
  // gives 0.
  const int32_t v = 255 - window->transparency * 255 / 1000;
  const int64_t sw = static_cast<int64_t>(screen->width) * es, shh = static_cast<int64_t>(screen->height) * es;
  const int64_t aw = static_cast<int64_t>(area->width) * as, ah = static_cast<int64_t>(area->height) * as;
  for (int32_t y = skipTop * s; y < (skipTop + r.bottom - r.top) * s; ++y) {
    int64_t dy = static_cast<int64_t>(windowRect->top) * s + y;
    if (dy < 0 || dy >= shh || y >= ah || y >= mask->height) continue;
    for (int32_t x = skipLeft * s; x < (skipLeft + r.right - r.left) * s; ++x) {
      int64_t dx = static_cast<int64_t>(windowRect->left) * s + x;
      if (dx < 0 || dx >= sw || x >= aw || x >= mask->width) continue;
      const int32_t m = *At(mask, x, y);
      const uint8_t* p = area->pixels + static_cast<int64_t>(y) * area->rowBytes + static_cast<int64_t>(x) * area->bytesPerPixel;
      uint8_t* d = screen->pixels + dy * screen->rowBytes + dx * screen->bytesPerPixel;
      if (v == 255 && area->bytesPerPixel == 4 && screen->bytesPerPixel == 4) {
        // Inside the corners all four bytes are copied. On the arc only the three colour bytes are
        // mixed, and the screen's fourth byte stays as it was.
        if (m == 0)
          std::memcpy(d, p, 4);
        else
          for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((p[c] * (255 - m) + d[c] * m) / 255);
      } else if (v == 255) {
        if (m == 0) {
          std::memcpy(d, p, 3);
        } else {
          // The factor is 1/255, which turns the mask's coverage into a share between 0 and 1.
          float a = static_cast<float>((255 - m) * 0.00392156862745098);
          for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] * (1.0f - a) + p[c] * a);
        }
      } else {
        // Coverage and opacity are both out of 255, so the factor is 1/65025. With m = 0 and v =
        // 128 the window's share is about 0.5.
        float a = static_cast<float>((255 - m) * v * 0.000015378700499807768);
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] * (1.0f - a) + p[c] * a);
      }
    }
  }
}
