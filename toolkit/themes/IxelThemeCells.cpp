/*
 * Cuts a theme's picture sheet into cell, mask, brush and frame records and stores them in the
 * theme collection under computed ids. LoadThemePictures sets the tint, decodes the sheet and
 * passes it to CutThemeBitmap, which walks a fixed table of rows. Each cell is found by marker
 * colours in the sheet itself, copied into a shared buffer, then stored. Frame pieces are read
 * back after storing to measure the frame's widths and corners. The tint and the buffers are
 * file-wide state, so the tint must be set before cutting and only one load can run at a time.
 */
#include "toolkit/themes/IxelThemeCells.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemePng.h"
#include "toolkit/themes/IxelThemeSetup.h"

namespace {

// Stays across resets: worked out when the theme loads.
ThemeTint gTint = {33, false, 0, 0, 0, 0};

// One buffer per record kind, reused for every cell of a load. Stays across resets.
ThemeIconCell gIcon;
// Each cut overwrites its buffer, so a record has to be stored before the next cell of the same
// kind is cut.
ThemeMaskCell gMask;
ThemeBrushCell gBrush;

// Channel bits for the tint's high, middle and low sets. They are not byte positions: pixels are
// stored blue, green, red.
constexpr uint8_t kRed = 1, kGreen = 2, kBlue = 4;

// A view of 4-byte pixels. At does no range check, and Same compares three bytes, so the fourth
// byte never affects a match.
struct Pixels {
  const uint8_t* base;
  int32_t width, height, rowBytes;
  const uint8_t* At(int32_t x, int32_t y) const {
    return base + static_cast<int64_t>(y) * rowBytes + static_cast<int64_t>(x) * 4;
  }
  bool Same(int32_t x, int32_t y, const uint8_t* c) const { return memcmp(At(x, y), c, 3) == 0; }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Finds cell n down and m across, both counted from 1, from markers in the top-left corner: A at
// (0, 1), B at (1, 1) and T at (1, 0). Bottom and right are exclusive. Top and bottom may already
// be written when the column search fails, so the results count only after true.
bool Locate(const Pixels& p, int32_t n, int32_t m, int32_t* top, int32_t* bottom, int32_t* left,
            int32_t* right) {
  if (n < 1 || m < 1 || p.width < 3 || p.height < 3) return false;
  const uint8_t* a = p.At(0, 1);
  const uint8_t* b = p.At(1, 1);
  // T exists only if (1, 0) differs from its right neighbour; otherwise no pixel is taken for a T
  // marker.
  bool hasT = !p.Same(2, 0, p.At(1, 0));
  const uint8_t* t = p.At(1, 0);
  auto isT = [&](int32_t x, int32_t y) { return hasT && p.Inside(x, y) && p.Same(x, y, t); };
  auto isAB = [&](int32_t x, int32_t y) { return p.Same(x, y, a) || p.Same(x, y, b); };

  // The pixel at (0, 2) chooses the layout: a second A below the first means a grid, anything else
  // a ruler.
  if (!p.Same(0, 2, a)) {
    // Ruler layout: runs of A or B down column 0 are cell rows; the last row before a
    // cell row with A or B at x = 1 is its column ruler.
    int32_t ruler = -1, found = 0, y = 2;
    while (y < p.height) {
      if (isAB(0, y)) {
        // A run ends when the colour changes, so touching cells can be told apart by alternating A
        // and B. With A on rows 4 to 13 and B on 14 to 19, row 2 gets top 14 and bottom 20.
        const uint8_t* c = p.At(0, y);
        int32_t start = y;
        while (y < p.height && p.Same(0, y, c)) ++y;
        if (++found == n) {
          *top = start;
          *bottom = y;
          break;
        }
      } else {
        if (isAB(1, y)) ruler = y;
        ++y;
      }
    }
    if (found < n || ruler < 1) return false;
    // Columns are counted along the ruler in the same way, starting at x = 1 because column 0
    // holds the row marks.
    int32_t x = 1, runs = 0;
    while (x < p.width) {
      if (isAB(x, ruler)) {
        const uint8_t* c = p.At(x, ruler);
        int32_t start = x;
        while (x < p.width && p.Same(x, ruler, c)) ++x;
        if (++runs == m) {
          *left = start;
          *right = x;
          return true;
        }
      } else {
        ++x;
      }
    }
    return false;
  }

  // Grid layout: runs of A down column 0 are grid lines; a row of a run with A at x = 1
  // is the ruler.
  int32_t ruler = -1, found = 0, y = 1, lastY = -1;
  while (y < p.height && found < n) {
    if (p.Same(0, y, a)) {
      while (y < p.height && p.Same(0, y, a)) {
        if (p.Same(1, y, a)) ruler = y;
        lastY = y++;
      }
      ++found;
    } else {
      ++y;
    }
  }
  if (found < n || ruler < 1) return false;
  // The cell starts on the last row of its grid line and ends before the next line, so the final
  // line of the sheet can only close a cell.
  int32_t first = lastY;
  int32_t next = first + 1;
  while (next < p.height && !p.Same(0, next, a)) ++next;
  if (next >= p.height) return false;
  int32_t bot = next;
  // T beside a line adjusts the size by one. With lines at 10 and 20 the cell is 10 to 20; T at
  // row 19 makes it 10 to 19, and T at row 11 makes it 10 to 21.
  if (isT(0, bot - 1)) --bot;
  if (isT(0, first + 1)) ++bot;
  *top = first;
  *bottom = bot;

  int32_t x = 0, runs = 0, lastX = -1;
  while (x < p.width && runs < m) {
    if (p.Same(x, ruler, a)) {
      while (x < p.width && p.Same(x, ruler, a)) lastX = x++;
      ++runs;
    } else {
      ++x;
    }
  }
  if (runs < m) return false;
  int32_t nextX = lastX + 1;
  while (nextX < p.width && !p.Same(nextX, ruler, a)) ++nextX;
  if (nextX >= p.width) return false;
  int32_t r = nextX;
  // The same one-pixel T adjustment, read along the ruler for the width.
  if (isT(r - 1, ruler)) --r;
  if (isT(lastX + 1, ruler)) ++r;
  *left = lastX;
  *right = r;
  return true;
}

Pixels Of(const ThemeBitmap& b) { return {b.pixels, b.width, b.height, b.rowBytes}; }

// The cell's rect, cut to limit x limit from its top-left corner.
bool Cell(const ThemeBitmap& bitmap, int32_t row, int32_t column, int32_t limit, int32_t* x0,
          int32_t* y0, int32_t* w, int32_t* h) {
  if (!bitmap.pixels) return false;
  // Rect holds 16-bit coordinates, so a larger sheet is searched only up to 32767 instead of
  // wrapping to a negative size.
  Rect bounds = {0, 0, static_cast<int16_t>(std::min(bitmap.height, 32767)),
                 static_cast<int16_t>(std::min(bitmap.width, 32767))};
  int32_t top, bottom, left, right;
  if (!LocateThemeCell(bitmap.pixels, &bounds, bitmap.rowBytes, row, column, &top, &bottom, &left,
                       &right))
    return false;
  *x0 = left;
  *y0 = top;
  *w = std::min(right - left, limit);
  *h = std::min(bottom - top, limit);
  return true;
}

bool Transparent(const uint8_t* mask) { return mask[0] == 0 && mask[1] == 0 && mask[2] == 0; }

// The tag's first character becomes the top byte of the type, which must match what FourCC gives
// when the item is read back.
void Store(Collection theme, const char* tag, int32_t id, int32_t size, const void* data) {
  OSType t = (static_cast<OSType>(tag[0]) << 24) | (static_cast<OSType>(tag[1]) << 16) |
             (static_cast<OSType>(tag[2]) << 8) | static_cast<OSType>(tag[3]);
  AddCollectionItem(theme, t, id, size, data);
}

// A cell that cannot be found stores nothing, so a sheet with fewer rows simply leaves those ids
// out.
bool CutIcon(Collection theme, const ThemeBitmap& bitmap, int32_t row, int32_t column, int32_t id,
             const char* tag = "tico") {
  if (!CutThemeCell(bitmap, row, column, &gIcon)) return false;
  Store(theme, tag, id, ThemeIconCellSize(gIcon), &gIcon);
  return true;
}

void CutMask(Collection theme, const ThemeBitmap& bitmap, int32_t row, int32_t column, int32_t id,
             bool plain) {
  bool ok = plain ? CutThemeMaskCellPlain(bitmap, row, column, &gMask)
                  : CutThemeMaskCell(bitmap, row, column, &gMask);
  if (ok) Store(theme, "ticl", id, ThemeMaskCellSize(gMask), &gMask);
}

bool MaskClear(const uint8_t* cell, int32_t x, int32_t y) {
  int16_t w, h;
  memcpy(&w, cell, 2);
  memcpy(&h, cell + 2, 2);
  // A stored cell is a 6-byte header, the colour pixels, then the mask pixels, with no gaps. In a
  // 10 by 8 cell the mask starts at 6 + 320 = 326. The caller must keep x and y inside the cell.
  const uint8_t* mask = cell + 6 + 4 * w * h;
  return Transparent(mask + 4 * (y * w + x));
}

// A stored frame cell of this kind and state, or null.
struct StoredCell {
  Handle data = nullptr;
  int16_t w = 0, h = 0;
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(*data); }
  // The handle belongs to this object, so a copy would dispose it twice.
  ~StoredCell() { IxelDisposeHandle(data); }
};

bool GetCell(Collection theme, int32_t id, StoredCell* c) {
  int32_t size = 0;
  // The first call passes no buffer and only asks for the size; the second fills a handle of that
  // size.
  if (GetCollectionItem(theme, FourCC("tbed"), id, &size, nullptr) != noErr || size < 6) return false;
  c->data = IxelNewHandle(size, FourCC("Asl3"));
  if (!c->data) return false;
  GetCollectionItem(theme, FourCC("tbed"), id, &size, *c->data);
  memcpy(&c->w, *c->data, 2);
  memcpy(&c->h, *c->data + 2, 2);
  // Each pixel takes 4 colour and 4 mask bytes, so a 10 by 8 cell needs 646. A shorter item is
  // refused, because MaskClear would read past its end.
  if (c->w <= 0 || c->h <= 0 || size < 6 + 8 * c->w * c->h) {
    c->w = c->h = 0;
    return false;
  }
  return true;
}

}  // namespace

