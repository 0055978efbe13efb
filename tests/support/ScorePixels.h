// Reads music from the pixels of a drawn score, apart from the drawing code: the five lines
// of each staff from dark rows, filled note heads as blobs about a staff space tall, each
// head's staff step, the ledger lines beside it and its stem's direction and length; the
// stems and bar lines across a staff, and the words of text between staves.
// Works on any testsupport::Image (an offscreen, a window capture or a PNG).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/GoldenImage.h"

// Optimised even in the test build (its test code compiles at -O0): the display tests read
// whole screens with these while the program plays or draws.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O2")
#endif

namespace testsupport {

struct PixelStaff {
  double lines[5] = {0, 0, 0, 0, 0};  // centre y of each line, top to bottom
  double space = 0;                   // distance between neighbouring lines
  int left = 0;                       // x extent of the lines
  int right = 0;
  double Top() const { return lines[0]; }
  double Bottom() const { return lines[4]; }
};

struct PixelHead {
  int left = 0, top = 0, right = 0, bottom = 0;  // bounding box, inclusive
  double cx = 0, cy = 0;                         // centre
  int step = 0;         // half spaces above the staff's bottom line (0 bottom line, 8 top line)
  int ledgers = 0;      // ledger lines from the staff out to the head, the head's own included
  int stem = 0;         // 1 up, -1 down, 0 none found
  double stemSpaces = 0;  // from the head's centre to the stem's far end, in staff spaces
  int staff = -1;       // index of the staff the head belongs to
};

// Dark: a pixel whose luminance is below the threshold (0..255).
inline bool IsDarkPixel(uint32_t argb, int threshold = 150) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return (r * 299 + g * 587 + b * 114) / 1000 < threshold;
}

// A mask of dark pixels with its run lengths.
struct DarkMask {
  int width = 0, height = 0;
  std::vector<uint8_t> dark;
  std::vector<int> hrun, vrun;  // length of the horizontal and vertical dark run through a pixel
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && dark[static_cast<size_t>(y) * width + x] != 0;
  }
  int H(int x, int y) const { return hrun[static_cast<size_t>(y) * width + x]; }
  int V(int x, int y) const { return vrun[static_cast<size_t>(y) * width + x]; }
};

// Read through plain pointers: the test build compiles this at -O0, where a call per pixel
// would cost a display test most of its time on a whole screen.
inline DarkMask MakeDarkMask(const Image& image, int threshold = 150) {
  DarkMask m;
  m.width = image.width;
  m.height = image.height;
  const int w = m.width, h = m.height;
  const size_t n = static_cast<size_t>(w) * h;
  m.dark.assign(n, 0);
  m.hrun.assign(n, 0);
  m.vrun.assign(n, 0);
  if (n == 0 || image.pixels.size() < n) return m;
  const uint32_t* px = image.pixels.data();
  uint8_t* dark = m.dark.data();
  int* hrun = m.hrun.data();
  int* vrun = m.vrun.data();
  const int limit = threshold * 1000;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = px[i];
    dark[i] = static_cast<int>((p >> 16) & 0xFF) * 299 + static_cast<int>((p >> 8) & 0xFF) * 587 +
                      static_cast<int>(p & 0xFF) * 114 < limit;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = dark + static_cast<size_t>(y) * w;
    int* runs = hrun + static_cast<size_t>(y) * w;
    int x = 0;
    while (x < w) {
      if (!row[x]) { ++x; continue; }
      int e = x;
      while (e < w && row[e]) ++e;
      for (int i = x; i < e; ++i) runs[i] = e - x;
      x = e;
    }
  }
  for (int x = 0; x < w; ++x) {
    int y = 0;
    while (y < h) {
      if (!dark[static_cast<size_t>(y) * w + x]) { ++y; continue; }
      int e = y;
      while (e < h && dark[static_cast<size_t>(e) * w + x]) ++e;
      for (int i = y; i < e; ++i) vrun[static_cast<size_t>(i) * w + x] = e - y;
      y = e;
    }
  }
  return m;
}

