/*
 * Turns pen drawing in a port's local coordinates into inclusive pixel rectangles for the
 * installed fill callback. Lines, frames, fills and erases go through EmitLocal, which either
 * hands the area to the pixel pattern filler or shifts it by the port's bounds for
 * ClipAndEmitRect. That function rebuilds the drawing clip if it is dirty, then cuts the rectangle
 * against it band by band. The clip, its dirty flag, the cached band and the record of the clip's
 * source must change together.
 */
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelPixPat.h"

#include <cstring>
#include <vector>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/render/IxelPathFill.h"

namespace {
// Stays across resets: the rasterizer's scratch state.
SpanCallbacks gCallbacks = {};
RgnHandle gDrawClip = nullptr;
bool gClipDirty = false;
bool gInvalidationEnabled = true;

// Band cache of a non-rectangular drawing clip.
constexpr int16_t kNoBand = 32766;
// Stays across resets: the rasterizer's scratch state.
int16_t gBandTop = kNoBand;
// First row below the cached band; it has meaning only while gBandTop is not kNoBand, since
// ResetBand leaves it alone.
int16_t gBandEnd = kNoBand;
int32_t gNextLine = 0;        // word offset into the clip's scan data
// Pairs of left and exclusive right edges for rows gBandTop to gBandEnd - 1, closed by kScanEnd.
int16_t* gCachedRow = nullptr;

// What the drawing clip was last made from by ValidateDrawClipOfPort: the port's fields its
// making reads and its two regions' bytes. The same inputs make the same clip, whatever port
// record holds them; anything else that sets the clip forgets them.
struct SourceClip {
  bool valide = false;
  const PortRecord* port = nullptr;
  Rect bounds{}, portRect{};
  uint8_t frameMode = 0;
  int16_t scale = 0;
  int32_t deviceWidth = 0, deviceHeight = 0;
  std::vector<uint8_t> vis, clip;
};
// Stays across resets with the clip it describes.
SourceClip gSourceClip;

// The size is compared first, so memcmp stays inside both blocks. A null region or one under 10
// bytes never matches, which forces a rebuild.
bool MemesOctets(const std::vector<uint8_t>& gardes, RgnHandle rgn) {
  if (!rgn || !*rgn || (*rgn)->rgnSize < 10) return false;
  const size_t n = static_cast<size_t>((*rgn)->rgnSize);
  return n == gardes.size() && std::memcmp(gardes.data(), *rgn, n) == 0;
}

// Copies the bytes rather than the handle, so that a region edited in place later shows up as a
// difference. The caller has checked the handle.
void Garde(std::vector<uint8_t>* gardes, RgnHandle rgn) {
  const uint8_t* o = reinterpret_cast<const uint8_t*>(*rgn);
  gardes->assign(o, o + static_cast<size_t>((*rgn)->rgnSize));
}

// The port's address counts too: another record with equal values still rebuilds the clip.
bool MemeSource(const PortRecord* port) {
  const SourceClip& s = gSourceClip;
  return s.valide && s.port == port && std::memcmp(&s.bounds, &port->bounds, sizeof(Rect)) == 0 &&
         std::memcmp(&s.portRect, &port->portRect, sizeof(Rect)) == 0 && s.frameMode == port->frameMode &&
         s.scale == port->scale && s.deviceWidth == port->deviceWidth && s.deviceHeight == port->deviceHeight &&
         MemesOctets(s.vis, port->visRgn) && MemesOctets(s.clip, port->clipRgn);
}

uint8_t gHighlightByte = 0x80;
bool gPictureDrawing = false;
bool gCopySwitchA = true, gCopySwitchB = true;

void ResetBand() { gBandTop = kNoBand; }

bool Recording(const PortRecord* p) { return p->rgnSave != nullptr; }

void Emit(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PortRecord* p) {
  gCallbacks.fill(x1, y1, x2, y2, static_cast<int16_t>(y1 + p->bounds.top), p->bounds.left);
}

// Folds clip lines up to row y into the cached row, from the start or from the next line.
void FoldTo(int16_t y, bool fromStart) {
  const int16_t* data = RgnScanData(gDrawClip);
  // Lines fold downwards only, so a row above the cached band has to start again from an empty
  // list.
  if (fromStart) {
    gCachedRow[0] = kScanEnd;
    gNextLine = 0;
  }
  const int16_t* next = AdvanceRegionLines(gCachedRow, y, data + gNextLine);
  gNextLine = static_cast<int32_t>(next - data);
}

int16_t NextRowOrBottom() {
  int16_t next = RgnScanData(gDrawClip)[gNextLine];
  return next == kScanEnd ? (*gDrawClip)->rgnBBox.bottom : next;
}

// A pen rectangle in local coordinates (inclusive), moved into pixel coordinates.
void EmitLocal(int32_t l, int32_t t, int32_t r, int32_t b) {
  PortRecord* p = CurrentPort();
  if (!p || r < l || b < t) return;
  auto clamp = [](int32_t v) -> int16_t {
    return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v);
  };
  // A pixel pattern is filled from local coordinates through a half-open rectangle, hence the + 1.
  // Modes with the value 2 bit set, and region recording, take the clipped path below.
  if (p->penPixPat && !(p->pnMode & 2) && !Recording(p)) {
    const Rect tile{clamp(t), clamp(l), clamp(b + 1), clamp(r + 1)};
    FillRectPixPat(&tile, reinterpret_cast<PixPatHandle>(p->penPixPat));
    return;
  }
  ClipAndEmitRect(clamp(l - p->bounds.left), clamp(t - p->bounds.top), clamp(r - p->bounds.left),
                  clamp(b - p->bounds.top));
}