void SetThemeTint(const ThemeTint& tint) { gTint = tint; }

void ComputeThemeTint(Collection theme, ThemeTint* tint) {
  *tint = {33, false, 0, 0, 0, 0};
  int16_t family = 33;
  int32_t size = 2;
  if (GetCollectionItem(theme, FourCC("tval"), 1, &size, &family) != noErr) family = 33;
  uint16_t rgb[3] = {0, 0, 0};
  size = 6;
  bool hasColour = GetCollectionItem(theme, FourCC("rgbc"), 0, &size, rgb) == noErr &&
                   (rgb[0] | rgb[1] | rgb[2]) != 0;
  // Family 33 or a missing or black colour leaves the tint disabled, and TintThemePixel then
  // returns each pixel unchanged.
  if (family == 33 || !hasColour) return;
  tint->family = family;
  int32_t c[3] = {rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8};  // r, g, b
  // A 16-bit colour can be non-zero and still be black once cut to 8 bits, so the test is
  // repeated.
  if (c[0] == 0 && c[1] == 0 && c[2] == 0) return;
  tint->enabled = true;
  const uint8_t bits[3] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    int32_t o1 = c[(i + 1) % 3], o2 = c[(i + 2) % 3];
    // Sorts the channels by rank, treating a difference of up to 4 as a tie. For red 200, green
    // 100, blue 50, red is high, blue is low and green falls to the middle. An even grey puts all
    // three in high.
    if (!(o1 > c[i] + 4) && !(o2 > c[i] + 4)) tint->high |= bits[i];
    else if (c[i] + 4 < o1 && c[i] + 4 < o2) tint->low |= bits[i];
  }
  tint->low &= static_cast<uint8_t>(~tint->high);
  tint->middle = static_cast<uint8_t>(7 & ~(tint->high | tint->low));
  // A percentage: a strongest channel of 200 gives 100, which leaves brightness alone, and 255
  // gives 127.
  tint->strength = static_cast<int32_t>(std::max({c[0], c[1], c[2]}) * 0.5);
}