// The staves of the image: rows whose longest dark run is at least minRun pixels (0: half the
// image width) make lines; five lines at an even spacing make a staff. Top to bottom. A
// higher threshold also takes the grey of lines thinner than a pixel.
inline std::vector<PixelStaff> FindPixelStaves(const Image& image, int minRun = 0, int threshold = 150) {
  const DarkMask m = MakeDarkMask(image, threshold);
  if (minRun <= 0) minRun = image.width / 2;
  struct Line { double y; int left, right; };
  std::vector<Line> lines;
  int y = 0;
  while (y < m.height) {
    auto longest = [&](int row, int* l, int* r) {
      int best = 0;
      const uint8_t* dark = m.dark.data() + static_cast<size_t>(row) * m.width;
      const int* hrun = m.hrun.data() + static_cast<size_t>(row) * m.width;
      for (int x = 0; x < m.width; ++x)
        if (dark[x] && (x == 0 || !dark[x - 1]) && hrun[x] > best) {
          best = hrun[x];
          *l = x;
          *r = x + best - 1;
        }
      return best;
    };
    int l = 0, r = 0;
    if (longest(y, &l, &r) < minRun) { ++y; continue; }
    int e = y, left = l, right = r;
    while (e + 1 < m.height) {
      int l2 = 0, r2 = 0;
      if (longest(e + 1, &l2, &r2) < minRun) break;
      left = std::min(left, l2);
      right = std::max(right, r2);
      ++e;
    }
    lines.push_back({(y + e) / 2.0, left, right});
    y = e + 1;
  }
  std::vector<PixelStaff> staves;
  size_t i = 0;
  while (i + 4 < lines.size()) {
    const double gap = lines[i + 1].y - lines[i].y;
    bool even = gap >= 3;
    for (size_t k = 1; k < 4 && even; ++k)
      even = std::fabs((lines[i + k + 1].y - lines[i + k].y) - gap) <= 1.5;
    if (!even) { ++i; continue; }
    PixelStaff s;
    for (int k = 0; k < 5; ++k) s.lines[k] = lines[i + k].y;
    s.space = (s.lines[4] - s.lines[0]) / 4.0;
    s.left = lines[i].left;
    s.right = lines[i].right;
    for (int k = 1; k < 5; ++k) {
      s.left = std::max(s.left, lines[i + k].left);
      s.right = std::min(s.right, lines[i + k].right);
    }
    staves.push_back(s);
    i += 5;
  }
  return staves;
}

// The staff a y belongs to: the nearest staff by its middle line.
inline int NearestPixelStaff(const std::vector<PixelStaff>& staves, double y) {
  int best = -1;
  double d = 1e9;
  for (size_t i = 0; i < staves.size(); ++i) {
    const double e = std::fabs(y - staves[i].lines[2]);
    if (e < d) { d = e; best = static_cast<int>(i); }
  }
  return best;
}

namespace scorepixels_detail {

// Stem beside a head: the longest thin vertical run in the columns at either edge of the head
// that leaves the head upward or downward. Sets stem and stemSpaces.
inline void MeasureStem(const DarkMask& m, double space, PixelHead* h) {
  const int thin = std::max(2, static_cast<int>(space / 3));
  int bestLen = 0;
  // A ledger line may widen the head's box by a few pixels past the stem.
  const int bord = std::max(2, static_cast<int>(std::ceil(space * 0.3)));
  for (int x = h->left - 2; x <= h->right + 2; ++x) {
    if (x < 0 || x >= m.width) continue;
    const bool edge = x <= h->left + bord || x >= h->right - bord;
    if (!edge) continue;
    for (int y0 = h->top; y0 <= h->bottom; ++y0) {
      if (!m.At(x, y0)) continue;
      int top = y0, bottom = y0;
      while (top - 1 >= 0 && m.At(x, top - 1)) --top;
      while (bottom + 1 < m.height && m.At(x, bottom + 1)) ++bottom;
      // The run must be thin where it leaves the head: at a third, half or two thirds of its
      // length (one of them may fall on the edge of a staff line).
      auto thinAt = [&](int y) { return m.H(x, y) <= thin || m.H(x, y) >= static_cast<int>(space * 2.5); };
      auto thinAlong = [&](int from, int length, int dir) {
        for (int k : {3, 2}) if (thinAt(from + dir * length / k)) return true;
        return thinAt(from + dir * (2 * length / 3));
      };
      const int up = h->top - top, down = bottom - h->bottom;
      if (up > down && up > bestLen && up >= space / 2 && thinAlong(h->top, up, -1)) {
        bestLen = up;
        h->stem = 1;
        h->stemSpaces = (h->cy - top) / space;
      } else if (down > up && down > bestLen && down >= space / 2 && thinAlong(h->bottom, down, 1)) {
        bestLen = down;
        h->stem = -1;
        h->stemSpaces = (bottom - h->cy) / space;
      }
      y0 = bottom;
    }
  }
}

// Ledger lines: between the staff and the head's far edge, rows where a horizontal stroke
// passes the head's centre column and reaches at least two pixels further out, on the side
// away from the stem, than the rows a little above and below it (a head's own outline does
// not; a ledger line reaches past the head).
inline void CountLedgers(const DarkMask& m, const PixelStaff& s, PixelHead* h) {
  const int cx = static_cast<int>(std::lround(h->cx));
  const int d = std::max(2, static_cast<int>(s.space / 4));
  const bool left = h->stem >= 0;  // the side away from the stem
  auto end = [&](int y, bool* dark) {
    *dark = m.At(cx, y);
    if (!*dark) return 0;
    int x = cx;
    if (left) {
      while (m.At(x - 1, y)) --x;
    } else {
      while (m.At(x + 1, y)) ++x;
    }
    return x;
  };
  auto ledger = [&](int y) {
    bool dark = false, above = false, below = false;
    const int e = end(y, &dark);
    if (!dark) return false;
    const int ea = end(y - d, &above), eb = end(y + d, &below);
    auto further = [&](bool other, int o) { return !other || (left ? o - e >= 2 : e - o >= 2); };
    return further(above, ea) && further(below, eb);
  };
  const bool aboveStaff = h->cy < s.Top();
  const int from = aboveStaff ? h->top - 1 : static_cast<int>(s.Bottom() + s.space / 3);
  const int to = aboveStaff ? static_cast<int>(s.Top() - s.space / 3) : h->bottom + 1;
  int count = 0;
  bool in = false;
  for (int y = std::max(0, from); y <= to && y < m.height; ++y) {
    const bool l = ledger(y);
    if (l && !in) ++count;
    in = l;
  }
  h->ledgers = count;
}

}  // namespace scorepixels_detail