void SetPenLoc(PortRecord* p, int16_t h, int16_t v) {
  p->pnLoc = Point{v, h};
  p->penLocF[0] = h;
  p->penLocF[1] = v;
}
}  // namespace

void InstallSpanCallbacks(const SpanCallbacks* callbacks) {
  if (callbacks) gCallbacks = *callbacks;
}

void GetSpanCallbacks(SpanCallbacks* out) {
  if (out) *out = gCallbacks;
}

RgnHandle GetDrawClipRgn() { return gDrawClip; }

Boolean InitDrawClip() {
  if (!gCachedRow) {
    gCachedRow = reinterpret_cast<int16_t*>(IxelNewPtr(kScanListWords * 2, FourCC("Arc1")));
    if (!gCachedRow) return false;
    gCachedRow[0] = kScanEnd;
  }
  if (!gDrawClip) gDrawClip = NewRgn();
  if (!gDrawClip) return false;
  SetRectRgn(gDrawClip, -32000, -32000, 32000, 32000);
  gSourceClip.valide = false;
  gClipDirty = false;
  ResetBand();
  return true;
}

void InvalidateDrawClip() {
  if (gInvalidationEnabled) gClipDirty = true;
}

void EnableDrawClipInvalidation(Boolean flag) {
  // Enabling marks the clip dirty, so the next drawing rebuilds it from the port. Disabling drops
  // a pending rebuild and leaves the clip as it is.
  gClipDirty = flag;
  gInvalidationEnabled = flag;
}

Boolean IsDrawClipDirty() { return gClipDirty; }

void SetDrawClipRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!gDrawClip) return;
  SetRectRgn(gDrawClip, left, top, right, bottom);
  // The clip no longer comes from a port, so the next validation must not take the shortcut for an
  // unchanged source.
  gSourceClip.valide = false;
  gClipDirty = false;
  ResetBand();
}