void TintThemePixel(const ThemeTint& tint, uint8_t bgr[3]) {
  if (!tint.enabled) return;
  int32_t b = bgr[0], g = bgr[1], r = bgr[2];
  bool member = false;
  // Only pixels of the theme's own hue family are recoloured. Family 205 takes pixels where red
  // leads both others by more than 4, and -1 takes near greys.
  switch (tint.family) {
    case 69: member = abs(g - r) <= 19 && b + 4 < g; break;
    case 137: member = abs(b - r) <= 19 && g + 4 < b; break;
    case 205: member = b + 4 < r && g + 4 < r; break;
    case 273: member = abs(b - g) <= 19 && r + 4 < g; break;
    case 341: member = b + 4 < g && r + 4 < g; break;
    case 409: member = g + 4 < b && r + 4 < b; break;
    case -1: member = abs(b - r) <= 19 && abs(b - g) <= 19; break;
    default: break;
  }
  if (!member) return;
  int32_t hi = std::max({b, g, r}), lo = std::min({b, g, r}), sum = b + g + r, mid;
  // A pure grey has no ranks to hand out, so they are made up: 120 becomes high 120, middle 60,
  // low 0.
  if (hi == lo) {
    mid = hi / 2;
    lo = 0;
  } else {
    mid = sum - hi - lo;
  }
  bool oneLow = tint.low == kRed || tint.low == kGreen || tint.low == kBlue;
  if (!tint.low && tint.middle) mid = std::max(mid, lo);
  else if (!tint.low && !tint.middle) hi = sum / 3;
  else if (tint.low && !tint.middle) lo = oneLow ? sum - 2 * hi : (sum - hi) / 2;
  lo = std::clamp(lo, 0, 255);
  // Gives a channel the value of its rank in the tint, scaled by the strength and capped at 255.
  auto out = [&](uint8_t bit) {
    int32_t v = (tint.high & bit) ? hi : (tint.middle & bit) ? mid : lo;
    return static_cast<uint8_t>(std::min(255, static_cast<int32_t>(v * (tint.strength * 0.01))));
  };
  bgr[0] = out(kBlue);
  bgr[1] = out(kGreen);
  bgr[2] = out(kRed);
}

