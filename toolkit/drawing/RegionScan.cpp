// The scan-line engine under regions: interval lists, the combiner and the span sink
// of region recording.
#include <cstdint>
#include <cstring>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/RegionInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int kScratchCount = 5;
constexpr int32_t kScratchBytes = 64000;
constexpr int32_t kWorkBytes = 128000;
// Room kept for the end marks when an output is near full.
constexpr int32_t kLimit = kScanListWords - 2;

// Stays across resets: the region scanner's scratch state.
int16_t* gScratch[kScratchCount] = {};
bool gScratchReady = false;
// Output block of RegionOp, kept between calls (made on first use).
int16_t* gWork = nullptr;

// A row set cut to the columns left..right, kept as toggles: a point left of the window
// toggles at left, one right of it at right, so the set read back is the row set within
// the window and lines are folded without rebuilding the whole row.
constexpr int32_t kWindowBits = 4096;
struct WindowRows {
  uint64_t bits[kWindowBits / 64 + 1];
  int32_t left, right;
};
// Stays across resets: the region scanner's scratch state.
WindowRows gWindow;

void StartWindow(WindowRows& w, int32_t left, int32_t right) {
  w.left = left;
  w.right = right;
  std::memset(w.bits, 0, sizeof(uint64_t) * static_cast<size_t>(((right - left) >> 6) + 1));
}

// Folds one line's points; returns the position after its end mark.
const int16_t* FoldPointsIntoWindow(WindowRows& w, const int16_t* points) {
  const int32_t l = w.left, r = w.right;
  uint64_t* bits = w.bits;
  for (; *points != kScanEnd; ++points) {
    int32_t v = *points;
    v = (v < l ? l : v > r ? r : v) - l;
    bits[v >> 6] ^= uint64_t{1} << (v & 63);
  }
  return points + 1;
}

const int16_t* FoldIntoWindow(WindowRows& w, int16_t y, const int16_t* line) {
  while (*line != kScanEnd && *line <= y) line = FoldPointsIntoWindow(w, line + 1);
  return line;
}

void ReadWindow(const WindowRows& w, int16_t* rowSet) {
  int32_t n = 0;
  const int32_t words = ((w.right - w.left) >> 6) + 1;
  for (int32_t i = 0; i < words; ++i) {
    for (uint64_t b = w.bits[i]; b; b &= b - 1)
      rowSet[n++] = static_cast<int16_t>(w.left + i * 64 + __builtin_ctzll(b));
  }
  rowSet[n] = kScanEnd;
}

// Last call of the recording span sink.
// Stays across resets: the region scanner's scratch state.
int16_t gLastX1 = 0, gLastX2 = 0, gLastRow = 0;
bool gHaveLast = false;
int16_t* WorkBlock() {
  if (!gWork) gWork = reinterpret_cast<int16_t*>(IxelNewPtr(kWorkBytes, FourCC("Arp1")));
  return gWork;
}

// Writes the work block's record of n scan words (the final end mark counted) to dst: one
// rectangle or nothing takes the rectangle form; the box is `box` when given, else worked out
// from the lines. False (dst unchanged) when dst cannot grow.
bool StoreWork(RgnHandle dst, int32_t n, const Rect* box) {
  auto* header = reinterpret_cast<MacRegion*>(gWork);
  header->rgnSize = static_cast<int16_t>(10 + 2 * n);
  header->rgnBBox = Rect{0, 0, 0, 0};
  const int16_t size = header->rgnSize;
  if (size == 28 || size <= 12) {
    const int16_t* d = gWork + 5;
    header->rgnBBox = size == 28 ? Rect{d[0], d[1], d[4], d[6]} : Rect{0, 0, 0, 0};
    header->rgnSize = 10;
  } else if (box != nullptr) {
    header->rgnBBox = *box;
  } else {
    // Normalise in place through a handle view of the work block.
    Ptr master = reinterpret_cast<Ptr>(gWork);
    NormaliseRegion(reinterpret_cast<RgnHandle>(&master));
  }
  const int32_t bytes = header->rgnSize;
  IxelSetHandleSize(reinterpret_cast<Handle>(dst), bytes);
  if (IxelGetHandleSize(reinterpret_cast<Handle>(dst)) < bytes) return false;
  std::memcpy(*dst, gWork, static_cast<size_t>(bytes));
  return true;
}
}  // namespace

