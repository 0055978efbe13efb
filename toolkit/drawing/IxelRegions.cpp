/*
 * Creates, copies, moves, combines and tests regions, and builds one from a port's pixels. A
 * region is either a bare 10-byte rectangle, mostly answered from its box alone, or a record with
 * scan lines that goes through the scan-line engine. The general set operations pick a row range
 * and an interval function and leave the building of dst to RegionOp, while the tests fold lines
 * into scratch list 0 and look at the intervals. That list is shared, so its contents last only
 * until the next call that uses it.
 */
#include "toolkit/drawing/IxelRegions.h"

#include <cstring>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr OSType kRgnTag = FourCC("Arm2");

void SetRectForm(RgnHandle rgn, const Rect& r) {
  IxelSetHandleSize(reinterpret_cast<Handle>(rgn), 10);
  // The resize reports nothing here, so a failure shows only in the size; the region then keeps
  // its old contents.
  if (IxelGetHandleSize(reinterpret_cast<Handle>(rgn)) < 10) return;
  (*rgn)->rgnSize = 10;
  (*rgn)->rgnBBox = r;
}

}  // namespace

void RectScanImage(const Rect& r, int16_t image[9]) {
  // 32767 is the end mark and must not appear as a coordinate, so such a side moves in by one.
  auto fix = [](int16_t v) -> int16_t { return v == 32767 ? 32766 : v == -32768 ? -32767 : v; };
  if (EmptyRect(&r)) {
    const int16_t empty[9] = {0, 0, 0, kScanEnd, 0, 0, 0, kScanEnd, kScanEnd};
    std::memcpy(image, empty, sizeof empty);
    return;
  }
  int16_t t = fix(r.top), l = fix(r.left), b = fix(r.bottom), rt = fix(r.right);
  // One line switches the columns on at the top and an equal one switches them off at the bottom.
  // Left 2, top 1, right 6, bottom 4 gives 1, 2, 6, end, 4, 2, 6, end, end.
  const int16_t img[9] = {t, l, rt, kScanEnd, b, l, rt, kScanEnd, kScanEnd};
  std::memcpy(image, img, sizeof img);
}

RgnHandle NewRgn() {
  // The scratch lists are made ready with the first region; without them no region is handed out.
  if (!InitRgnScratch()) return nullptr;
  auto rgn = reinterpret_cast<RgnHandle>(IxelNewHandleClear(10, kRgnTag));
  if (!rgn) return nullptr;
  (*rgn)->rgnSize = 10;
  return rgn;
}

void DisposeRgn(RgnHandle rgn) {
  if (rgn) IxelDisposeHandle(reinterpret_cast<Handle>(rgn));
}

void SetEmptyRgn(RgnHandle rgn) {
  if (rgn) SetRectForm(rgn, Rect{0, 0, 0, 0});
}

void RectRgn(RgnHandle rgn, const Rect* r) {
  if (rgn && r) SetRectForm(rgn, *r);
}

void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Rect r;
  SetRect(&r, left, top, right, bottom);
  RectRgn(rgn, &r);
}

void CopyRgn(RgnHandle src, RgnHandle dst) {
  if (!src || !dst || src == dst) return;
  int32_t size = (*src)->rgnSize;
  if (size < 10) size = 10;
  IxelSetHandleSize(reinterpret_cast<Handle>(dst), size);
  // If dst cannot grow it keeps its old record. Both handles are dereferenced again for the copy,
  // since the resize may have moved a block.
  if (IxelGetHandleSize(reinterpret_cast<Handle>(dst)) < size) return;
  std::memmove(*dst, *src, static_cast<size_t>(size));
}

