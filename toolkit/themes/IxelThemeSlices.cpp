/*
 * Paints theme cells, blocks of 32-bit pixels, into rects on the current port. Blit handles colour
 * cells, whose mask plane follows the pixels, and Tint pushes one grey through a mask cell. The
 * row and column templates work out cap and middle rects and pass each piece to one of these two
 * through a callback, while the split drawer copies its three spans itself. The copying runs
 * between a snapshot and a restore of the port's drawing state, so the current port must not
 * change in between. The two getters at the end fetch cells from the current theme and reject
 * those whose stored size does not fit their dimensions.
 */
#include "toolkit/themes/IxelThemeSlices.h"

#include <cstring>
#include <memory>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeState.h"

namespace {

// Wraps pixels without copying them, so the buffer must outlive the map. Rows are packed with no
// padding: a 16 wide cell has rowBytes 64. The const_cast is there because baseAddr is not const;
// the maps made here serve as copy sources and masks.
PixMap MapOf(const uint8_t* pixels, int16_t w, int16_t h) {
  PixMap m = {};
  m.baseAddr = reinterpret_cast<Ptr>(const_cast<uint8_t*>(pixels));
  m.rowBytes = w * 4;
  m.flags = 1;
  m.scale = 1;
  m.bounds = {0, 0, h, w};
  m.pixelSize = 32;
  m.cmpCount = 3;
  m.cmpSize = 8;
  return m;
}

// Saves and normalises the drawing state for one primitive, black on white.
struct CellState {
  // Stays null when the snapshot could not be taken; the destructor passes it on either way, and
  // the restore call accepts null.
  ThemeDrawingState saved = nullptr;
  CellState() {
    IxelGetThemeDrawingState(&saved);
    IxelNormalizeThemeDrawingState();
    ForeColor(33);
    BackColor(30);
  }
  // The 1 frees the snapshot along with the restore, so each CellState must be destroyed exactly
  // once and never copied.
  ~CellState() { IxelSetThemeDrawingState(saved, 1); }
};

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect MakeRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
          static_cast<int16_t>(right)};
}

// Scales the whole cell into dst. The port and the cell's size are checked before CellState
// exists, so an early return leaves the port untouched.
void Blit(const ThemeIconCell* cell, const Rect& dst, bool keepAlpha) {
  PortRecord* port = CurrentPort();
  if (!port || cell->width <= 0 || cell->height <= 0) return;
  CellState state;
  // Byte length of the colour plane, and so the offset of the mask plane: for a 16 x 16 cell the
  // mask starts at byte 1024.
  int32_t n = cell->width * cell->height * 4;
  PixMap colour = MapOf(cell->pixels, cell->width, cell->height);
  PixMap mask = MapOf(cell->pixels + n, cell->width, cell->height);
  Rect src = {0, 0, cell->height, cell->width};
  BitMap* to = GetPortBitMapForCopyBits(port);
  // The mask is left out in two cases: while the port records a picture, and for a cell marked
  // opaque whose alpha the caller does not want kept. With keepAlpha an opaque cell still goes
  // through the mask copy, since that mode takes the alpha from the mask.
  if (port->picSave || (!keepAlpha && cell->opaque == 1))
    CopyBits(&colour, to, &src, &dst, kCopyMode, nullptr);
  else
    CopyDeepMask(&colour, &mask, to, &src, &src, &dst, keepAlpha ? kCopyModeAlphaFromMask : kCopyMode,
                 nullptr);
}