Boolean InitRgnScratch() {
  if (gScratchReady) return true;
  static const char* const kTags[kScratchCount] = {"arg1", "arg2", "arg3", "arg4", "arg5"};
  for (int i = 0; i < kScratchCount; ++i) {
    if (gScratch[i]) continue;
    const char* t = kTags[i];
    OSType tag = (static_cast<OSType>(t[0]) << 24) | (static_cast<OSType>(t[1]) << 16) |
                 (static_cast<OSType>(t[2]) << 8) | static_cast<OSType>(t[3]);
    gScratch[i] = reinterpret_cast<int16_t*>(IxelNewPtr(kScratchBytes, tag));
    if (!gScratch[i]) return false;  // checked: the callers draw or combine nothing
    gScratch[i][0] = kScanEnd;
  }
  gScratchReady = true;
  return true;
}

int16_t* RgnScratch(int index) { return gScratchReady ? gScratch[index] : nullptr; }

void ReleaseRgnScratch() {
  for (auto& p : gScratch) {
    if (p) IxelDisposePtr(reinterpret_cast<Ptr>(p));
    p = nullptr;
  }
  if (gWork) IxelDisposePtr(reinterpret_cast<Ptr>(gWork));
  gWork = nullptr;
  gScratchReady = false;
}

int16_t* CopyIntervalList(int16_t* dst, const int16_t* src) {
  int32_t n = 0;
  while (src[n] != kScanEnd && n < kLimit) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = kScanEnd;
  return dst + n + 1;
}

int32_t ScanListBytes(const int16_t* list) {
  int32_t n = 0;
  while (list[n] != kScanEnd) ++n;
  return n * 2 + 2;
}

const int16_t* XorScanPoints(const int16_t* a, const int16_t* b, int16_t* out) {
  int32_t n = 0;
  while (*a != kScanEnd || *b != kScanEnd) {
    int16_t v;
    if (*b == kScanEnd || (*a != kScanEnd && *a < *b)) {
      v = *a++;
    } else if (*a == kScanEnd || *b < *a) {
      v = *b++;
    } else {  // in both: dropped
      ++a;
      ++b;
      continue;
    }
    if (n < kLimit) out[n++] = v;
  }
  out[n] = kScanEnd;
  return a + 1;
}

void UnionScanLists(const int16_t* a, const int16_t* b, int16_t* out) {
  int32_t n = 0;
  bool open = false;
  int16_t s = 0, e = 0;
  for (;;) {
    const int16_t* p;
    if (*a == kScanEnd && *b == kScanEnd) break;
    if (*b == kScanEnd || (*a != kScanEnd && a[0] <= b[0])) {
      p = a;
      a += 2;
    } else {
      p = b;
      b += 2;
    }
    if (p[0] >= p[1]) continue;  // empty interval
    if (open && p[0] <= e) {
      if (p[1] > e) e = p[1];
      continue;
    }
    if (open && n + 2 <= kLimit) {
      out[n++] = s;
      out[n++] = e;
    }
    s = p[0];
    e = p[1];
    open = true;
  }
  if (open && n + 2 <= kLimit) {
    out[n++] = s;
    out[n++] = e;
  }
  out[n] = kScanEnd;
}

void SectScanLists(const int16_t* a, const int16_t* b, int16_t* out) {
  int32_t n = 0;
  while (*a != kScanEnd && *b != kScanEnd) {
    int16_t s = a[0] > b[0] ? a[0] : b[0];
    int16_t e = a[1] < b[1] ? a[1] : b[1];
    if (s < e && n + 2 <= kLimit) {
      out[n++] = s;
      out[n++] = e;
    }
    if (a[1] < b[1]) a += 2;
    else b += 2;
  }
  out[n] = kScanEnd;
}