void ValidateDrawClipOfPort(PortRecord* port) {
  if (!port || !gDrawClip) return;
  gClipDirty = false;
  ResetBand();
  if (MemeSource(port)) return;
  // The port's regions are in local coordinates, so they are intersected first and then shifted:
  // with bounds.left at -100, local column 0 becomes pixel column 100.
  SectRgn(port->visRgn, port->clipRgn, gDrawClip);
  OffsetRgn(gDrawClip, static_cast<int16_t>(-port->bounds.left), static_cast<int16_t>(-port->bounds.top));
  ClipToPortArea(port, gDrawClip);
  SourceClip& s = gSourceClip;
  // An empty clip is not kept: short memory makes one too, which the next validation mends.
  s.valide = !RgnIsEmpty(gDrawClip) && port->visRgn && *port->visRgn && (*port->visRgn)->rgnSize >= 10 && port->clipRgn &&
             *port->clipRgn && (*port->clipRgn)->rgnSize >= 10;
  if (!s.valide) return;
  s.port = port;
  s.bounds = port->bounds;
  s.portRect = port->portRect;
  s.frameMode = port->frameMode;
  s.scale = port->scale;
  s.deviceWidth = port->deviceWidth;
  s.deviceHeight = port->deviceHeight;
  Garde(&s.vis, port->visRgn);
  Garde(&s.clip, port->clipRgn);
}

void ValidateDrawClip() {
  if (gClipDirty && CurrentPort()) ValidateDrawClipOfPort(CurrentPort());
}

void ClipAndEmitRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  ValidateDrawClip();
  PortRecord* p = CurrentPort();
  if (!gDrawClip || !p || !gCallbacks.fill || !gCachedRow || !InitRgnScratch()) return;
  const Rect b = (*gDrawClip)->rgnBBox;
  if (IxelStampRecording() && x1 <= x2 && y1 <= y2)
    IxelStampNeedsClip(x1, y1, static_cast<int16_t>(x2 + 1), static_cast<int16_t>(y2 + 1));
  // x2 and y2 are inclusive while the box's right and bottom are exclusive, hence the unequal
  // comparisons and the - 1 when trimming.
  if (!(x1 < b.right && x2 >= b.left && y1 < b.bottom && y2 >= b.top) || x1 > x2 || y1 > y2) return;
  if (x1 < b.left) x1 = b.left;
  if (x2 > b.right - 1) x2 = static_cast<int16_t>(b.right - 1);
  if (y1 < b.top) y1 = b.top;
  if (y2 > b.bottom - 1) y2 = static_cast<int16_t>(b.bottom - 1);
  if (RgnIsRect(gDrawClip)) {
    Emit(x1, y1, x2, y2, p);
    return;
  }
  // Drawing that moves down reuses the band or folds on from it; a row above it restarts. kNoBand
  // has its own test because a y1 of 32766 or more is not less than it.
  if (y1 < gBandTop || gBandTop == kNoBand) {
    FoldTo(y1, true);
    gBandTop = y1;
    gBandEnd = NextRowOrBottom();
  } else if (y1 >= gBandEnd) {
    FoldTo(y1, false);
    gBandTop = y1;
    gBandEnd = NextRowOrBottom();
  }
  // Emits one band per pass. For rows 10 to 40, with clip lines at 10 and 25 and the clip's bottom
  // at 50, the first pass covers 10 to 24 and the second 25 to 40.
  for (;;) {
    int16_t last = y2 < gBandEnd - 1 ? y2 : static_cast<int16_t>(gBandEnd - 1);
    if (last >= y1) {
      const int16_t* row = gCachedRow;
      if (row[0] != kScanEnd && row[0] <= x1 && x2 < row[1]) {
        Emit(x1, y1, x2, last, p);
      } else {
        // Each overlapping span is trimmed: x 5 to 20 against spans 0-8 and 12-30 gives 5 to 7 and
        // 12 to 20.
        for (; row[0] != kScanEnd; row += 2) {
          if (row[1] <= x1) continue;
          if (row[0] > x2) break;
          Emit(row[0] > x1 ? row[0] : x1, y1, row[1] - 1 < x2 ? static_cast<int16_t>(row[1] - 1) : x2,
               last, p);
        }
      }
    }
    if (last >= y2) break;
    y1 = static_cast<int16_t>(last + 1);
    int16_t next = RgnScanData(gDrawClip)[gNextLine];
    if (next == kScanEnd) break;
    FoldTo(next, false);
    gBandTop = next;
    gBandEnd = NextRowOrBottom();
    if (y1 < gBandTop) y1 = gBandTop;
  }
}