// Builds a temporary solid grey image as large as the mask and copies it through the mask, so the
// mask alone decides where the grey shows.
void Tint(const ThemeMaskCell* cell, const Rect& dst, uint8_t grey) {
  PortRecord* port = CurrentPort();
  if (!port || cell->width <= 0 || cell->height <= 0) return;
  int32_t n = cell->width * cell->height * 4;
  Ptr block = IxelNewPtrClear(n, FourCC("awa1"));
  if (!block) return;  // nothing is painted without the block
  // Sets the first three bytes of each pixel; the fourth keeps the zero from the cleared
  // allocation.
  for (int32_t i = 0; i < n; i += 4) memset(block + i, grey, 3);
  CellState state;
  PixMap colour = MapOf(reinterpret_cast<uint8_t*>(block), cell->width, cell->height);
  PixMap mask = MapOf(cell->pixels, cell->width, cell->height);
  Rect src = {0, 0, cell->height, cell->width};
  CopyDeepMask(&colour, &mask, GetPortBitMapForCopyBits(port), &src, &src, &dst, kCopyMode, nullptr);
  IxelDisposePtr(block);
}

// Tiles cells of width step across [from, to) of rows [top, bottom).
template <typename Draw>
void Tile(int32_t from, int32_t to, int32_t step, Draw draw) {
  // A step of zero would never advance x and the loop would not end.
  if (step <= 0) return;
  // The last cell keeps its full width and may pass the end: from 0 to 10 by 4 gives 0-4, 4-8 and
  // 8-12. A caller that needs a hard edge has to clip first.
  for (int32_t x = from; x < to; x += step) draw(x, x + step);
}

}  // namespace

void BlitThemeCell(const ThemeIconCell* cell, const Rect* dst, Boolean keepAlpha) {
  if (cell && dst) Blit(cell, *dst, keepAlpha);
}

// Unlike BlitThemeCell, drops an empty or inverted dst here instead of handing it to the copy
// calls.
void DrawThemeCell(const ThemeIconCell* cell, const Rect* dst, Boolean keepAlpha) {
  if (cell && dst && !Empty(*dst)) Blit(cell, *dst, keepAlpha);
}

void TintThemeMask(const ThemeMaskCell* cell, const Rect* dst, uint8_t grey) {
  if (cell && dst) Tint(cell, *dst, grey);
}

void DrawThemeMask(const ThemeMaskCell* cell, const Rect* dst, uint8_t grey) {
  if (cell && dst && !Empty(*dst)) Tint(cell, *dst, grey);
}

// Cuts a cell into two fixed caps and a thin centre that takes up the stretch. With w = 16 into
// [10, 50), h is 8: source spans 0-7, 7-9, 9-16 go to 10-17, 17-43, 43-50, so the caps keep their
// 7 columns. When the target is no wider than the cell it returns false and leaves src and dst
// unwritten.
bool SplitThemeCell(int32_t w, int32_t left, int32_t right, int32_t src[3][2], int32_t dst[3][2]) {
  if (w >= right - left) return false;
  int32_t h = w / 2;
  const int32_t s[3][2] = {{0, h - 1}, {h - 1, w - h + 1}, {w - h + 1, w}};
  const int32_t d[3][2] = {{left, left + h - 1}, {left + h - 1, right - h + 1}, {right - h + 1, right}};
  memcpy(src, s, sizeof s);
  memcpy(dst, d, sizeof d);
  return true;
}

void DrawThemeCellSplit(const ThemeIconCell* cell, const Rect* dst) {
  PortRecord* port = CurrentPort();
  if (!cell || !dst || !port || cell->width <= 0 || cell->height <= 0) return;
  CellState state;
  int32_t n = cell->width * cell->height * 4;
  PixMap colour = MapOf(cell->pixels, cell->width, cell->height);
  PixMap mask = MapOf(cell->pixels + n, cell->width, cell->height);
  BitMap* to = GetPortBitMapForCopyBits(port);
  int32_t s[3][2], d[3][2];
  // s and d hold nothing usable after a false result, so the whole cell is scaled and the loop
  // below is not reached.
  if (!SplitThemeCell(cell->width, dst->left, dst->right, s, d)) {
    Rect src = {0, 0, cell->height, cell->width};
    CopyDeepMask(&colour, &mask, to, &src, &src, dst, kCopyMode, nullptr);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    // Caps can be empty: a 2 wide cell has h = 1, which gives both caps no columns and the centre
    // all of them.
    if (s[i][1] <= s[i][0] || d[i][1] <= d[i][0]) continue;
    Rect src = MakeRect(0, s[i][0], cell->height, s[i][1]);
    Rect out = MakeRect(dst->top, d[i][0], dst->bottom, d[i][1]);
    CopyDeepMask(&colour, &mask, to, &src, &src, &out, kCopyMode, nullptr);
  }
}