void DiffScanLists(const int16_t* a, const int16_t* b, int16_t* out) {
  int32_t n = 0;
  for (; *a != kScanEnd; a += 2) {
    int16_t s = a[0], e = a[1];
    while (*b != kScanEnd && b[1] <= s) b += 2;
    const int16_t* q = b;
    while (s < e) {
      if (*q == kScanEnd || q[0] >= e) {
        if (n + 2 <= kLimit) {
          out[n++] = s;
          out[n++] = e;
        }
        break;
      }
      if (q[0] > s && n + 2 <= kLimit) {
        out[n++] = s;
        out[n++] = q[0];
      }
      if (q[1] > s) s = q[1];
      q += 2;
    }
  }
  out[n] = kScanEnd;
}

void MergeTouchingIntervals(int16_t* list) {
  int16_t* w = list;
  const int16_t* r = list;
  while (r[0] != kScanEnd) {
    int16_t s = r[0], e = r[1];
    r += 2;
    while (r[0] != kScanEnd && r[0] == e && e != 32766) {
      e = r[1];
      r += 2;
    }
    *w++ = s;
    *w++ = e;
  }
  *w = kScanEnd;
}

Boolean IntervalListCovers(int16_t left, int16_t right, const int16_t* list) {
  for (; *list != kScanEnd; list += 2)
    if (list[0] <= left && list[1] >= right) return true;
  return false;
}

Boolean IntervalListTouches(int16_t left, int16_t right, const int16_t* list) {
  for (; *list != kScanEnd; list += 2)
    if (list[0] < right && list[1] > left) return true;
  return false;
}

const int16_t* AdvanceRegionLines(int16_t* rowSet, int16_t y, const int16_t* line) {
  if (y == kScanEnd || !gScratchReady) return line;
  int16_t* merge = gScratch[4];
  while (*line != kScanEnd && *line <= y) {
    line = XorScanPoints(line + 1, rowSet, merge);  // steps to the next line
    CopyIntervalList(rowSet, merge);
  }
  return line;
}

void NormaliseRegion(RgnHandle rgn) {
  if (!rgn) return;
  int16_t size = (*rgn)->rgnSize;
  const int16_t* d = RgnScanData(rgn);
  if (size == 28) {
    Rect r{d[0], d[1], d[4], d[6]};
    IxelSetHandleSize(reinterpret_cast<Handle>(rgn), 10);
    (*rgn)->rgnSize = 10;
    (*rgn)->rgnBBox = r;
    return;
  }
  if (size <= 12) {
    IxelSetHandleSize(reinterpret_cast<Handle>(rgn), 10);
    (*rgn)->rgnSize = 10;
    (*rgn)->rgnBBox = Rect{0, 0, 0, 0};
    return;
  }
  const int16_t* end = reinterpret_cast<const int16_t*>(reinterpret_cast<const char*>(*rgn) + size);
  int16_t top = d[0], bottom = d[0], left = 32767, right = -32768;
  const int16_t* p = d;
  while (p < end && *p != kScanEnd) {
    bottom = *p++;
    for (; p < end && *p != kScanEnd; ++p) {
      if (*p < left) left = *p;
      if (*p > right) right = *p;
    }
    ++p;
  }
  if (left > right) left = right = 0;  // lines without points
  (*rgn)->rgnBBox = Rect{top, left, bottom, right};
}