// Filled note heads: blobs of pixels that lie in both a vertical and a horizontal dark run of
// at least 0.55 space, sized about one space high and 1.1 to two wide, between x from..to
// (to 0: the image width). Each is given its staff, step, ledger lines and stem. Left to right.
inline std::vector<PixelHead> FindPixelHeads(const Image& image, const std::vector<PixelStaff>& staves,
                                             int from = 0, int to = 0) {
  std::vector<PixelHead> heads;
  if (staves.empty()) return heads;
  if (to <= 0 || to > image.width) to = image.width;
  const DarkMask m = MakeDarkMask(image);
  const double space = staves[0].space;
  const int minRun = static_cast<int>(space * 0.55);
  std::vector<uint8_t> core(static_cast<size_t>(m.width) * m.height, 0);
  if (!m.dark.empty())
    for (int y = 0; y < m.height; ++y) {
      const size_t row = static_cast<size_t>(y) * m.width;
      const uint8_t* dark = m.dark.data() + row;
      const int* hrun = m.hrun.data() + row;
      const int* vrun = m.vrun.data() + row;
      uint8_t* out = core.data() + row;
      for (int x = std::max(from, 0); x < to; ++x)
        if (dark[x] && hrun[x] >= minRun && vrun[x] >= minRun) out[x] = 1;
    }
  std::vector<uint8_t> seen(core.size(), 0);
  std::vector<int> stack;
  for (int y = 0; y < m.height; ++y)
    for (int x = from; x < to; ++x) {
      const size_t i = static_cast<size_t>(y) * m.width + x;
      if (core[i] == 0 || seen[i] != 0) continue;
      PixelHead h;
      h.left = h.right = x;
      h.top = h.bottom = y;
      long sx = 0, n = 0;
      stack.assign(1, static_cast<int>(i));
      seen[i] = 1;
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int px = p % m.width, py = p / m.width;
        sx += px;
        ++n;
        h.left = std::min(h.left, px);
        h.right = std::max(h.right, px);
        h.top = std::min(h.top, py);
        h.bottom = std::max(h.bottom, py);
        const int nx[4] = {px - 1, px + 1, px, px};
        const int ny[4] = {py, py, py - 1, py + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < from || nx[k] >= to || ny[k] < 0 || ny[k] >= m.height) continue;
          const size_t q = static_cast<size_t>(ny[k]) * m.width + nx[k];
          if (core[q] != 0 && seen[q] == 0) {
            seen[q] = 1;
            stack.push_back(static_cast<int>(q));
          }
        }
      }
      const int w = h.right - h.left + 1, hh = h.bottom - h.top + 1;
      // Narrower than a head: the crossing of a sharp's strokes.
      if (hh < space * 0.6 || hh > space * 1.6 || w < space * 1.1 || w > space * 2.2) continue;
      if (n < w * hh / 2) continue;  // a head fills most of its box
      h.cx = static_cast<double>(sx) / n;
      h.cy = (h.top + h.bottom) / 2.0;
      h.staff = NearestPixelStaff(staves, h.cy);
      const PixelStaff& s = staves[static_cast<size_t>(h.staff)];
      h.step = static_cast<int>(std::lround((s.Bottom() - h.cy) / (s.space / 2)));
      scorepixels_detail::MeasureStem(m, s.space, &h);
      if (h.step < 0 || h.step > 8) scorepixels_detail::CountLedgers(m, s, &h);
      heads.push_back(h);
    }
  std::sort(heads.begin(), heads.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  return heads;
}