// Shrinks the caps in proportion when they do not fit: width 30 with caps 20 and 40 gives 10 and
// 20. The right cap takes the remainder, so rounding leaves no gap between them. Without a right
// cap the left one gets the whole width and rw is not changed.
void FitThemeRowCaps(int32_t width, bool hasRight, int32_t* lw, int32_t* rw) {
  if (width >= *lw + *rw) return;
  if (hasRight) {
    int32_t sum = *lw + *rw;
    *lw = sum > 0 ? *lw * width / sum : 0;
    *rw = width - *lw;
  } else {
    *lw = width;
  }
}

namespace {

// The port's clip narrowed to a rect for the scope.
struct ClipTo {
  RgnHandle saved = NewRgn();
  RgnHandle area = NewRgn();
  explicit ClipTo(const Rect& r) {
    GetClip(saved);
    RectRgn(area, &r);
    // Intersecting with the saved clip means the new clip can narrow what the port allows but not
    // widen it.
    SectRgn(area, saved, area);
    SetClip(area);
  }
  ~ClipTo() {
    // The old clip goes back before either region is disposed.
    SetClip(saved);
    DisposeRgn(area);
    DisposeRgn(saved);
  }
};

// Three-slice rows and columns of colour or mask cells. Rows draw the middle first;
// columns draw the caps first. Only colour rows shrink their caps, and only colour
// cells keep tiles inside the middle.
template <typename Cell, typename Draw>
void Row(const Cell* left, const Cell* middle, const Cell* right, const Rect* dst,
         const Rect* insets, bool stretch, bool colour, Draw draw) {
  if (!dst || Empty(*dst)) return;
  // An inset widens the cap's target, not its source: an 8 wide cell with inset 2 is scaled to 10
  // columns. A missing cap takes no room, and its inset is ignored.
  int32_t lw = left ? left->width + (insets ? insets->left : 0) : 0;
  int32_t rw = right ? right->width + (insets ? insets->right : 0) : 0;
  if (colour) FitThemeRowCaps(dst->right - dst->left, right != nullptr, &lw, &rw);
  Rect mid = MakeRect(dst->top, dst->left + lw, dst->bottom, dst->right - rw);
  if (middle && !Empty(mid)) {
    if (stretch) {
      draw(middle, mid);
    } else {
      // The clip lives for this block alone. It has to be gone before the caps below are drawn, as
      // they lie outside mid.
      std::unique_ptr<ClipTo> clip(colour ? new ClipTo(mid) : nullptr);
      Tile(mid.left, mid.right, middle->width,
           [&](int32_t a, int32_t b) { draw(middle, MakeRect(dst->top, a, dst->bottom, b)); });
    }
  }
  Rect l = MakeRect(dst->top, dst->left, dst->bottom, dst->left + lw);
  if (left && !Empty(l)) draw(left, l);
  Rect r = MakeRect(dst->top, dst->right - rw, dst->bottom, dst->right);
  if (right && !Empty(r)) draw(right, r);
}

template <typename Cell, typename Draw>
void Column(const Cell* top, const Cell* middle, const Cell* bottom, const Rect* dst,
            const Rect* insets, bool stretch, bool colour, Draw draw) {
  // Caps are not shrunk here. With two caps of 10 in a height of 12 they cover 0-10 and 2-12, the
  // bottom one paints later, and the empty middle is skipped.
  if (!dst || Empty(*dst)) return;
  int32_t th = top ? top->height + (insets ? insets->top : 0) : 0;
  int32_t bh = bottom ? bottom->height + (insets ? insets->bottom : 0) : 0;
  Rect t = MakeRect(dst->top, dst->left, dst->top + th, dst->right);
  if (top && !Empty(t)) draw(top, t);
  Rect b = MakeRect(dst->bottom - bh, dst->left, dst->bottom, dst->right);
  if (bottom && !Empty(b)) draw(bottom, b);
  Rect mid = MakeRect(dst->top + th, dst->left, dst->bottom - bh, dst->right);
  if (!middle || Empty(mid)) return;
  if (stretch) {
    draw(middle, mid);
    return;
  }
  // The caps are already painted, so this clip can last until the function returns; it keeps the
  // last tile from running over the bottom cap.
  std::unique_ptr<ClipTo> clip(colour ? new ClipTo(mid) : nullptr);
  Tile(mid.top, mid.bottom, middle->height,
       [&](int32_t a, int32_t z) { draw(middle, MakeRect(a, dst->left, z, dst->right)); });
}

}  // namespace