Boolean RegionOp(RgnHandle a, RgnHandle b, RgnHandle dst, int16_t top, int16_t bottom,
                 ScanListOp op) {
  if (!a || !b || !dst || !op || !InitRgnScratch()) return false;
  int16_t* work = WorkBlock();
  if (!work) return false;
  int16_t* rowA = gScratch[0];
  int16_t* rowB = gScratch[1];
  int16_t* result = gScratch[2];
  int16_t* previous = gScratch[3];
  rowA[0] = rowB[0] = previous[0] = kScanEnd;
  int16_t imageA[9], imageB[9];
  // Both operands are read in place; dst may be one of them, it is written only at the end.
  const int16_t* lineA = RgnIsRect(a) ? (RectScanImage((*a)->rgnBBox, imageA), imageA) : RgnScanData(a);
  const int16_t* lineB = RgnIsRect(b) ? (RectScanImage((*b)->rgnBBox, imageB), imageB) : RgnScanData(b);
  // An intersection with a rectangle needs the other row set only within the rectangle's
  // columns: that operand is folded into a window.
  bool windowA = false, windowB = false;
  if (op == SectScanLists && RgnIsRect(a) != RgnIsRect(b)) {
    const int16_t* image = RgnIsRect(a) ? imageA : imageB;
    if (image[1] < image[2] && image[2] - image[1] <= kWindowBits) {
      StartWindow(gWindow, image[1], image[2]);
      (RgnIsRect(a) ? windowB : windowA) = true;
    }
  }
  auto advance = [](bool window, int16_t* row, int16_t y, const int16_t* line) {
    if (!window) return AdvanceRegionLines(row, y, line);
    line = FoldIntoWindow(gWindow, y, line);
    ReadWindow(gWindow, row);
    return line;
  };
  // The record's rgnSize counts bytes in 16 bits: the result stops at 32767 bytes.
  const int32_t maxWords = (kRgnMaxBytes - 10) / 2;
  int16_t* out = work + 5;
  int32_t n = 0;
  bool full = false;
  if (top != kScanEnd) {
    lineA = advance(windowA, rowA, top, lineA);
    lineB = advance(windowB, rowB, top, lineB);
    int32_t last = bottom == kScanEnd ? 32766 : bottom;
    int32_t row = top;
    while (row <= last) {
      op(rowA, rowB, result);
      int32_t room = maxWords - n - 2;  // the line's row word and the final end mark
      int32_t need = (ScanListBytes(previous) + ScanListBytes(result)) / 2;
      if (need > room) {
        full = true;
        break;
      }
      out[n] = static_cast<int16_t>(row);
      XorScanPoints(previous, result, out + n + 1);
      int32_t points = ScanListBytes(out + n + 1) / 2 - 1;
      if (points > 0) {
        n += points + 2;
        CopyIntervalList(previous, result);
      }
      int16_t next = *lineA < *lineB ? *lineA : *lineB;
      if (next == kScanEnd) break;
      if (*lineA == next) lineA = advance(windowA, rowA, next, lineA);
      if (*lineB == next) lineB = advance(windowB, rowB, next, lineB);
      row = next;
    }
  }
  if (full) return false;
  out[n++] = kScanEnd;
  return StoreWork(dst, n, nullptr);
}

namespace {
// Parity of the window's toggles at bits 0..v: whether column left + v is in the row.
bool WindowCovers(const WindowRows& w, int32_t v) {
  int32_t ones = 0;
  for (int32_t i = 0; i < (v >> 6); ++i) ones += __builtin_popcountll(w.bits[i]);
  uint64_t last = w.bits[v >> 6] & (((v & 63) == 63) ? ~uint64_t{0} : ((uint64_t{1} << ((v & 63) + 1)) - 1));
  return ((ones + __builtin_popcountll(last)) & 1) != 0;
}
}  // namespace