bool LocateThemeCell(const uint8_t* pixels, const Rect* bounds, int32_t rowBytes, int32_t row,
                     int32_t column, int32_t* top, int32_t* bottom, int32_t* left,
                     int32_t* right) {
  if (!pixels || !bounds) return false;
  // The pixel pointer must address the top-left corner of bounds. Only the size of bounds is used,
  // so results count from that corner.
  Pixels p{pixels, bounds->right - bounds->left, bounds->bottom - bounds->top, rowBytes};
  return Locate(p, row, column, top, bottom, left, right);
}

bool CutThemeCell(const ThemeBitmap& bitmap, int32_t row, int32_t column, ThemeIconCell* out) {
  int32_t x0, y0, w, h;
  if (!Cell(bitmap, row, column, kThemeCellMax, &x0, &y0, &w, &h) || w <= 0 || h <= 0) return false;
  Pixels p = Of(bitmap);
  // The sheet's own corner pixel is the transparent colour, matched exactly on three bytes.
  const uint8_t* clear = p.At(0, 0);
  out->width = static_cast<int16_t>(w);
  out->height = static_cast<int16_t>(h);
  out->opaque = 1;
  uint8_t* colour = out->pixels;
  // The mask follows the pixels in use, not the buffer's full capacity, which is the layout
  // MaskClear reads back.
  uint8_t* mask = out->pixels + 4 * w * h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* src = p.At(x0 + x, y0 + y);
      uint8_t* c = colour + 4 * (y * w + x);
      uint8_t* m = mask + 4 * (y * w + x);
      if (memcmp(src, clear, 3) == 0) {
        memset(c, 0, 4);
        memset(m, 0, 4);
        out->opaque = 0;
      } else {
        memcpy(c, src, 3);
        c[3] = 255;
        // Tinting comes after the comparison with the clear colour, so it cannot make a pixel
        // match or miss transparency.
        TintThemePixel(gTint, c);
        memset(m, 255, 4);
      }
    }
  return true;
}