void DrawPenRun(int16_t x1, int16_t y, int16_t x2) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  SetPenLoc(p, x2, y);
  int32_t lo = x1 < x2 ? x1 : x2, hi = x1 < x2 ? x2 : x1;
  // The pen hangs right and down from its position, so a run from 10 to 14 with a pen 3 wide
  // covers 10 to 16. A pen of zero height draws nothing.
  EmitLocal(lo, y, hi + p->pnSize.h - 1, y + p->pnSize.v - 1);
}

void DrawPenColumn(int16_t x, int16_t y1, int16_t y2) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  SetPenLoc(p, x, y2);
  if (Recording(p)) return;
  int32_t lo = y1 < y2 ? y1 : y2, hi = y1 < y2 ? y2 : y1;
  EmitLocal(x, lo, x + p->pnSize.h - 1, hi + p->pnSize.v - 1);
}

void RasterFillRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  PortRecord* p = CurrentPort();
  if (!p || left >= right || top >= bottom) return;
  // The pen's height is borrowed so that one run covers all rows. The run adds pnSize.h - 1
  // columns on the right, so an exact width needs a pen 1 wide, as SetupFillPen sets it.
  int16_t height = p->pnSize.v;
  p->pnSize.v = static_cast<int16_t>(bottom - top);
  DrawPenRun(left, top, static_cast<int16_t>(right - 1));
  p->pnSize.v = height;
}

void RasterEraseRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  PortRecord* p = CurrentPort();
  if (!p || left >= right || top >= bottom) return;
  // The pen takes the background's pattern for the run in place: neither pattern is copied.
  PenState pen;
  GetPenState(&pen);
  const int32_t fgColor = p->fgColor, bkColor = p->bkColor, foreIndex = p->foreIndex, backIndex = p->backIndex;
  const RGBColor foreColor = p->foreColor, backColor = p->backColor;
  Handle picture = p->picSave;
  Handle penPattern = p->penPixPat;
  p->picSave = nullptr;
  p->penPixPat = p->backPixPat;
  p->pnSize = Point{static_cast<int16_t>(bottom - top), 1};
  p->pnMode = kModePatCopy;
  std::memcpy(p->pnPat, p->bkPat, 8);
  DrawPenRun(left, top, static_cast<int16_t>(right - 1));
  // The pen's own handle returns before SetPenState, so that call never sees the borrowed
  // background pattern. The colours are put back after it.
  p->penPixPat = penPattern;
  p->picSave = picture;
  SetPenState(&pen);
  p->fgColor = fgColor;
  p->bkColor = bkColor;
  p->foreIndex = foreIndex;
  p->backIndex = backIndex;
  p->foreColor = foreColor;
  p->backColor = backColor;
}

void RasterFrameRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  int16_t w = p->pnSize.h, h = p->pnSize.v;
  int16_t l = left < right ? left : right;
  // The far sides start one pen size inside the edge: left 10, right 30 and a pen 2 wide give r =
  // 28, so the right side fills 28 to 29.
  int16_t r = static_cast<int16_t>((left < right ? right : left) - w);
  int16_t t = top < bottom ? top : bottom;
  int16_t b = static_cast<int16_t>((top < bottom ? bottom : top) - h);
  int32_t c0 = l < r ? l : r, c1 = (l < r ? r : l) + w - 1;
  EmitLocal(c0, t, c1, t + h - 1);
  EmitLocal(c0, b, c1, b + h - 1);
  if (t + 1 < b && !Recording(p)) {
    EmitLocal(l, t, l + w - 1, b + h - 1);
    EmitLocal(r, t, r + w - 1, b + h - 1);
  }
  SetPenLoc(p, r, b);
}

void RasterLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  if (y1 == y2) {
    DrawPenRun(x1, y1, x2);
  } else if (x1 == x2) {
    DrawPenColumn(x1, y1, y2);
  } else {
    int32_t xa = x1, ya = y1, xb = x2, yb = y2;
    // The ends are ordered top to bottom, and equal rows or columns were handled above, so neither
    // dy nor dx can be zero in the divisions.
    if (ya > yb) {
      xa = x2, ya = y2, xb = x1, yb = y1;
    }
    int32_t dy = yb - ya, dx = xb > xa ? xb - xa : xa - xb;
    // Recording sends steep lines this way too, so each row gets its own run.
    if (dy < dx || Recording(p)) {
      // Row by row in 17.15 fixed point.
      int64_t pos = static_cast<int64_t>(xa) * 32768 + 0x3FFF;
      // From (0, 0) to (4, 2) the step is 2 pixels a row, and the rows cover 0 to 1, 2 to 3 and 4.
      // There is one row more than dy steps, so the last position overshoots and is held at xb; 64
      // bits leave room for that.
      int64_t step = (static_cast<int64_t>(xb - xa) * 32768) / dy;
      int32_t prev = xa;
      for (int32_t y = ya; y <= yb; ++y) {
        pos += step;
        int32_t nx = static_cast<int32_t>(pos >> 15);
        if (xb > xa ? nx > xb : nx < xb) nx = xb;
        if (nx == prev) DrawPenRun(static_cast<int16_t>(prev), static_cast<int16_t>(y), static_cast<int16_t>(prev));
        else if (xb > xa) DrawPenRun(static_cast<int16_t>(prev), static_cast<int16_t>(y), static_cast<int16_t>(nx - 1));
        else DrawPenRun(static_cast<int16_t>(nx + 1), static_cast<int16_t>(y), static_cast<int16_t>(prev));
        prev = nx;
      }
    } else {
      // Column by column.
      int32_t dir = xb > xa ? 1 : -1;
      int64_t pos = static_cast<int64_t>(ya) * 32768 + 0x3FFF;
      int64_t step = (static_cast<int64_t>(dy) * 32768) / dx;
      int32_t prev = ya;
      for (int32_t x = xa;; x += dir) {
        pos += step;
        int32_t ny = static_cast<int32_t>(pos >> 15);
        if (ny > yb) ny = yb;
        if (ny == prev) EmitLocal(x, prev, x + p->pnSize.h - 1, prev + p->pnSize.v - 1);
        else EmitLocal(x, prev, x + p->pnSize.h - 1, ny - 1 + p->pnSize.v - 1);
        prev = ny;
        if (x == xb) break;
      }
    }
  }
  // The runs leave the pen at their own ends, and the ends may have been swapped, so the pen is
  // set to the caller's end point.
  SetPenLoc(p, x2, y2);
}

void SetupFillPen(int16_t kind) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  Handle picture = p->picSave;
  p->picSave = nullptr;
  p->pnSize = Point{1, 1};
  p->penSizeF[0] = p->penSizeF[1] = 1.0f;
  static const uint8_t kOnes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  switch (kind) {
    case 0:
      p->pnMode = kModePatCopy;
      PenPixPat(nullptr);
      std::memcpy(p->pnPat, p->fillPat, 8);
      break;
    case 1:
      p->pnMode = kModePatCopy;
      std::memcpy(p->pnPat, p->bkPat, 8);
      PenPixPat(reinterpret_cast<PixPatHandle>(p->backPixPat));
      break;
    case 2:
      p->pnMode = kModePatCopy;
      std::memcpy(p->pnPat, kOnes, 8);
      break;
    case 3:
      PenPixPat(nullptr);
      std::memcpy(p->pnPat, kOnes, 8);
      p->pnMode = p->txMode;
      break;
    case 4:
      PenPixPat(nullptr);
      // An invert is an XOR with all ones unless ClearHighlightBit came first; then this one fill
      // is a highlight, and the bit is set again for the next.
      if (gHighlightByte & 0x80) {
        p->pnMode = kModePatXor;
        std::memcpy(p->pnPat, kOnes, 8);
        SetPortColorConstant(p, 33, true);
      } else {
        gHighlightByte |= 0x80;
        p->pnMode = kModeHighlight;
      }
      break;
    case 6:
      PenPixPat(nullptr);
      p->pnMode = kModeHighlight;
      break;
    default:
      break;
  }
  p->picSave = picture;
}

