// Glyph outlines of an open font: points read with every length checked, contours ordered
// outer before their holes, quadratic segments drawn as cubic curves.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/fonts/TrueType.h"
#include "formats/fonts/TrueTypeInternal.h"
#include "toolkit/core/StateResets.h"

namespace {

struct OutlineState {
  char fillOperator[8] = "_clf";
  int32_t splitDepth = 0;
  int depth = 0;  // composite levels being converted
};
OutlineState gOutline;
void ResetOutlineState() { gOutline = OutlineState{}; }
const bool kOutlineStateReset = RegisterStateReset(StateLayer::kUpper, ResetOutlineState);

struct GlyphPoint {
  double x, y;
  bool onCurve;
};

// A step of n operands, with "{" ... "}_e{" ... "}_e" around long glyphs.
void SplitStep(TTFont* font, bool split, int32_t n) {
  if (!split) return;
  if (gOutline.splitDepth == 0) {
    TTEmit(font, "{");
    gOutline.splitDepth = 1 + n;
    return;
  }
  gOutline.splitDepth += n;
  if (gOutline.splitDepth > 100) {
    TTEmit(font, "}_e{");
    gOutline.splitDepth = 3 + n;
  }
}

void GlyphLocation(TTFont* font, uint16_t glyph, uint32_t* offset, uint32_t* length) {
  uint32_t start, end;
  if (font->locaFormat == 1) {
    start = TTU32(font->loca, 4 * static_cast<size_t>(glyph));
    end = TTU32(font->loca, 4 * static_cast<size_t>(glyph) + 4);
  } else {
    start = 2u * TTU16(font->loca, 2 * static_cast<size_t>(glyph));
    end = 2u * TTU16(font->loca, 2 * static_cast<size_t>(glyph) + 2);
  }
  if (end < start || end > font->glyf.length) TTFail(kTTShortRead);
  *offset = start;
  *length = end - start;
}

int32_t AdvanceWidth(TTFont* font, uint16_t glyph) {
  if (font->longMetrics == 0) TTFail(kTTShortRead);
  const uint32_t index = glyph < font->longMetrics ? glyph : font->longMetrics - 1u;
  return TTU16(font->hmtx, 4 * static_cast<size_t>(index));
}

// Reads the points of a simple glyph: contour ends, flags with repeats, x and y deltas.
void ReadSimpleGlyph(TTFont* font, const TTTable& g, int16_t contours, std::vector<uint32_t>* ends,
                     std::vector<GlyphPoint>* points) {
  size_t at = 10;
  for (int16_t c = 0; c < contours; ++c, at += 2) {
    const uint32_t end = TTU16(g, at);
    if (!ends->empty() && end < ends->back()) TTFail(kTTShortRead);
    ends->push_back(end);
  }
  const uint32_t count = ends->back() + 1;
  at += 2 + TTU16(g, at);
  if (at > g.length) TTFail(kTTShortRead);
  std::vector<uint8_t> flags;
  flags.reserve(count);
  while (flags.size() < count) {
    const uint8_t flag = TTU8(g, at++);
    flags.push_back(flag);
    if (flag & 8) {
      const uint32_t repeat = TTU8(g, at++);
      if (flags.size() + repeat > count) TTFail(kTTFlagsPastPoints);
      flags.insert(flags.end(), repeat, flag);
    }
  }
  std::vector<int16_t> xs(count), ys(count);
  for (int axis = 0; axis < 2; ++axis) {
    const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
    std::vector<int16_t>& v = axis == 0 ? xs : ys;
    int16_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (flags[i] & shortBit) {
        const int d = TTU8(g, at++);
        value = static_cast<int16_t>(value + ((flags[i] & sameBit) ? d : -d));
      } else if (!(flags[i] & sameBit)) {
        value = static_cast<int16_t>(value + TTS16(g, at));
        at += 2;
      }
      v[i] = value;
    }
  }
  const TTOutlineHooks& hooks = TTHooks();
  points->resize(count);
  for (uint32_t i = 0; i < count; ++i)
    (*points)[i] = GlyphPoint{static_cast<double>(static_cast<int16_t>(hooks.scale(font, xs[i]))),
                              static_cast<double>(static_cast<int16_t>(hooks.scale(font, ys[i]))),
                              (flags[i] & 1) != 0};
}

double SignedArea(const GlyphPoint* p, size_t n) {
  if (n == 0) return 0;
  double area = p[n - 1].x * p[0].y - p[n - 1].y * p[0].x;
  for (size_t i = 0; i + 1 < n; ++i) area += p[i].x * p[i + 1].y - p[i].y * p[i + 1].x;
  return area;
}

struct Contour {
  size_t first, count;
  double area;
  int outer;  // the outer contour of an inner one
};

bool Inside(const GlyphPoint& p, const GlyphPoint* poly, size_t n) {
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      inside = !inside;
  return inside;
}

// The outer contour a hole belongs to: the smallest one holding its first point; contour 0
// when none does.
int OuterOf(const std::vector<Contour>& contours, const std::vector<GlyphPoint>& pts, const Contour& hole) {
  int best = 0;
  double bestArea = INFINITY;
  for (size_t k = 0; k < contours.size(); ++k) {
    const Contour& o = contours[k];
    if (!(o.area < 0) || o.count == 0 || !Inside(pts[hole.first], pts.data() + o.first, o.count)) continue;
    if (-o.area < bestArea) bestArea = -o.area, best = static_cast<int>(k);
  }
  return best;
}