static bool CutMaskCell(const ThemeBitmap& bitmap, int32_t row, int32_t column, ThemeMaskCell* out,
                        bool invert) {
  int32_t x0, y0, w, h;
  if (!Cell(bitmap, row, column, kThemeCellMax, &x0, &y0, &w, &h)) return false;
  Pixels p = Of(bitmap);
  out->width = static_cast<int16_t>(std::max(w, 0));
  // An empty cell is kept as a record of size 0, whereas CutThemeCell refuses one.
  out->height = static_cast<int16_t>(std::max(h, 0));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* src = p.At(x0 + x, y0 + y);
      uint8_t* d = out->pixels + 4 * (y * w + x);
      // Inverted, white 255 becomes 0 and 200 becomes 55. Mask cells are not tinted and have no
      // transparent colour.
      for (int i = 0; i < 3; ++i) d[i] = invert ? static_cast<uint8_t>(255 - src[i]) : src[i];
      d[3] = 255;
    }
  return true;
}

bool CutThemeMaskCell(const ThemeBitmap& bitmap, int32_t row, int32_t column, ThemeMaskCell* out) {
  return CutMaskCell(bitmap, row, column, out, true);
}

bool CutThemeMaskCellPlain(const ThemeBitmap& bitmap, int32_t row, int32_t column,
                           ThemeMaskCell* out) {
  return CutMaskCell(bitmap, row, column, out, false);
}

bool CutThemeBrushCell(const ThemeBitmap& bitmap, int32_t row, ThemeBrushCell* out) {
  int32_t x0, y0, w, h;
  if (!Cell(bitmap, row, 1, kThemeBrushMax, &x0, &y0, &w, &h)) return false;
  Pixels p = Of(bitmap);
  out->width = static_cast<int16_t>(std::max(w, 0));
  out->height = static_cast<int16_t>(std::max(h, 0));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* d = out->pixels + 4 * (y * w + x);
      // Brush pixels are copied as they are, without tint or transparency, from the first column
      // only.
      memcpy(d, p.At(x0 + x, y0 + y), 3);
      d[3] = 255;
    }
  return true;
}

void CutThemeIconRow(Collection theme, const ThemeBitmap& bitmap, int32_t row, int32_t kind,
                     const int16_t* states) {
  int32_t column = 1;
  // The column moves on even when a cell is missing, so later states keep their place. Kind 33
  // with state 2 is stored as 33 * 256 + 2 = 8450.
  for (; *states != -1; ++states, ++column) CutIcon(theme, bitmap, row, column, kind * 256 + *states);
  // The two cells after the last state are the kind's masks: the first inverted under the base id,
  // the second plain under the id after it.
  CutMask(theme, bitmap, row, column, kind * 256, false);
  CutMask(theme, bitmap, row, column + 1, kind * 256 + 1, true);
}