namespace {
// Stays across resets: the rasterizer's scratch state.
const uint8_t* gBitBase = nullptr;
int32_t gBitRowBytes = 0;
int16_t gBitOffset = 0;
// Last position read, so that the next pixel of a row only shifts the mask.
int32_t gBitRow = -1, gBitX = -1;
const uint8_t* gBitByte = nullptr;
uint8_t gBitMask = 0;
}  // namespace

void SetBitmapBitSource(const uint8_t* base, int32_t rowBytes, int16_t xOffset) {
  gBitBase = base;
  gBitRowBytes = rowBytes;
  gBitOffset = xOffset;
  // Row -1 matches no valid y, so the first read from the new bitmap computes its byte afresh.
  gBitRow = gBitX = -1;
}

int16_t BitmapBitSource(int16_t x, int16_t y) {
  // A missing bitmap or a negative position reads as clear. The caller keeps x and y inside the
  // bitmap's right and bottom edges.
  if (!gBitBase || x < 0 || y < 0) return 10;
  if (y == gBitRow && x == gBitX + 1 && gBitByte) {
    gBitMask = static_cast<uint8_t>(gBitMask >> 1);
    if (gBitMask == 0) {
      gBitMask = 0x80;
      ++gBitByte;
    }
  } else {
    int32_t bit = x + gBitOffset;
    // With offset 3 and 4-byte rows, pixel (10, 2) is bit 13 of its row: byte 2 * 4 + 1 = 9, mask
    // 0x04. Reading x = 11 next only shifts the mask to 0x02.
    gBitByte = gBitBase + static_cast<int64_t>(y) * gBitRowBytes + bit / 8;
    gBitMask = static_cast<uint8_t>(0x80 >> (bit % 8));
  }
  gBitRow = y;
  gBitX = x;
  return (*gBitByte & gBitMask) ? 0 : 10;
}

void ClearHighlightBit() { gHighlightByte &= 0x7F; }

int16_t GetCPixel(int16_t h, int16_t v, RGBColor* out) {
  ValidateDrawClip();
  PortRecord* p = CurrentPort();
  if (p && gDrawClip && gCallbacks.read) {
    Point pt{static_cast<int16_t>(v - p->bounds.top), static_cast<int16_t>(h - p->bounds.left)};
    if (PtInRgn(pt, gDrawClip)) return gCallbacks.read(pt.h, pt.v, out);
  }
  if (out) *out = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  return -1;
}

void SetCPixel(int16_t, int16_t, const RGBColor*) {}

void ResetRasterState() {
  // The callbacks, the clip and its band stay. The clip is not marked dirty here, so it serves
  // until the next invalidation.
  gClipDirty = false;
  gInvalidationEnabled = true;
  gHighlightByte = 0x80;
  gPictureDrawing = false;
  gCopySwitchA = gCopySwitchB = true;
}

void SetPictureDrawingFlag(Boolean flag) { gPictureDrawing = flag; }
Boolean GetPictureDrawingFlag() { return gPictureDrawing; }
void SetCopySwitchA(Boolean flag) { gCopySwitchA = flag; }
Boolean GetCopySwitchA() { return gCopySwitchA; }
void SetCopySwitchB(Boolean flag) { gCopySwitchB = flag; }
Boolean GetCopySwitchB() { return gCopySwitchB; }