GlyphPoint Mid(const GlyphPoint& a, const GlyphPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, true}; }

// One contour: implied on-curve midpoints between off-curve neighbours (also across the
// closing edge), drawn from its first on-curve point; each control point makes a cubic curve.
void DrawContour(TTFont* font, const GlyphPoint* p, size_t n, bool split) {
  if (n == 0) return;
  const TTOutlineHooks& hooks = TTHooks();
  std::vector<GlyphPoint> list;
  list.reserve(2 * n + 6);
  for (size_t i = 0; i < n; ++i) {
    if (!p[i].onCurve && !list.empty() && !list.back().onCurve) list.push_back(Mid(list.back(), p[i]));
    list.push_back(p[i]);
  }
  if (n > 1 && !p[n - 1].onCurve && !p[0].onCurve) list.push_back(Mid(p[n - 1], p[0]));
  size_t start = 0;
  while (start < list.size() && !list[start].onCurve) ++start;
  if (start == list.size()) {  // a single control point
    SplitStep(font, split, 3);
    hooks.moveTo(font, list[0].x, list[0].y);
    return;
  }
  const size_t m = list.size();
  GlyphPoint previous = list[start];
  SplitStep(font, split, 3);
  hooks.moveTo(font, previous.x, previous.y);
  for (size_t k = 1; k <= m; ++k) {
    const GlyphPoint& e = list[(start + k) % m];
    if (e.onCurve) {
      if (k == m) break;  // back at the start: the fill closes the contour
      SplitStep(font, split, 3);
      hooks.lineTo(font, e.x, e.y);
      previous = e;
      continue;
    }
    const GlyphPoint& next = list[(start + k + 1) % m];
    SplitStep(font, split, 7);
    hooks.curveTo(font, previous.x + 2.0 / 3 * (e.x - previous.x), previous.y + 2.0 / 3 * (e.y - previous.y),
                  next.x + 2.0 / 3 * (e.x - next.x), next.y + 2.0 / 3 * (e.y - next.y), next.x, next.y);
    previous = next;
    ++k;  // the curve's end point
  }
}

void DrawContours(TTFont* font, const std::vector<uint32_t>& ends, const std::vector<GlyphPoint>& pts,
                  bool split) {
  std::vector<Contour> contours;
  size_t first = 0;
  for (uint32_t end : ends) {
    const size_t count = end + 1 - first;
    contours.push_back({first, count, SignedArea(pts.data() + first, count), 0});
    first = end + 1;
  }
  for (Contour& c : contours)
    if (c.area > 0) c.outer = OuterOf(contours, pts, c);
  std::vector<bool> visited(contours.size(), false);
  size_t current = 0, outer = 0;
  while (true) {
    visited[current] = true;
    DrawContour(font, pts.data() + contours[current].first, contours[current].count, split);
    size_t next = contours.size();
    for (size_t k = 0; k < contours.size() && next == contours.size(); ++k)
      if (!visited[k] && contours[k].area > 0 && static_cast<size_t>(contours[k].outer) == outer) next = k;
    for (size_t k = 0; k < contours.size() && next == contours.size(); ++k)
      if (!visited[k] && contours[k].area < 0) next = outer = k;
    if (next == contours.size()) break;
    current = next;
  }
}

std::string Metrics(int32_t advance, const int32_t box[4]) {
  char text[96];
  snprintf(text, sizeof text, "%d 0 %d %d %d %d _sc\n", advance, box[0], box[1], box[2], box[3]);
  return text;
}

}  // namespace

void TTSetFillOperator(const char* op) { snprintf(gOutline.fillOperator, sizeof gOutline.fillOperator, "%s", op ? op : ""); }

void TTGlyphOutline(TTFont* font, uint16_t glyph, uint8_t* componentSet, int32_t* advance,
                    TTCompositeHandler composite) {
  uint32_t offset = 0, length = 0;
  GlyphLocation(font, glyph, &offset, &length);
  const int32_t width = AdvanceWidth(font, glyph);
  if (advance) *advance = width;
  const TTTable g{font->glyf.data + offset, length, true};
  const TTOutlineHooks& hooks = TTHooks();
  int16_t contours = 0;
  int32_t box[4] = {0, 0, 0, 0};
  if (length > 0) {
    contours = TTS16(g, 0);
    for (int i = 0; i < 4; ++i) box[i] = hooks.scale(font, TTS16(g, 2 + 2 * i));
  }
  std::vector<uint32_t> ends;
  std::vector<GlyphPoint> points;
  if (contours > 0) ReadSimpleGlyph(font, g, contours, &ends, &points);
  const bool split = points.size() > 25;
  const int32_t outerDepth = gOutline.splitDepth;  // of the composite glyph around this one
  gOutline.splitDepth = 0;
  SplitStep(font, split, 7);
  TTEmit(font, Metrics(hooks.scale(font, static_cast<int16_t>(width)), box).c_str());
  if (contours > 0) {
    DrawContours(font, ends, points, split);
    SplitStep(font, split, 1);
    TTEmit(font, gOutline.fillOperator);
  } else if (contours < 0 && composite) {
    if (gOutline.depth >= kTTMaxCompositeDepth) TTFail(kTTShortRead);
    ++gOutline.depth;
    try {
      composite(font, g.data + 10, length - 10, componentSet);
    } catch (...) {
      --gOutline.depth;
      throw;
    }
    --gOutline.depth;
  }
  if (gOutline.splitDepth) TTEmit(font, "}_e");
  gOutline.splitDepth = outerDepth;
}