// A run of text between two staves: its columns of letters (at least half a space of dark pixels
// in the band; hyphens and extender lines are thinner) with no gap wider than half a space.
struct PixelWord {
  int left = 0, right = 0;  // inclusive
  int top = 0, bottom = 0;  // rows of its letters
};

// The words of text in the rows top..bottom (inclusive) and columns from..to, left to right.
inline std::vector<PixelWord> FindPixelWords(const Image& image, int top, int bottom, int from, int to, double space) {
  std::vector<PixelWord> words;
  const DarkMask m = MakeDarkMask(image);
  top = std::max(top, 0);
  bottom = std::min(bottom, m.height - 1);
  from = std::max(from, 0);
  to = std::min(to, m.width - 1);
  const int letter = std::max(2, static_cast<int>(space * 0.5));
  const int gap = std::max(2, static_cast<int>(space * 0.5));
  PixelWord w;
  bool open = false;
  int blanks = 0;
  for (int x = from; x <= to; ++x) {
    int count = 0, first = -1, last = -1;
    for (int y = top; y <= bottom; ++y)
      if (m.At(x, y)) {
        ++count;
        if (first < 0) first = y;
        last = y;
      }
    if (count >= letter) {
      if (!open) w = PixelWord{x, x, first, last};
      open = true;
      blanks = 0;
      w.right = x;
      w.top = std::min(w.top, first);
      w.bottom = std::max(w.bottom, last);
    } else if (open && ++blanks > gap) {
      words.push_back(w);
      open = false;
    }
  }
  if (open) words.push_back(w);
  return words;
}

// The words of text between a staff and the staff below it, clear of both staves' own signs
// (stems, beams, tuplet numbers, a clef's top): from 2.5 spaces under the upper staff's bottom
// line to 2.2 spaces above the lower staff's top line, across the upper staff's lines.
inline std::vector<PixelWord> FindPixelWordsBetween(const Image& image, const PixelStaff& upper, const PixelStaff& lower) {
  return FindPixelWords(image, static_cast<int>(upper.Bottom() + 2.5 * upper.space),
                        static_cast<int>(lower.Top() - 2.2 * lower.space), upper.left, upper.right, upper.space);
}

// The width in pixels of a head's stem: its narrowest dark run across the rows 1 to 2 spaces
// from the head's centre that cross no staff line or beam (runs wider than a space); 0 when
// none is found.
inline int PixelStemWidth(const DarkMask& m, double space, const PixelHead& h) {
  if (h.stem == 0) return 0;
  const int edge = h.stem > 0 ? h.right : h.left;
  int narrowest = 0;
  for (int d = static_cast<int>(space); d <= static_cast<int>(2 * space); ++d) {
    const int y = static_cast<int>(std::lround(h.cy)) - h.stem * d;
    for (int x = edge - 2; x <= edge + 2; ++x) {
      if (!m.At(x, y) || m.V(x, y) < space) continue;
      const int w = m.H(x, y);
      if (w < space && (narrowest == 0 || w < narrowest)) narrowest = w;
      break;
    }
  }
  return narrowest;
}

// Columns of a staff where a vertical stroke at least minSpaces spaces long crosses the staff's
// middle line (stems and bar lines), each run of neighbouring columns given once by its middle.
inline std::vector<int> FindPixelStrokes(const Image& image, const PixelStaff& staff, double minSpaces) {
  std::vector<int> xs;
  const DarkMask m = MakeDarkMask(image);
  const int y = static_cast<int>(std::lround(staff.lines[2]));
  int start = -1;
  for (int x = staff.left; x <= staff.right + 1; ++x) {
    bool stroke = false;
    for (int dy = -1; dy <= 1 && !stroke && x <= staff.right; ++dy)
      stroke = m.At(x, y + dy) && m.V(x, y + dy) >= minSpaces * staff.space;
    if (stroke && start < 0) start = x;
    if (!stroke && start >= 0) {
      xs.push_back((start + x - 1) / 2);
      start = -1;
    }
  }
  return xs;
}

}  // namespace testsupport

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