int UnionRectIntoRgn(RgnHandle a, const Rect& box, RgnHandle dst) {
  int16_t image[9];
  RectScanImage(box, image);
  const int32_t t = image[0], l = image[1], r = image[2], b = image[4];
  if (l >= r || t >= b || l - 1 < -32767 || r - l + 2 > kWindowBits) return kUnionRectNotTaken;
  if (!a || !dst || !InitRgnScratch()) return kUnionRectRefused;
  if (!WorkBlock()) return kUnionRectRefused;
  int16_t imageA[9];
  const int16_t* line = RgnIsRect(a) ? (RectScanImage((*a)->rgnBBox, imageA), imageA) : RgnScanData(a);
  // Window columns l-1 .. r+1: the boundary points l..r of the result and the pixels l-1 and r.
  WindowRows& w = gWindow;
  StartWindow(w, l - 1, r + 1);
  const int32_t span = w.right - w.left, windowWords = (span >> 6) + 1;
  const int32_t maxWords = (kRgnMaxBytes - 10) / 2 - 1;  // the final end mark
  int16_t* out = gWork + 5;
  int32_t n = 0;
  auto skipLine = [](const int16_t* p) {
    for (++p; *p != kScanEnd; ++p) {
    }
    return p + 1;
  };
  // Lines above the rectangle are the same in the result: they are only folded.
  const int16_t* data = line;
  while (*line != kScanEnd && *line < t) {
    const int16_t* next = skipLine(line);
    FoldPointsIntoWindow(w, line + 1);
    line = next;
  }
  const int32_t prefix = static_cast<int32_t>(line - data);
  if (prefix > maxWords) return kUnionRectRefused;
  n = prefix;
  // The result's boundary points within l..r, as bits 1..span-1 of a window-sized set.
  uint64_t before[kWindowBits / 64 + 1], now[kWindowBits / 64 + 1];
  auto boundary = [&](uint64_t* set, bool inRect) {
    if (!inRect) {
      for (int32_t i = 0; i < windowWords; ++i) set[i] = w.bits[i];
      set[0] &= ~uint64_t{1};                                   // column l-1
      set[span >> 6] &= ~(uint64_t{1} << (span & 63));          // column r+1
      return;
    }
    std::memset(set, 0, sizeof(uint64_t) * static_cast<size_t>(windowWords));
    if (!WindowCovers(w, 0)) set[0] |= uint64_t{2};                                  // l
    if (!WindowCovers(w, span - 1)) set[(span - 1) >> 6] |= uint64_t{1} << ((span - 1) & 63);  // r
  };
  boundary(before, false);
  for (int32_t row = t; row <= b;) {
    const int16_t* points = (*line != kScanEnd && *line == row) ? line + 1 : nullptr;
    if (points) FoldPointsIntoWindow(w, points);
    boundary(now, row < b);
    // The line: the row's own points left of l, the window's changed points, those right of r.
    int32_t start = n;
    if (n + 1 > maxWords) return kUnionRectRefused;
    out[n++] = static_cast<int16_t>(row);
    const int16_t* p = points;
    if (p)
      for (; *p != kScanEnd && *p < l; ++p) {
        if (n + 1 > maxWords) return kUnionRectRefused;
        out[n++] = *p;
      }
    for (int32_t i = 0; i < windowWords; ++i)
      for (uint64_t d = before[i] ^ now[i]; d; d &= d - 1) {
        if (n + 1 > maxWords) return kUnionRectRefused;
        out[n++] = static_cast<int16_t>(w.left + i * 64 + __builtin_ctzll(d));
      }
    if (p) {
      while (*p != kScanEnd && *p <= r) ++p;
      for (; *p != kScanEnd; ++p) {
        if (n + 1 > maxWords) return kUnionRectRefused;
        out[n++] = *p;
      }
    }
    if (n - start > 1) {
      if (n + 1 > maxWords) return kUnionRectRefused;
      out[n++] = kScanEnd;
    } else {
      n = start;  // nothing changed on this row
    }
    std::memcpy(before, now, sizeof(uint64_t) * static_cast<size_t>(windowWords));
    if (points) line = skipLine(line);
    int32_t next = *line != kScanEnd && *line < b ? *line : b;
    if (row == b) break;
    row = next > row ? next : b;
  }
  // Lines below the rectangle are the same in the result.
  const int32_t dataWords = RgnIsRect(a) ? 9 : ((*a)->rgnSize - 10) / 2;
  const int32_t below = static_cast<int32_t>(line - data), suffix = dataWords - 1 - below;
  if (n + suffix > maxWords) return kUnionRectRefused;
  const int32_t words = n + suffix + 1;
  const int32_t bytes = 10 + 2 * words;
  // The union's box is the two boxes' union.
  Rect boxA = RgnIsRect(a) ? Rect{imageA[0], imageA[1], imageA[4], imageA[2]} : (*a)->rgnBBox;
  Rect whole{static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(b), static_cast<int16_t>(r)};
  UnionRect(&boxA, &whole, &whole);
  if (dst == a && !RgnIsRect(a) && bytes != 28) {
    // In place: the lines above stay where they are.
    const int32_t old = (*a)->rgnSize;
    if (bytes > old) {
      IxelSetHandleSize(reinterpret_cast<Handle>(a), bytes);
      if (IxelGetHandleSize(reinterpret_cast<Handle>(a)) < bytes) return kUnionRectRefused;
    }
    int16_t* d = RgnScanData(a);
    std::memmove(d + n, d + below, sizeof(int16_t) * static_cast<size_t>(suffix + 1));
    std::memcpy(d + prefix, out + prefix, sizeof(int16_t) * static_cast<size_t>(n - prefix));
    if (bytes < old) IxelSetHandleSize(reinterpret_cast<Handle>(a), bytes);
    (*a)->rgnSize = static_cast<int16_t>(bytes);
    (*a)->rgnBBox = whole;
    return kUnionRectDone;
  }
  std::memcpy(out, data, sizeof(int16_t) * static_cast<size_t>(prefix));
  std::memcpy(out + n, line, sizeof(int16_t) * static_cast<size_t>(suffix + 1));
  return StoreWork(dst, words, &whole) ? kUnionRectDone : kUnionRectRefused;
}