void CutThemeFrameCells(const ThemeBitmap& bitmap, int32_t row, int32_t column, int32_t kind,
                        int32_t state, bool withCentre, Collection theme) {
  static const struct {
    int8_t dr, dc, part;
  } kParts[] = {{0, 0, 3}, {0, 1, 1}, {0, 2, 5}, {1, 0, 2}, {1, 2, 4},
                {2, 0, 10}, {2, 1, 8}, {2, 2, 12}, {1, 1, 15}};
  auto id = [&](int32_t part) { return kind * 65536 + part * 256 + state; };
  for (const auto& p : kParts) {
    if (p.part == 15 && !withCentre) continue;
    CutIcon(theme, bitmap, row + p.dr, column + p.dc, id(p.part), "tbed");
  }

  int16_t rec[10] = {};
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  StoredCell tc, bc, lc, rc, tl;
  // Each width is the piece's thickness less the clear pixels on its inner side, sampled at the
  // middle of the edge. A top piece 8 high with 3 clear rows at the bottom gives 5. A missing
  // piece leaves 0.
  if (GetCell(theme, id(1), &tc)) {
    int32_t n = 0;
    while (n < tc.h && MaskClear(tc.bytes(), tc.w / 2, tc.h - 1 - n)) ++n;
    top = tc.h - n;
  }
  if (GetCell(theme, id(8), &bc)) {
    int32_t n = 0;
    while (n < bc.h && MaskClear(bc.bytes(), bc.w / 2, n)) ++n;
    bottom = bc.h - n;
  }
  if (GetCell(theme, id(2), &lc)) {
    int32_t n = 0;
    while (n < lc.w && MaskClear(lc.bytes(), lc.w - 1 - n, lc.h / 2)) ++n;
    left = lc.w - n;
  }
  if (GetCell(theme, id(4), &rc)) {
    int32_t n = 0;
    while (n < rc.w && MaskClear(rc.bytes(), n, rc.h / 2)) ++n;
    right = rc.w - n;
  }
  if (GetCell(theme, id(3), &tl)) {
    int32_t n = 0;
    while (n < tl.w && MaskClear(tl.bytes(), n, 0)) ++n;
    // The clear run along the corner's top row is taken as a radius and stored doubled, so 3 clear
    // pixels give 6.
    int32_t r = 2 * n;
    rec[4] = static_cast<int16_t>(r);
    if (kind == 9) {
      rec[6] = static_cast<int16_t>(r);
      // Kind 9 takes its offset from bottom against top, the other kinds from right against left.
      // The same value serves both directions.
      rec[8] = rec[9] = static_cast<int16_t>(bottom - top);
      StoredCell tr;
      if (GetCell(theme, id(5), &tr)) {
        int32_t t = 0;
        while (t < tr.w && MaskClear(tr.bytes(), tr.w - 1 - t, 0)) ++t;
        int32_t d = t - 1 - rec[8];
        if (d > 0) rec[5] = rec[7] = static_cast<int16_t>(2 * d);
      }
    } else {
      rec[5] = static_cast<int16_t>(r);
      rec[8] = rec[9] = static_cast<int16_t>(right - left);
      StoredCell bl;
      if (GetCell(theme, id(10), &bl)) {
        int32_t t = 0;
        while (t < bl.h && MaskClear(bl.bytes(), 0, bl.h - 1 - t)) ++t;
        // The far corner's clear run also includes the offset, so that comes off first: a run of 6
        // with an offset of 3 gives 6 - 1 - 3 = 2, stored as 4.
        int32_t d = t - 1 - rec[9];
        if (d > 0) rec[6] = rec[7] = static_cast<int16_t>(2 * d);
      }
    }
    // Takes the offset out of the thicker side, so the widths describe the frame alone. Left 1 and
    // right 4 give an offset of 3 and a right width of 1; left 4 and right 1 give -3 and a left
    // width of 1.
    if (rec[8] > 0) right -= rec[8];
    else left += rec[8];
    if (rec[9] > 0) bottom -= rec[9];
    else top += rec[9];
  }
  rec[0] = static_cast<int16_t>(top);
  rec[1] = static_cast<int16_t>(left);
  rec[2] = static_cast<int16_t>(bottom);
  rec[3] = static_cast<int16_t>(right);
  int16_t old[10];
  int32_t size = sizeof old;
  // Widths already in the theme win over measured ones; only the corner and offset numbers are
  // replaced. So when a kind is cut for several states, the first one stored settles the widths.
  if (GetCollectionItem(theme, FourCC("twsh"), kind, &size, old) == noErr && size >= 8)
    memcpy(rec, old, 8);
  Store(theme, "twsh", kind, 20, rec);
}

void CutThemeFrameMasks(const ThemeBitmap& bitmap, int32_t row, int32_t column, int32_t kind,
                        Collection theme) {
  // Part numbers laid out as the pieces stand in the sheet. The plain set sits three columns right
  // of the inverted one, and the set number takes the place of the state in the id.
  static const int8_t kParts[3][3] = {{3, 1, 5}, {2, 15, 4}, {10, 8, 12}};
  for (int set = 0; set < 2; ++set)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        CutMask(theme, bitmap, row + r, column + 3 * set + c,
                kind * 65536 + kParts[r][c] * 256 + set, set == 1);
}