void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  if (!rgn || (dh == 0 && dv == 0)) return;
  OffsetRect(&(*rgn)->rgnBBox, dh, dv);
  // The rectangle form has no scan data, so moving the box was the whole job.
  if (RgnIsRect(rgn)) return;
  // Scan coordinates saturate at -32767..32766: a wrapped value could become the end
  // mark and send readers past the record.
  auto move = [](int16_t v, int16_t d) -> int16_t {
    int32_t s = v + d;
    return static_cast<int16_t>(s < -32767 ? -32767 : s > 32766 ? 32766 : s);
  };
  int16_t* p = RgnScanData(rgn);
  int16_t* end = reinterpret_cast<int16_t*>(reinterpret_cast<char*>(*rgn) + (*rgn)->rgnSize);
  // Each line is its row word, moved by dv, then its points, moved by dh, then an end mark that is
  // stepped over. The walk also stops at the end of the record.
  while (p < end && *p != kScanEnd) {
    *p = move(*p, dv);
    ++p;
    while (p < end && *p != kScanEnd) {
      *p = move(*p, dh);
      ++p;
    }
    ++p;
  }
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!dst) return;
  if (!a || !b) {
    SetEmptyRgn(dst);
    return;
  }
  Rect s;
  // The overlap goes into a local because dst may be a or b. When the boxes do not meet it is
  // 0,0,0,0, which gives two rectangles the right empty result.
  bool meet = SectRect(&(*a)->rgnBBox, &(*b)->rgnBBox, &s);
  if (RgnIsRect(a) && RgnIsRect(b)) {
    SetRectForm(dst, s);
    return;
  }
  if (!meet) {
    SetEmptyRgn(dst);
    return;
  }
  // Rows outside the common box cannot hold shared pixels, so only those inside it are walked.
  RegionOp(a, b, dst, s.top, s.bottom, SectScanLists);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!a) return;
  if (EmptyRect(&(*a)->rgnBBox)) {
    if (b && dst) CopyRgn(b, dst);
    return;
  }
  if (!b || !dst) return;
  if (EmptyRect(&(*b)->rgnBBox)) {
    CopyRgn(a, dst);
    return;
  }
  if (RgnIsRect(b) || RgnIsRect(a)) {
    RgnHandle region = RgnIsRect(b) ? a : b;
    // A copy of the box, since dst may be the very region it comes from. If the shortcut declines,
    // the general walk below does the work.
    Rect box = RgnIsRect(b) ? (*b)->rgnBBox : (*a)->rgnBBox;
    if (UnionRectIntoRgn(region, box, dst) != kUnionRectNotTaken) return;
  }
  const Rect &x = (*a)->rgnBBox, &y = (*b)->rgnBBox;
  RegionOp(a, b, dst, x.top < y.top ? x.top : y.top, x.bottom > y.bottom ? x.bottom : y.bottom,
           UnionScanLists);
}

namespace {
void CombineSpan(RgnHandle a, RgnHandle b, RgnHandle dst, ScanListOp op) {
  if (!a || !b || !dst) return;
  // The references point into blocks that may move, so they are used only to work out the row
  // range, which is passed by value.
  const Rect &x = (*a)->rgnBBox, &y = (*b)->rgnBBox;
  RegionOp(a, b, dst, x.top < y.top ? x.top : y.top, x.bottom > y.bottom ? x.bottom : y.bottom,
           op);
}

// Drops the returned position so that the merge fits the ScanListOp signature.
void XorOp(const int16_t* a, const int16_t* b, int16_t* out) { XorScanPoints(a, b, out); }
}  // namespace

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { CombineSpan(a, b, dst, DiffScanLists); }
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { CombineSpan(a, b, dst, XorOp); }

Boolean RgnIsEmpty(RgnHandle rgn) {
  if (!rgn || !*rgn) return true;
  return EmptyRect(&(*rgn)->rgnBBox);
}

Boolean PtInRgn(Point pt, RgnHandle rgn) {
  if (!rgn || !PtInRect(pt, &(*rgn)->rgnBBox)) return false;
  if (RgnIsRect(rgn)) return true;
  if (!InitRgnScratch()) return false;
  int16_t* row = RgnScratch(0);
  row[0] = kScanEnd;
  // Afterwards row holds the intervals of row pt.v alone. With 2, 6, 10, 14 the column 12 is
  // inside and 6 is not, as ends are excluded.
  AdvanceRegionLines(row, pt.v, RgnScanData(rgn));
  // Every interval of the row is examined, however many it holds.
  for (const int16_t* p = row; p[0] != kScanEnd; p += 2)
    if (p[0] <= pt.h && pt.h < p[1]) return true;
  return false;
}

Boolean RectInRgn(const Rect* r, RgnHandle rgn) {
  if (!r || !rgn) return false;
  Rect s;
  if (!SectRect(&(*rgn)->rgnBBox, r, &s)) return false;
  if (RgnIsRect(rgn)) return true;
  if (!InitRgnScratch()) return false;
  int16_t* row = RgnScratch(0);
  row[0] = kScanEnd;
  const int16_t* next = AdvanceRegionLines(row, s.top, RgnScanData(rgn));
  int16_t bandTop = s.top;
  // The row set changes only at a line, so one test stands for all rows down to the next line.
  // When no line is left, the set just tested holds for the remaining rows.
  while (bandTop < s.bottom) {
    if (IntervalListTouches(s.left, s.right, row)) return true;
    if (*next == kScanEnd) break;
    bandTop = *next;
    next = AdvanceRegionLines(row, bandTop, next);
  }
  return false;
}