void ResetToggleSpanMemory() {
  gHaveLast = false;
  gLastX1 = gLastX2 = gLastRow = kScanEnd;
}

void AddRegionRun(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  PortRecord* port = CurrentPort();
  if (!port || !port->rgnSave || x2 + 1 < x1 || y1 > y2 || !InitRgnScratch()) return;
  auto rgn = reinterpret_cast<RgnHandle>(port->rgnSave);
  Handle h = reinterpret_cast<Handle>(rgn);
  int16_t e = static_cast<int16_t>(x2 + 1);
  // Stays across resets: the region scanner's scratch state.
  static int32_t lastLine = 10;  // byte offset of the line found last
  for (int32_t y = y1; y <= y2; ++y) {
    if (IxelGetHandleSize(h) > 32511) return;
    if (gHaveLast && x1 == gLastX1 && e == gLastX2 && y == gLastRow + 1) {
      gLastRow = static_cast<int16_t>(y);
      continue;
    }
    int32_t used = (*rgn)->rgnSize < 12 ? 12 : (*rgn)->rgnSize;
    if ((*rgn)->rgnSize < 12) {  // a recording starts with only the final end mark
      if (IxelGetHandleSize(h) < 12) IxelSetHandleSize(h, 12 + 256);
      if (IxelGetHandleSize(h) < 12) return;
      RgnScanData(rgn)[0] = kScanEnd;
      (*rgn)->rgnSize = 12;
      lastLine = 10;
    }
    // Find the line of row y, or where it belongs.
    int32_t off = (gHaveLast && y >= gLastRow && lastLine < used) ? lastLine : 10;
    auto at = [&](int32_t o) { return reinterpret_cast<int16_t*>(reinterpret_cast<char*>(*rgn) + o); };
    while (*at(off) != kScanEnd && *at(off) < y) {
      off += 2;
      while (*at(off) != kScanEnd) off += 2;
      off += 2;
    }
    const int16_t pair[3] = {x1, e, kScanEnd};
    int16_t* merge = gScratch[4];
    int32_t oldLen;  // bytes of the line replaced (0 when inserted)
    if (*at(off) == y) {
      int32_t p = off + 2;
      while (*at(p) != kScanEnd) p += 2;
      oldLen = p + 2 - off;
      XorScanPoints(at(off + 2), pair, merge);
    } else {
      oldLen = 0;
      CopyIntervalList(merge, pair);
    }
    int32_t newLen = 2 + ScanListBytes(merge);
    int32_t newUsed = used - oldLen + newLen;
    if (newUsed > kRgnMaxBytes) return;
    if (newUsed > IxelGetHandleSize(h)) {
      IxelSetHandleSize(h, newUsed + 256);
      if (IxelGetHandleSize(h) < newUsed) return;
    }
    char* base = reinterpret_cast<char*>(*rgn);
    std::memmove(base + off + newLen, base + off + oldLen, static_cast<size_t>(used - off - oldLen));
    *at(off) = static_cast<int16_t>(y);
    std::memcpy(base + off + 2, merge, static_cast<size_t>(newLen - 2));
    (*rgn)->rgnSize = static_cast<int16_t>(newUsed);
    lastLine = off;
    gHaveLast = true;
    gLastX1 = x1;
    gLastX2 = e;
    gLastRow = static_cast<int16_t>(y);
  }
}