void DrawThemeCellRow(const ThemeIconCell* left, const ThemeIconCell* middle,
                      const ThemeIconCell* right, const Rect* dst, const Rect* insets,
                      Boolean stretch, Boolean keepAlpha) {
  Row(left, middle, right, dst, insets, stretch, true,
      [&](const ThemeIconCell* c, const Rect& r) { Blit(c, r, keepAlpha); });
}

void DrawThemeCellColumn(const ThemeIconCell* top, const ThemeIconCell* middle,
                         const ThemeIconCell* bottom, const Rect* dst, const Rect* insets,
                         Boolean stretch, Boolean keepAlpha) {
  Column(top, middle, bottom, dst, insets, stretch, true,
         [&](const ThemeIconCell* c, const Rect& r) { Blit(c, r, keepAlpha); });
}

void DrawThemeMaskRow(const ThemeMaskCell* left, const ThemeMaskCell* middle,
                      const ThemeMaskCell* right, const Rect* dst, const Rect* insets,
                      Boolean stretch, uint8_t grey) {
  Row(left, middle, right, dst, insets, stretch, false,
      [&](const ThemeMaskCell* c, const Rect& r) { Tint(c, r, grey); });
}

void DrawThemeMaskColumn(const ThemeMaskCell* top, const ThemeMaskCell* middle,
                         const ThemeMaskCell* bottom, const Rect* dst, const Rect* insets,
                         Boolean stretch, uint8_t grey) {
  Column(top, middle, bottom, dst, insets, stretch, false,
         [&](const ThemeMaskCell* c, const Rect& r) { Tint(c, r, grey); });
}

// size goes in as the buffer's capacity and is compared afterwards with the size the cell's own
// header calls for. The bounds tests stand first so that ThemeIconCellSize works on dimensions
// from 1 to kThemeCellMax. On false, out may already have been written and must not be used.
bool GetThemeIconCell(uint32_t tag, int32_t id, ThemeIconCell* out) {
  Collection theme = GetCurrentTheme();
  int32_t size = sizeof(ThemeIconCell);
  if (!theme || GetCollectionItem(theme, tag, id, &size, out) != noErr) return false;
  return out->width > 0 && out->height > 0 && out->width <= kThemeCellMax &&
         out->height <= kThemeCellMax && size == ThemeIconCellSize(*out);
}

// Same checks as for icon cells, but mask cells are looked up under one fixed tag, so the id is
// enough to find them.
bool GetThemeMaskCell(int32_t id, ThemeMaskCell* out) {
  Collection theme = GetCurrentTheme();
  int32_t size = sizeof(ThemeMaskCell);
  if (!theme || GetCollectionItem(theme, FourCC("ticl"), id, &size, out) != noErr) return false;
  return out->width > 0 && out->height > 0 && out->width <= kThemeCellMax &&
         out->height <= kThemeCellMax && size == ThemeMaskCellSize(*out);
}