// The row and column numbers are the sheet's fixed layout, so moving a row means changing its
// entry here. Frames take three rows each, which is why the ten kinds from row 35 end just before
// row 65.
void CutThemeBitmap(const ThemeBitmap& bitmap, Collection theme) {
  static const int16_t kFour[] = {0, 1, 2, 4, -1};
  static const int16_t kRow6[] = {3, 0, 1, 4, -1};
  static const int16_t kRow7[] = {1, -1};
  for (int32_t k = 0; k < 5; ++k) CutThemeIconRow(theme, bitmap, 1 + k, 33 + k, kFour);
  CutThemeIconRow(theme, bitmap, 6, 39, kRow6);
  CutThemeIconRow(theme, bitmap, 7, 40, kRow7);
  static const int32_t kRows8[] = {31, 29, 28, 30};
  for (int32_t i = 0; i < 4; ++i) CutThemeIconRow(theme, bitmap, 8 + i, kRows8[i], kFour);
  CutIcon(theme, bitmap, 12, 1, 6657);
  CutIcon(theme, bitmap, 12, 2, 6913);
  for (int32_t k = 0; k < 4; ++k) CutThemeIconRow(theme, bitmap, 13 + k, k, kFour);
  // Rows of single cells: the first id of the row, then the step between columns.
  static const struct {
    int16_t row, first, step, count;
  } kSingles[] = {{17, 2048, 256, 4}, {18, 2049, 256, 4}, {19, 2050, 256, 4}, {20, 2052, 256, 4},
                  {24, 1024, 256, 4}, {25, 1025, 256, 4}, {26, 1026, 256, 4}, {27, 1028, 256, 4},
                  {29, 5632, 1, 3},   {33, 4608, 1, 3},   {34, 4865, 256, 3}};
  for (const auto& s : kSingles)
    for (int32_t c = 0; c < s.count; ++c) CutIcon(theme, bitmap, s.row, c + 1, s.first + c * s.step);
  // The fourth cell of rows 29 and 33 skips an id: 5632 to 5634 are followed by 5636, matching the
  // states 0, 1, 2 and 4 used elsewhere.
  CutIcon(theme, bitmap, 29, 4, 5636);
  CutIcon(theme, bitmap, 33, 4, 4612);
  for (int32_t i = 0; i < 3; ++i) {
    CutIcon(theme, bitmap, 21 + i, 1, 3840 + 256 * i);
    CutIcon(theme, bitmap, 21 + i, 2, 3841 + 256 * i);
    CutIcon(theme, bitmap, 30 + i, 1, 5889 + 256 * i);
  }
  static const int32_t kRow28[] = {3072, 3328, 3584, 3073, 3329, 3585};
  for (int32_t c = 0; c < 6; ++c) CutIcon(theme, bitmap, 28, c + 1, kRow28[c]);
  for (int32_t k = 0; k < 10; ++k) {
    CutThemeFrameCells(bitmap, 35 + 3 * k, 1, k, 0, false, theme);
    CutThemeFrameCells(bitmap, 35 + 3 * k, 4, k, 1, false, theme);
  }
  for (int32_t kind : {1000, 1001}) {
    int32_t row = kind == 1000 ? 65 : 68;
    CutThemeFrameCells(bitmap, row, 1, kind, 0, false, theme);
    CutThemeFrameCells(bitmap, row, 4, kind, 1, false, theme);
    CutThemeFrameMasks(bitmap, row, 7, kind, theme);
  }
  for (int32_t kind : {1002, 1003}) {
    int32_t row = kind == 1002 ? 71 : 74;
    CutThemeFrameCells(bitmap, row, 1, kind, 1, false, theme);
    CutThemeFrameMasks(bitmap, row, 4, kind, theme);
  }
  static const int32_t kPushStates[] = {0, 1, 2, 4, 5};
  // The states are stacked here, three rows apart from row 77 to 89, with the masks at 92. The
  // next kind sets its states side by side, three columns apart.
  for (int32_t i = 0; i < 5; ++i) CutThemeFrameCells(bitmap, 77 + 3 * i, 1, 1004, kPushStates[i], true, theme);
  CutThemeFrameMasks(bitmap, 92, 1, 1004, theme);
  for (int32_t i = 0; i < 4; ++i) CutThemeFrameCells(bitmap, 95, 1 + 3 * i, 1005, kFour[i], true, theme);
  CutThemeFrameMasks(bitmap, 95, 13, 1005, theme);
  CutThemeIconRow(theme, bitmap, 98, 38, kFour);
  static const int32_t kBevelStates[] = {0, 1, 2, 4, 6};
  for (int32_t i = 0; i < 5; ++i) CutThemeFrameCells(bitmap, 99, 1 + 3 * i, 1007, kBevelStates[i], true, theme);
  CutThemeFrameMasks(bitmap, 99, 16, 1007, theme);
  for (int32_t kind : {1009, 1010}) {
    int32_t row = kind == 1009 ? 102 : 105;
    CutThemeFrameCells(bitmap, row, 1, kind, 0, true, theme);
    CutThemeFrameCells(bitmap, row, 4, kind, 1, true, theme);
    CutThemeFrameMasks(bitmap, row, 7, kind, theme);
  }
  static const int32_t kBrushes[] = {1, 3, 7, 15, 103};
  for (int32_t i = 0; i < 5; ++i)
    if (CutThemeBrushCell(bitmap, 108 + i, &gBrush))
      Store(theme, "tbrh", kBrushes[i], ThemeBrushCellSize(gBrush), &gBrush);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      // Each of these six ids takes three cells from one row: the picture in columns 1 to 3, the
      // inverted mask three columns on and the plain mask six on.
      int32_t base = (r == 0 ? 10496 : 11264) + 256 * c;
      CutIcon(theme, bitmap, 113 + r, c + 1, base + 1);
      CutMask(theme, bitmap, 113 + r, c + 4, base, false);
      CutMask(theme, bitmap, 113 + r, c + 7, base + 1, true);
    }
  CutIcon(theme, bitmap, 115, 1, 12033);
}