Boolean RectInsideRgn(const Rect* r, RgnHandle rgn) {
  if (!r || !rgn) return false;
  Rect s;
  SectRect(&(*rgn)->rgnBBox, r, &s);
  // If the overlap differs from r, part of r sticks out of the bounding box and cannot be covered.
  if (!EqualRect(&s, r)) return false;
  if (RgnIsRect(rgn)) return true;
  if (!InitRgnScratch()) return false;
  int16_t* row = RgnScratch(0);
  row[0] = kScanEnd;
  const int16_t* next = AdvanceRegionLines(row, r->top, RgnScanData(rgn));
  if (r->top >= r->bottom) return true;
  for (;;) {
    // One interval must span the full width in each band; a single gap in one band decides the
    // answer.
    if (!IntervalListCovers(s.left, s.right, row)) return false;
    if (*next == kScanEnd || *next >= r->bottom) return true;
    next = AdvanceRegionLines(row, *next, next);
  }
}

RgnHandle BitMapToRegion(PortRecord* port) {
  if (!port) return nullptr;
  Rect bounds;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes, &depth));
  if (!base || rowBytes <= 0) return nullptr;
  int32_t step = depth / 8;
  if (depth >= 32) {
    int16_t s = port->scale > 0 ? port->scale : 1;
    bounds.right = static_cast<int16_t>(bounds.right * s);
    bounds.bottom = static_cast<int16_t>(bounds.bottom * s);
    step = 4;
  }
  // Depths below 8 divide to 0, which would make every column read the same byte and break the
  // division below.
  if (step < 1) step = 1;
  int32_t width = bounds.right, height = bounds.bottom;
  // Never read past the store.
  if (width > port->deviceWidth) width = port->deviceWidth;
  // A row holds no more whole pixels than its bytes allow: 256 bytes at 4 per pixel make 64
  // columns.
  if (width > rowBytes / step) width = rowBytes / step;
  if (height > port->deviceHeight) height = port->deviceHeight;
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  RgnHandle rgn = NewRgn();
  if (!rgn) return nullptr;
  (*rgn)->rgnBBox = bounds;
  bool failed = false;
  int32_t used = 10;
  // Appends one word. A failure sticks and turns later calls into no-ops, so the writers need no
  // checks of their own and the result is tested once at the end. Growing by 512 bytes saves a
  // resize for each word, and the block is looked up anew each time because it may move.
  auto put = [&](int16_t v) {
    if (failed) return;
    if (used + 2 > kRgnMaxBytes) {  // the record would pass what rgnSize can count
      failed = true;
      return;
    }
    if (used + 2 > IxelGetHandleSize(reinterpret_cast<Handle>(rgn))) {
      IxelSetHandleSize(reinterpret_cast<Handle>(rgn), used + 512 < kRgnMaxBytes ? used + 512 : kRgnMaxBytes);
      if (IxelGetHandleSize(reinterpret_cast<Handle>(rgn)) < used + 2) {
        failed = true;
        return;
      }
    }
    std::memcpy(reinterpret_cast<char*>(*rgn) + used, &v, 2);
    used += 2;
  };
  auto in = [&](int32_t x, int32_t y) { return base[y * rowBytes + x * step] != 0; };
  // Writes the boundaries of the runs where member(x) holds.
  auto runs = [&](auto member) {
    bool inside = false;
    for (int32_t x = 0; x < width; ++x) {
      bool m = member(x);
      if (m != inside) {
        put(static_cast<int16_t>(x));
        inside = m;
      }
    }
    // A run reaching the right edge is closed at width, so points come in pairs: columns 3 to 5
    // set give 3 and 6.
    if (inside) put(static_cast<int16_t>(width));
  };
  if (height > 0) {
    put(0);
    runs([&](int32_t x) { return in(x, 0); });
    put(kScanEnd);
    for (int32_t y = 1; y < height && !failed; ++y) {
      bool differs = false;
      for (int32_t x = 0; x < width && !differs; ++x) differs = in(x, y) != in(x, y - 1);
      // A row equal to the one above needs no line, because the row set carries on.
      if (!differs) continue;
      put(static_cast<int16_t>(y));
      // A line holds only the columns that changed. If 2 to 5 were set above and 2 to 7 are set
      // here, the points are 6 and 8.
      runs([&](int32_t x) { return in(x, y) != in(x, y - 1); });
      put(kScanEnd);
    }
    bool any = false;
    for (int32_t x = 0; x < width && !any; ++x) any = in(x, height - 1);
    // Pixels in the last row would run on down the plane, so a line at height repeats their runs
    // and cancels them.
    if (any) {
      put(static_cast<int16_t>(height));
      runs([&](int32_t x) { return in(x, height - 1); });
      put(kScanEnd);
    }
  }
  put(kScanEnd);
  if (failed) {
    DisposeRgn(rgn);
    return nullptr;
  }
  IxelSetHandleSize(reinterpret_cast<Handle>(rgn), used);
  (*rgn)->rgnSize = static_cast<int16_t>(used);
  return rgn;
}