// Least form: theme bitmaps and backgrounds are read as PNG; other picture files only through
//   `PictureToOffscreen` for the background.
void LoadThemePictures(const char* themeName, Collection theme) {
  ThemeTint tint;
  // The tint has to be in place before any cell is cut, since CutThemeCell applies it while
  // copying. Its two items must therefore already be in the collection.
  ComputeThemeTint(theme, &tint);
  SetThemeTint(tint);
  char name[kThemeWordBuffer] = "";
  int32_t size = kThemeWordMax;
  char path[kThemeWordBuffer * 3];
  if (GetCollectionItem(theme, FourCC("thst"), 0, &size, name) == noErr) {
    // The minimum keeps the terminator within the limit even if the reported size is larger.
    name[std::min(size, static_cast<int32_t>(kThemeWordMax))] = 0;
    snprintf(path, sizeof path, "%s%c%s", themeName, '/', name);
    // A file that cannot be read is passed over silently; one that is read but not decoded is
    // reported.
    if (Handle file = ReadWholeFile(path)) {
      ThemeImage image;
      if (DecodeThemeImage(reinterpret_cast<const uint8_t*>(*file), IxelGetHandleSize(file), &image)) {
        CutThemeBitmap({image.pixels, image.width, image.height, image.width * 4}, theme);
        // The image can go at once because the records hold copies of its pixels.
        FreeThemeImage(&image);
      } else {
        IxelErreur("Theme : can't read the picture %s", name);
      }
      IxelDisposeHandle(file);
    }
  }
  size = kThemeWordMax + 1;
  name[0] = 0;
  if (GetCollectionItem(theme, FourCC("thst"), 1, &size, name) == noErr) {
    name[std::min(size, static_cast<int32_t>(kThemeWordMax + 1))] = 0;
    snprintf(path, sizeof path, "%s%c%s", themeName, '/', name);
    if (Handle file = ReadWholeFile(path)) {
      // The background is stored as raw file bytes, undecoded, and does not depend on the sheet
      // having loaded.
      Store(theme, "tpct", 0, IxelGetHandleSize(file), *file);
      IxelDisposeHandle(file);
    }
  }
}
