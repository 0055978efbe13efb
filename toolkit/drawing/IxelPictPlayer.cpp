/*
 * Plays a recorded picture by decoding its opcodes one after another and passing lines, shapes,
 * text, images, clips and comments to the caller's callbacks. IxelBrowsePicture reads the header,
 * derives the scale from picture frame to destination, sets the starting drawing state and then
 * loops over the opcodes. A single Player carries what the handlers share: the read cursor, the
 * scale, the current pen, colour and font state, and the callbacks. Reads past the end do not
 * throw; they mark the cursor as failed and yield zeros, and the main loop checks that mark after
 * each opcode. When the shape callback declines a shape, several handlers offer the same outline
 * again in a simpler form, usually a path.
 */
#include "toolkit/drawing/IxelPictPlayer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/PictPlayerInternal.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"

namespace {
constexpr uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Links a font number used inside the picture to the number of the installed font found for its
// name. HandleFontName fills the entries and opcode 0x03 looks them up.
struct FontName {
  int16_t inPicture;
  int16_t found;
};

// The state of one playback. frame is in picture coordinates and dst in the caller's; sx and sy
// are only valid once both are known, because they are their size ratios. It owns st.pendingText,
// which is freed when used, replaced or at the end of playback.
struct Player {
  PictCursor c;
  bool version1 = false;
  RectF frame{}, dst{};
  float sx = 1, sy = 1;
  PictPlayState st{};
  void* ref = nullptr;
  const PictCallbacks* cb = nullptr;
  // Kept in picture coordinates, since the "same shape" opcodes such as 0x38 carry no rectangle
  // and reuse this one.
  Rect lastRect{0, 0, 0, 0};
  // Set after a curve comment has been played; until the STOP comment, line opcodes are read but
  // not drawn, so the curve is not drawn a second time as segments.
  bool inCurve = false;
  int16_t previous = 0;
  std::vector<FontName> fonts;
  bool stop = false;

  // Picture to destination, without the origin. With a frame from 10 to 110 and a destination from
  // 0 to 200, sx is 2 and h = 60 gives 0 + (60 - 10) * 2 = 100.
  float MapH(float h) const { return dst.left + (h - frame.left) * sx; }
  float MapV(float v) const { return dst.top + (v - frame.top) * sy; }
};

// Needs sx and sy to be set already, as the starting pen size is scaled. The memset also
// overwrites the pendingText pointer with null, so this may only run while no text is pending.
void InitialState(Player& p) {
  PictPlayState& s = p.st;
  std::memset(&s, 0, sizeof s);
  s.lineWidthDivisor = 1.0f;
  s.penWidth = 0.5f * p.sx;
  s.penHeight = 0.5f * p.sy;
  std::memcpy(s.penPattern, kSolid, 8);
  s.backColor[0] = s.backColor[1] = s.backColor[2] = 1.0f;
  s.symbolMapping = 1;
  s.commentFlag = 1;
}

// The stored order is top, left, bottom, right. Separate statements keep the reads in that order,
// which function arguments would not guarantee.
Rect ReadRect(PictCursor& c) {
  Rect r;
  r.top = c.I16();
  r.left = c.I16();
  r.bottom = c.I16();
  r.right = c.I16();
  return r;
}

// Pass withOrigin as false when the receiver adds the origin itself, as DrawPictLine does, or the
// offset would be applied twice.
RectF MapRect(const Player& p, const Rect& r, bool withOrigin) {
  RectF f{p.MapH(r.left), p.MapV(r.top), p.MapH(r.right), p.MapV(r.bottom)};
  if (withOrigin) {
    f.left += p.st.originH;
    f.right += p.st.originH;
    f.top += p.st.originV;
    f.bottom += p.st.originV;
  }
  return f;
}

// Maps the full 16-bit range to 0..1, so 65535 gives exactly 1.0.
void SetColor(float out[3], uint16_t r, uint16_t g, uint16_t b) {
  out[0] = r / 65535.0f;
  out[1] = g / 65535.0f;
  out[2] = b / 65535.0f;
}

// Builds a path of straight segments: each point's two controls coincide with its anchor, so
// nothing bends. The caller owns path->points and must dispose of it; if the allocation fails, it
// is null and count stays 0.
void MakeCornerPath(PictPath* path, const PointF* pts, int32_t count, float miter, float penWidth) {
  path->first = -1;
  path->lineCap = 0;
  path->lineJoin = 0;
  path->miterLimit = miter;
  path->penWidth = penWidth;
  path->count = 0;
  path->points = IxelNewHandle(count * static_cast<int32_t>(sizeof(CurvePointF)), FourCC("areb"));
  if (path->points == nullptr) return;
  auto* cp = reinterpret_cast<CurvePointF*>(*path->points);
  for (int32_t i = 0; i < count; ++i) cp[i] = CurvePointF{pts[i], pts[i], pts[i]};
  path->count = count;
}

// Returns what the callback returns, where 0 means not drawn and lets the caller try a simpler
// form. A missing callback also gives 0.
uint8_t CallShape(Player& p, int32_t kind, int32_t verb, const void* shape, float penWidth, float penHeight) {
  if (p.cb->shape == nullptr) return 0;
  // A fill uses the fill pattern, the other verbs the pen's.
  const uint8_t* pattern = verb == 4 ? p.st.fillPattern : p.st.penPattern;
  return p.cb->shape(p.ref, kind, verb, shape, p.st.foreColor, p.st.backColor, pattern, p.st.penMode, penWidth,
                     penHeight, nullptr);
}

// The path has one pen width, so the larger of the two pen dimensions is used. The points are
// disposed of as soon as the callback returns, so a callback that wants them later has to copy
// them.
void CallPath(Player& p, int32_t verb, const PointF* pts, int32_t count, float miter) {
  PictPath path;
  float w = std::max(p.st.penWidth, p.st.penHeight);
  MakeCornerPath(&path, pts, count, miter, w);
  if (path.points != nullptr) CallShape(p, kPictPathKind, verb, &path, w, w);
  IxelDisposeHandle(path.points);
}

// Five points for four corners: the first is repeated to close the outline.
void RectPoints(const RectF& r, PointF out[5]) {
  out[0] = PointF{r.left, r.top};
  out[1] = PointF{r.right, r.top};
  out[2] = PointF{r.right, r.bottom};
  out[3] = PointF{r.left, r.bottom};
  out[4] = out[0];
}

// Takes end points in destination coordinates without the origin. The line callback is tried
// first; if it is missing or declines, the area swept by the rectangular pen is painted as a
// polygon or a rectangle.
void DrawPictLine(Player& p, float x1, float y1, float x2, float y2) {
  // The pen position is stored before the origin is added. The relative line opcodes start from it
  // and come back through here, so a stored origin would add up with each line.
  p.st.penH = x2;
  p.st.penV = y2;
  x1 += p.st.originH;
  x2 += p.st.originH;
  y1 += p.st.originV;
  y2 += p.st.originV;
  if (p.cb->line != nullptr) {
    RectF line{x1, y1, x2, y2};
    if (p.cb->line(p.ref, &line, p.st.foreColor, p.st.penPattern, p.st.penMode, p.st.penWidth, p.st.penHeight)) return;
  }
  if (p.cb->shape == nullptr) return;
  float w = p.st.penWidth, h = p.st.penHeight;
  // A slanted line sweeps a hexagon. From (0,0) to (10,10) with a 1 by 1 pen the points are (0,0),
  // (1,0), (11,10), (11,11), (10,11), (0,1).
  if (x1 != x2 && y1 != y2) {
    // Ordering the ends left to right leaves just two cases, falling and rising, for the corner
    // lists below.
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    PointF pts[6];
    if (y2 > y1) {
      pts[0] = {x1, y1}; pts[1] = {x1 + w, y1}; pts[2] = {x2 + w, y2};
      pts[3] = {x2 + w, y2 + h}; pts[4] = {x2, y2 + h}; pts[5] = {x1, y1 + h};
    } else {
      pts[0] = {x1, y1}; pts[1] = {x2, y2}; pts[2] = {x2 + w, y2};
      pts[3] = {x2 + w, y2 + h}; pts[4] = {x1 + w, y1 + h}; pts[5] = {x1, y1 + h};
    }
    // Header and points share one block, because the points are reached through the polygon record
    // itself; the vector frees it on return.
    std::vector<unsigned char> buf(sizeof(FloatPolygon) + 6 * sizeof(PointF));
    auto* poly = reinterpret_cast<FloatPolygon*>(buf.data());
    poly->count = 6;
    RectF b{pts[0].h, pts[0].v, pts[0].h, pts[0].v};
    for (int i = 0; i < 6; ++i) {
      poly->points[i] = pts[i];
      b.left = std::min(b.left, pts[i].h);
      b.right = std::max(b.right, pts[i].h);
      b.top = std::min(b.top, pts[i].v);
      b.bottom = std::max(b.bottom, pts[i].v);
    }
    poly->bounds = b;
    if (!CallShape(p, kPictPolygon, 1, poly, w, h)) CallPath(p, 1, pts, 6, 10.0f);
    return;
  }
  // A horizontal or vertical line sweeps a plain rectangle: from (2,5) to (8,5) with a 1 by 1 pen
  // it is left 2, top 5, right 9, bottom 6. The min and max make the direction of the line
  // irrelevant.
  PictShapeRect r{};
  r.rect = RectF{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + w, std::max(y1, y2) + h};
  if (!CallShape(p, kPictRect, 1, &r, w, h)) {
    PointF pts[5];
    RectPoints(r.rect, pts);
    CallPath(p, 1, pts, 5, 1.5f);
  }
}

// Four curve points, clockwise from the top, and the first one again to close the oval. Controls
// lie 0.62 of a radius from their anchor: for a rectangle 100 wide and 50 high at (0,0), the top
// anchor (50,0) has its controls at (19,0) and (81,0).
void OvalPath(const RectF& r, PointF pts[15]) {
  float cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  float rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2, k = 0.62f;
  // anchor, in, out per point
  pts[0] = {cx, cy - ry}; pts[1] = {cx - k * rx, cy - ry}; pts[2] = {cx + k * rx, cy - ry};
  pts[3] = {cx + rx, cy}; pts[4] = {cx + rx, cy - k * ry}; pts[5] = {cx + rx, cy + k * ry};
  pts[6] = {cx, cy + ry}; pts[7] = {cx + k * rx, cy + ry}; pts[8] = {cx - k * rx, cy + ry};
  pts[9] = {cx - rx, cy}; pts[10] = {cx - rx, cy + k * ry}; pts[11] = {cx - rx, cy - k * ry};
  pts[12] = pts[0]; pts[13] = pts[1]; pts[14] = pts[2];
}

// Takes three points per curve point, in the order anchor, incoming control, outgoing control;
// count is the number of curve points, so triples must hold 3 * count entries.
void CallCurvePath(Player& p, int32_t verb, const PointF* triples, int32_t count) {
  PictPath path;
  float w = std::max(p.st.penWidth, p.st.penHeight);
  // Called with no points just to fill in the default path fields; its empty handle is then
  // replaced by one of the right size.
  MakeCornerPath(&path, triples, 0, 1.5f, w);
  IxelDisposeHandle(path.points);
  path.points = IxelNewHandle(count * static_cast<int32_t>(sizeof(CurvePointF)), FourCC("areb"));
  if (path.points == nullptr) return;
  auto* cp = reinterpret_cast<CurvePointF*>(*path.points);
  for (int32_t i = 0; i < count; ++i) cp[i] = CurvePointF{triples[3 * i], triples[3 * i + 1], triples[3 * i + 2]};
  path.count = count;
  CallShape(p, kPictPathKind, verb, &path, w, w);
  IxelDisposeHandle(path.points);
}

// Nine curve points, two per edge and the first again to close. Corner radii are limited to half
// the rectangle: 100 by 40 with an oval of 20 by 60 gives a = 10 and b = 20, not 30. The first
// point is then (10,0) with its incoming control at (3.8,0).
void RoundRectPath(const RectF& r, float ow, float oh, PointF pts[27]) {
  float a = std::min(ow / 2, (r.right - r.left) / 2), b = std::min(oh / 2, (r.bottom - r.top) / 2);
  float ka = 0.62f * a, kb = 0.62f * b;
  PointF anchors[9] = {{r.left + a, r.top},    {r.right - a, r.top},   {r.right, r.top + b},
                       {r.right, r.bottom - b}, {r.right - a, r.bottom}, {r.left + a, r.bottom},
                       {r.left, r.bottom - b}, {r.left, r.top + b},    {r.left + a, r.top}};
  // The control toward the neighbouring corner lies along the edge; the other is the anchor.
  PointF toward[9] = {{-ka, 0}, {ka, 0}, {0, -kb}, {0, kb}, {ka, 0}, {-ka, 0}, {0, kb}, {0, -kb}, {-ka, 0}};
  for (int i = 0; i < 9; ++i) {
    PointF c{anchors[i].h + toward[i].h, anchors[i].v + toward[i].v};
    bool incoming = (i % 2) == 0;  // the first point of each edge looks back to the previous corner
    pts[3 * i] = anchors[i];
    pts[3 * i + 1] = incoming ? c : anchors[i];
    pts[3 * i + 2] = incoming ? anchors[i] : c;
  }
}

// Serves the rectangle, round rectangle, oval and arc opcodes. The high digit selects the kind,
// and a low digit above 4 means the shape uses the last rectangle read: 0x31 reads one, 0x39
// reuses it.
void HandleShape(Player& p, int16_t op) {
  int32_t base = op & 0xF0;
  bool hasRect = (op & 0x0F) <= 4;
  if (hasRect) p.lastRect = ReadRect(p.c);
  int16_t start = 0, arc = 0;
  // Arcs carry both angles even when they reuse the rectangle, so this read does not depend on
  // hasRect.
  if (base == 0x60) {
    start = p.c.I16();
    arc = p.c.I16();
  }
  if (!p.c.ok) return;
  PictShapeRect s{};
  s.rect = MapRect(p, p.lastRect, true);
  s.ovalWidth = p.st.ovalWidth;
  s.ovalHeight = p.st.ovalHeight;
  s.startAngle = start;
  s.arcAngle = arc;
  int32_t verb = ShapeVerbOfOpcode(op);
  int32_t kind = base == 0x30 ? kPictRect : base == 0x40 ? kPictRoundRect : base == 0x50 ? kPictOval : kPictArc;
  if (p.cb->shape == nullptr) {
    // With only a line callback, an oval is traced as 360 segments of one degree, starting and
    // ending at its rightmost point.
    if (kind == kPictOval && p.cb->line != nullptr) {
      // Mapped without the origin, because DrawPictLine adds it to each segment.
      RectF m = MapRect(p, p.lastRect, false);
      m.right -= 1;
      m.bottom -= 1;
      float cx = (m.left + m.right) / 2, cy = (m.top + m.bottom) / 2;
      float rx = (m.right - m.left) / 2, ry = (m.bottom - m.top) / 2;
      float x = cx + rx, y = cy;
      for (int k = 1; k <= 360; ++k) {
        float nx = cx + rx * std::cos(k * 0.017453292f), ny = cy + ry * std::sin(k * 0.017453292f);
        DrawPictLine(p, x, y, nx, ny);
        x = nx;
        y = ny;
      }
    }
    return;
  }
  if (CallShape(p, kind, verb, &s, p.st.penWidth, p.st.penHeight)) return;
  // The shape was declined, so its outline is offered as a path. Arcs have no such second form and
  // are left out.
  if (kind == kPictRect) {
    PointF pts[5];
    RectPoints(s.rect, pts);
    CallPath(p, verb, pts, 5, 1.5f);
  } else if (kind == kPictOval) {
    PointF pts[15];
    OvalPath(s.rect, pts);
    std::vector<PointF> triples;
    for (int i = 0; i < 5; ++i) triples.insert(triples.end(), {pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]});
    CallCurvePath(p, verb, triples.data(), 5);
  } else if (kind == kPictRoundRect) {
    PointF pts[27];
    RoundRectPath(s.rect, s.ovalWidth, s.ovalHeight, pts);
    CallCurvePath(p, verb, pts, 9);
  }
}

// The next region or polygon record, its size word first (at least 10); a failed
// cursor, with c failed too, when it is shorter or runs past the picture.
PictCursor TakeSizedRecord(PictCursor& c, int32_t* size) {
  // The size counts its own two bytes, so the cursor goes back to the size word before the record
  // is cut out. The smallest record, 10 bytes, is the size word and an 8-byte box. On success c
  // stands just after the record, whatever the caller reads from the returned cursor.
  size_t at = c.pos;
  *size = static_cast<uint16_t>(c.I16());
  if (!c.ok || *size < 10) {
    c.ok = false;
    return PictCursor{nullptr, 0, 0, c.little, false};
  }
  c.pos = at;
  return c.Sub(static_cast<size_t>(*size));
}

// Reads a polygon record and offers it as a polygon, then as a path if that is declined. Points
// are stored vertical first and are mapped and moved by the origin here, so the callbacks get
// final coordinates.
void HandlePolygon(Player& p, int16_t op) {
  int32_t size = 0;
  PictCursor poly = TakeSizedRecord(p.c, &size);
  if (!p.c.ok) return;
  poly.I16();
  Rect box = ReadRect(poly);
  // After the 10 bytes of size and box, each point takes 4 bytes: a size of 26 gives (26 - 10) / 4
  // = 4 points.
  int32_t count = (size - 10) / 4;
  std::vector<unsigned char> buf(sizeof(FloatPolygon) + static_cast<size_t>(count) * sizeof(PointF));
  auto* fp = reinterpret_cast<FloatPolygon*>(buf.data());
  fp->bounds = MapRect(p, box, true);
  fp->count = count;
  std::vector<PointF> pts(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int16_t v = poly.I16(), h = poly.I16();
    pts[static_cast<size_t>(i)] = PointF{p.MapH(h) + p.st.originH, p.MapV(v) + p.st.originV};
    fp->points[i] = pts[static_cast<size_t>(i)];
  }
  // The frame opcode 0x70 becomes verb 5 and 0x71 to 0x74 become 1 to 4, the same numbering that
  // ShapeVerbOfOpcode gives for the other shapes.
  int32_t verb = op == 0x70 ? 5 : op - 0x70;
  if (count > 0 && !CallShape(p, kPictPolygon, verb, fp, p.st.penWidth, p.st.penHeight) && p.cb->shape)
    CallPath(p, verb, pts.data(), count, 10.0f);
}

// The next region record in native order (tag 'Arm2'); one whose scan data runs past
// its size is taken as its box. Null when it cannot be read or kept.
RgnHandle ReadRegion(PictCursor& c) {
  // The record is taken from c first, so a region that is too large or cannot be allocated returns
  // null with c still good and already past it. A caller that must tell this from a truncated
  // picture has to look at c.ok.
  int32_t size = 0;
  PictCursor rc = TakeSizedRecord(c, &size);
  // Region records are at most 32767 bytes; the size word is unsigned here.
  if (!c.ok || size > kRgnMaxBytes) return nullptr;
  RgnHandle rgn = reinterpret_cast<RgnHandle>(IxelNewHandle(size & ~1, FourCC("Arm2")));
  if (rgn == nullptr) return nullptr;
  auto* w = reinterpret_cast<int16_t*>(*rgn);
  int32_t words = size / 2;
  for (int32_t i = 0; i < words; ++i) w[i] = rc.I16();
  // The size word is rewritten to the number of bytes really kept: an odd size of 11 gives 5 words
  // and is stored as 10.
  w[0] = static_cast<int16_t>(words * 2);
  if (words > 5) {
    // Scan data: lines of (v, points..., 0x7FFF), ended by 0x7FFF; each stays within the record.
    int32_t i = 5;
    while (i < words && w[i] != kScanEnd) {
      ++i;
      while (i < words && w[i] != kScanEnd) ++i;
      if (i >= words) break;
      ++i;
    }
    // The final end mark was not found inside the record, so the region is cut back to its box.
    // The size is set through the handle again and not through w, which would be stale if resizing
    // moved the block.
    if (i >= words) {
      IxelSetHandleSize(reinterpret_cast<Handle>(rgn), 10);
      (*rgn)->rgnSize = 10;
    }
  }
  return rgn;
}

// A copy of the region mapped to the destination: coordinates of magnitude 30000 or more
// (open-ended clips) stay, the others are limited to -32766..32766.
RgnHandle MapRegion(const Player& p, RgnHandle source) {
  // Works on a copy because callers still use the unscaled region afterwards. The caller owns the
  // result and has to dispose of it.
  Handle h = IxelHandToHand(reinterpret_cast<Handle>(source), FourCC("Arm2"));
  if (h == nullptr) return nullptr;
  RgnHandle rgn = reinterpret_cast<RgnHandle>(h);
  auto* w = reinterpret_cast<int16_t*>(*rgn);
  int32_t words = IxelGetHandleSize(h) / 2;
  // The upper limit of 32766 keeps a scaled coordinate from becoming 32767, which is the end mark
  // of the scan data.
  auto mapH = [&](int16_t x) -> int16_t {
    if (std::abs(x) >= 30000) return x;
    float m = p.MapH(x);
    return static_cast<int16_t>(std::max(-32766.0f, std::min(32766.0f, m)));
  };
  auto mapV = [&](int16_t y) -> int16_t {
    if (std::abs(y) >= 30000) return y;
    float m = p.MapV(y);
    return static_cast<int16_t>(std::max(-32766.0f, std::min(32766.0f, m)));
  };
  w[1] = mapV(w[1]);
  w[2] = mapH(w[2]);
  w[3] = mapV(w[3]);
  w[4] = mapH(w[4]);
  if (words > 5) {
    int32_t i = 5;
    // Walks the scan lines as ReadRegion checked them: the first word of a line is vertical, the
    // ones up to its end mark are horizontal.
    while (i < words && w[i] != kScanEnd) {
      w[i] = mapV(w[i]);
      ++i;
      while (i < words && w[i] != kScanEnd) {
        w[i] = mapH(w[i]);
        ++i;
      }
      ++i;
    }
    // Scaling down can make different coordinates equal, for instance 10 and 11 both become 5 at
    // half size, so the scan data has to be put in order again.
    NormaliseRegion(rgn);
  }
  return rgn;
}

Rect RegionBox(RgnHandle rgn) {
  const auto* w = reinterpret_cast<const int16_t*>(*rgn);
  return Rect{w[1], w[2], w[3], w[4]};
}

// Passes the clip both as a mapped box and as a mapped region, without the origin. Both regions
// are disposed of here, so they are only valid during the callback.
void HandleClip(Player& p) {
  RgnHandle rgn = ReadRegion(p.c);
  if (rgn == nullptr) return;
  if (p.cb->clip != nullptr) {
    RectF list = MapRect(p, RegionBox(rgn), false);
    RgnHandle scaled = MapRegion(p, rgn);
    if (scaled != nullptr) p.cb->clip(p.ref, &list, 1, scaled, 0.0f);
    IxelDisposeHandle(reinterpret_cast<Handle>(scaled));
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(rgn));
}

// Frame, paint, erase, invert or fill a region: the region mapped to the destination and
// moved by the origin, as kind kPictRegion; a callback that does not draw regions gets
// their rectangles (every verb but frame).
void HandleRegion(Player& p, int16_t op) {
  // The record is read even when there is no shape callback, so that the cursor moves on to the
  // next opcode.
  RgnHandle rgn = ReadRegion(p.c);
  if (rgn == nullptr || p.cb->shape == nullptr) {
    IxelDisposeHandle(reinterpret_cast<Handle>(rgn));
    return;
  }
  int32_t verb = op == 0x80 ? 5 : op - 0x80;
  RgnHandle mapped = MapRegion(p, rgn);
  if (mapped != nullptr) {
    // A region holds whole coordinates, so the scaled origin is rounded to the nearest integer
    // first.
    OffsetRgn(mapped, static_cast<int16_t>(std::lround(p.st.originH)), static_cast<int16_t>(std::lround(p.st.originV)));
    if (!CallShape(p, kPictRegion, verb, mapped, p.st.penWidth, p.st.penHeight) && verb != 5) {
      RectF from = p.frame, to = p.dst;
      // Built from the unmapped region with frame and destination passed along, so the origin
      // still has to be added to each rectangle below.
      Handle list = RegionToRectFList(rgn, &from, &to);
      if (list != nullptr) {
        int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(RectF));
        // A list with a single entry is drawn from that entry; in a longer one the first entry is
        // passed over.
        for (int32_t i = n > 1 ? 1 : 0; i < n; ++i) {
          PictShapeRect r{};
          r.rect = reinterpret_cast<const RectF*>(*list)[i];
          r.rect.left += p.st.originH;
          r.rect.right += p.st.originH;
          r.rect.top += p.st.originV;
          r.rect.bottom += p.st.originV;
          CallShape(p, kPictRect, verb, &r, p.st.penWidth, p.st.penHeight);
        }
      }
      DisposeRectFList(list);
    }
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(mapped));
  IxelDisposeHandle(reinterpret_cast<Handle>(rgn));
}

// Draws count bytes of text at the current pen position. Text left by comment 5478 replaces these
// bytes once, with its own angle; otherwise they are converted to UTF-8 according to the font and
// the kind of picture.
void DrawPictText(Player& p, int32_t count) {
  // The bytes are taken even if pending text replaces them, since the next opcode follows them.
  const uint8_t* bytes = p.c.Take(static_cast<size_t>(count));
  if (!p.c.ok) return;
  char* utf8 = nullptr;
  std::string macRoman;
  int32_t n = 0;
  float angle = 0;
  if (p.st.pendingText != nullptr) {
    utf8 = UTF16ToUTF8(p.st.pendingText, 0, p.st.pendingCount, &n);
    angle = p.st.pendingAngle;
    // Cleared right after use so that it applies to one text opcode only and is not freed again at
    // the end of playback.
    std::free(p.st.pendingText);
    p.st.pendingText = nullptr;
    p.st.pendingCount = 0;
  } else if (count > 0) {
    const char* text = reinterpret_cast<const char*>(bytes);
    if (p.st.symbolMapping && GetFontSymbolMapKind(p.st.textFont) != 0) {
      utf8 = TextToUTF8(text, 0, count, &n);
    } else if (p.c.little) {
      utf8 = Latin1ToUTF8(text, 0, count, &n);  // native pictures hold the toolkit's bytes
    } else {
      // Standard pictures hold Mac Roman text.
      for (int32_t i = 0; i < count; ++i) {
        unsigned char u[4];
        int32_t k = UnicharToUTF8(MacRomanByteToUnichar(bytes[i]), u);
        macRoman.append(reinterpret_cast<const char*>(u), static_cast<size_t>(k));
      }
    }
  }
  const char* shown = utf8 != nullptr ? utf8 : macRoman.c_str();
  if (utf8 == nullptr) n = static_cast<int32_t>(macRoman.size());
  if (n > 0 && p.cb->text != nullptr) {
    p.cb->text(p.ref, shown, n, p.st.textFont, p.st.textFace, p.st.textMode, p.st.penH + p.st.originH,
               p.st.penV + p.st.originV, p.st.textSize, p.st.spaceExtra, angle, 1.0f, p.st.ratio, p.st.foreColor,
               p.st.symbolMapping);
  }
  ReleaseConvertedString(utf8);
}

// Reads a font number and name, looks the name up and remembers the result for opcode 0x03. The
// record is cut out by its length first, so p.c ends up after it however much of it is used.
void HandleFontName(Player& p) {
  int32_t length = static_cast<uint16_t>(p.c.I16());
  PictCursor d = p.c.Sub(static_cast<size_t>(length));
  if (!p.c.ok) return;
  int16_t number = d.I16();
  int32_t nameLength = d.U8();
  const uint8_t* name = d.Take(static_cast<size_t>(nameLength));
  // The number used when the name is not found or is too long. The length limit leaves room for
  // the terminating zero in cname.
  int16_t found = 21;
  if (d.ok && nameLength < 254) {
    char cname[256];
    std::memcpy(cname, name, static_cast<size_t>(nameLength));
    cname[nameLength] = 0;
    int16_t f = 0;
    GetFNum(cname, &f);
    if (f != 0) found = f;
  }
  if (!d.ok) return;
  // A number defined again takes the newer font instead of getting a second entry.
  for (FontName& e : p.fonts)
    if (e.inPicture == number) {
      e.found = found;
      return;
    }
  p.fonts.push_back(FontName{number, found});
}

// Reads one space-separated number and moves s past it. The token is copied because strtof needs a
// terminated string and comment data has no terminator. ok is only ever cleared here, so a caller
// can read several numbers and test it once.
float ReadPictNumber(const char*& s, const char* end, bool* ok) {
  while (s < end && *s == ' ') ++s;
  char buf[48];
  int n = 0;
  while (s < end && *s != ' ' && n < 47) buf[n++] = *s++;
  buf[n] = 0;
  char* stop = nullptr;
  float v = std::strtof(buf, &stop);
  if (n == 0 || stop == buf) *ok = false;
  return v;
}

// Returns false when playback must stop.
bool HandleCurveComment(Player& p, const uint8_t* data, int32_t size) {
  // The text after START holds a code, line cap, line join, miter limit, point count and then six
  // numbers per point. The curve is passed on as one path.
  if (size > 6 && std::memcmp(data, "START ", 6) == 0) {
    const char* s = reinterpret_cast<const char*>(data) + 6;
    const char* end = reinterpret_cast<const char*>(data) + size;
    bool ok = true;
    float n = ReadPictNumber(s, end, &ok);
    if (n > 254 && n != 256) return false;
    // With 256 the real code follows, together with one more number that is read and dropped to
    // reach the cap.
    if (n == 256) {
      n = ReadPictNumber(s, end, &ok);
      ReadPictNumber(s, end, &ok);
    }
    int32_t code = static_cast<int32_t>(n);
    int32_t verb = code == 0 ? 1 : code == 1 ? 0 : 5;
    int32_t cap = static_cast<int32_t>(ReadPictNumber(s, end, &ok));
    int32_t join = static_cast<int32_t>(ReadPictNumber(s, end, &ok));
    float miter = ReadPictNumber(s, end, &ok);
    float count = ReadPictNumber(s, end, &ok);
    // A point takes at least six characters, so the comment bounds the count.
    if (!ok || count < 0 || count > size / 6.0f) return true;
    auto c = static_cast<int32_t>(count);
    Handle h = IxelNewHandle(c * static_cast<int32_t>(sizeof(CurvePointF)), FourCC("abz1"));
    if (h == nullptr) return true;
    auto* cp = reinterpret_cast<CurvePointF*>(*h);
    for (int32_t i = 0; i < c && ok; ++i) {
      PointF q[3];
      for (auto& pt : q) {
        float x = ReadPictNumber(s, end, &ok), y = ReadPictNumber(s, end, &ok);
        pt = PointF{p.MapH(x), p.MapV(y)};
      }
      // The text gives the incoming control, the anchor and the outgoing control, while
      // CurvePointF starts with the anchor, hence the swapped first two.
      cp[i] = CurvePointF{q[1], q[0], q[2]};
    }
    if (ok) {
      float w = std::max(p.st.penWidth, p.st.penHeight);
      PictPath path{verb, cap, join, miter, w, c, h};
      CallShape(p, kPictPathKind, verb, &path, w, w);
      // Set only when all numbers could be read, so after a malformed curve the plain line opcodes
      // that follow are still drawn.
      p.inCurve = true;
    }
    IxelDisposeHandle(h);
    return true;
  }
  if (size > 3 && std::memcmp(data, "STOP", 4) == 0) p.inCurve = false;
  return true;
}

// Returns false when playback must stop.
bool HandleComment(Player& p, bool withData) {
  int16_t kind = p.c.I16();
  int32_t size = 0;
  const uint8_t* data = nullptr;
  if (withData) {
    size = static_cast<uint16_t>(p.c.I16());
    data = p.c.Take(static_cast<size_t>(size));
  }
  if (!p.c.ok) return true;
  // The callback sees each complete comment first; a nonzero answer means it has dealt with it and
  // the built-in handling below is skipped.
  if (p.cb->comment != nullptr && p.cb->comment(p.ref, kind, static_cast<int16_t>(size), data)) return true;
  if (!withData) {
    if (kind == 5474) p.st.commentFlag = 1;
    else if (kind == 5475) p.st.commentFlag = 0;
    else if (kind == 5476) p.st.symbolMapping = 0;
    else if (kind == 5477) p.st.symbolMapping = 1;
    return true;
  }
  // Stores UTF-16 text for the next text opcode: an angle word, then the characters. A size of 12
  // gives (12 - 2) / 2 = 5 units. An earlier text that was not used is freed first.
  if (kind == 5478 && size >= 2) {
    PictCursor d{data, static_cast<size_t>(size), 0, p.c.little};
    p.st.pendingAngle = d.I16();
    int32_t units = (size - 2) / 2;
    std::free(p.st.pendingText);
    p.st.pendingText = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(units + 1) * 2));
    // The count stays 0 until the units are copied, so a failed allocation leaves no count without
    // text.
    p.st.pendingCount = 0;
    if (p.st.pendingText == nullptr) return true;
    for (int32_t i = 0; i < units; ++i) p.st.pendingText[i] = static_cast<uint16_t>(d.I16());
    p.st.pendingCount = units;
  } else if (kind == 5479) {
    return HandleCurveComment(p, data, size);
  } else if (kind == 182 && size >= 4) {
    PictCursor d{data, static_cast<size_t>(size), 0, p.c.little};
    d.I16();
    float divisor = d.I16();
    if (divisor == 0) divisor = 1;
    // Multiplying by old over new divisor replaces the earlier division instead of adding to it: a
    // width of 1 becomes 0.5 with divisor 2, and a following 4 gives 0.25, not 0.125. A zero
    // divisor counts as 1.
    p.st.penWidth *= p.st.lineWidthDivisor / divisor;
    p.st.penHeight *= p.st.lineWidthDivisor / divisor;
    p.st.lineWidthDivisor = divisor;
  }
  return true;
}

// Clears the image's pixels whose place in the destination rect lies outside the mask.
void MaskImage(PortRecord* image, RgnHandle mask, const Rect& dstRect) {
  // Mask and dstRect must both be in picture coordinates, so this has to run before anything is
  // mapped to the destination.
  Rect bounds;
  int32_t rowBytes = 0;
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(image, &bounds, &rowBytes));
  if (base == nullptr) return;
  const int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (w <= 0 || h <= 0) return;
  const float kx = static_cast<float>(dstRect.right - dstRect.left) / w;
  const float ky = static_cast<float>(dstRect.bottom - dstRect.top) / h;
  const Rect box = RegionBox(mask);
  const bool rectangular = (*mask)->rgnSize <= 10;
  for (int32_t y = 0; y < h; ++y) {
    // Tests the centre of each pixel. If 10 pixels cover a destination from 10 to 30, kx is 2, so
    // the first falls at 10 + 0.5 * 2 = 11 and the last at 29.
    auto v = static_cast<int16_t>(std::floor(dstRect.top + (y + 0.5f) * ky));
    uint8_t* px = base + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
    for (int32_t x = 0; x < w; ++x, px += 4) {
      auto hpos = static_cast<int16_t>(std::floor(dstRect.left + (x + 0.5f) * kx));
      // The box test comes first because it is cheap and is the whole answer for a rectangular
      // mask; PtInRgn runs only for pixels inside the box of a region with scan data.
      bool in = hpos >= box.left && hpos < box.right && v >= box.top && v < box.bottom;
      if (in && !rectangular) in = PtInRgn(Point{v, hpos}, mask);
      if (!in) std::memset(px, 0, 4);
    }
  }
}

// Bits opcodes: 0x90 and 0x98 (bit or pixel map), 0x9A (direct pixel map), and with a
// mask region after the mode 0x91, 0x99 and 0x9B. The image holds the source rect of
// the pixel map, whose bounds place it (bands of a large image each have their own).
void HandlePixels(Player& p, int16_t op) {
  // The fields must be read in stored order: map, source, destination, mode, optional mask, then
  // the pixel rows. Mask and image are both owned here, and the image is disposed of once the
  // callback returns.
  PictPixMap pm{};
  const bool direct = op == 0x9A || op == 0x9B;
  if (direct) pm.baseAddr = p.c.I32();
  if (!ReadPictPixMap(p.c, !direct, &pm)) return;
  Rect src = ReadRect(p.c);
  Rect dstRect = ReadRect(p.c);
  int16_t mode = p.c.I16();
  if (!p.c.ok) return;
  RgnHandle mask = nullptr;
  if (op == 0x91 || op == 0x99 || op == 0x9B) {
    mask = ReadRegion(p.c);
    // Nothing needs releasing here: when ReadRegion fails the cursor it returns null.
    if (!p.c.ok) return;
  }
  PortRecord* image = UnpackPictPixels(p.c, pm, src, mode, p.st);
  if (!p.c.ok) {
    DisposePort(image);
    IxelDisposeHandle(reinterpret_cast<Handle>(mask));
    return;
  }
  if (image != nullptr && mask != nullptr) MaskImage(image, mask, dstRect);
  IxelDisposeHandle(reinterpret_cast<Handle>(mask));
  if (image != nullptr && p.cb->pixels != nullptr) {
    // Starts at 0,0 and not at src, because the unpacked image holds just the source rectangle.
    RectF s{0, 0, static_cast<float>(src.right - src.left), static_cast<float>(src.bottom - src.top)};
    RectF d = MapRect(p, dstRect, true);
    // The resolutions are 16.16 fixed point: 0x00480000 / 65536 gives 72.
    p.cb->pixels(p.ref, image, &s, &d, pm.hRes / 65536.0f, pm.vRes / 65536.0f);
  }
  DisposePort(image);
}

void Skip(Player& p, size_t n) { p.c.Take(n); }

void SkipLengthData(Player& p) {
  // Read as unsigned, so lengths from 32768 to 65535 do not turn negative.
  int32_t n = static_cast<uint16_t>(p.c.I16());
  Skip(p, static_cast<size_t>(n));
}

void SkipLongLengthData(Player& p) {
  auto n = static_cast<uint32_t>(p.c.I32());
  Skip(p, static_cast<size_t>(n));
}

// Opcodes above 0xFF, all reserved but 0x8200/0x8201 (compressed and uncompressed
// images, skipped): twice the high byte of data up to 0x7FFF (the version opcode 0x02FF
// has 2 bytes), none from 0x8000 to 0x80FF, a 32-bit length and its data from 0x8100.
void SkipLongOpcode(Player& p, uint16_t op) {
  // For instance 0x0C00 has 0x0C * 2 = 24 bytes of data.
  if (op == 0x02FF) Skip(p, 2);
  else if (op < 0x8000) Skip(p, static_cast<size_t>(op >> 8) * 2);
  else if (op >= 0x8100) SkipLongLengthData(p);
}

// A pixel pattern (0x12 to 0x14): its type, its 8-byte one-bit pattern, which is the one
// played, then for type 1 a pixel map, its colour table and its rows, for type 2 an RGB
// colour.
void HandlePixPat(Player& p, uint8_t pattern[8]) {
  PictCursor& c = p.c;
  int16_t type = c.I16();
  const uint8_t* bits = c.Take(8);
  // If the pattern is cut short, the old one stays in place and the main loop reports the failed
  // cursor.
  if (bits == nullptr) return;
  std::memcpy(pattern, bits, 8);
  if (type == 2) {
    Skip(p, 6);
    return;
  }
  if (type != 1) return;
  PictPixMap pm{};
  ReadPictPixMap(c, true, &pm);
  if (!c.ok) return;
  const int64_t rb = pm.rowBytes, rows = static_cast<int64_t>(pm.bounds.bottom) - pm.bounds.top;
  if (rb <= 0 || rows <= 0) return;
  // Rows of fewer than 8 bytes are stored unpacked, so the size of the whole block is known at
  // once.
  if (rb < 8) {
    Skip(p, static_cast<size_t>(rb * rows));
    return;
  }
  for (int64_t y = 0; y < rows && c.ok; ++y) {
    // Each packed row starts with its own byte count, two bytes wide when rows exceed 250 bytes
    // and one byte otherwise. The wide count is big-endian even in a little-endian picture, hence
    // BE16.
    int32_t packed = rb > 250 ? static_cast<uint16_t>(c.BE16()) : c.U8();
    Skip(p, static_cast<size_t>(packed));
  }
}

// Handles one opcode; false when it is unknown.
bool Handle1(Player& p, int16_t op) {
  // Opcodes are not framed by a length, so each branch must consume exactly its operands, drawn or
  // not; one byte too many or too few would make the rest of the picture unreadable. A truncated
  // operand still returns true here, as the caller checks the cursor separately.
  PictPlayState& s = p.st;
  PictCursor& c = p.c;
  switch (op) {
    case 0x00: case 0x17: case 0x18: case 0x19: case 0x1E: case 0x3D: case 0x3E: case 0x3F:
    case 0x4D: case 0x4E: case 0x4F: case 0x5D: case 0x5E: case 0x5F: case 0xFF:
      return true;
    case 0x01: HandleClip(p); return true;
    // Take has already moved the cursor, so the 8 bytes just taken start at pos - 8. If they are
    // missing, the solid pattern stands in.
    case 0x02: std::memcpy(s.backPattern, c.Take(8) ? c.d + c.pos - 8 : kSolid, 8); return true;
    case 0x09: std::memcpy(s.penPattern, c.Take(8) ? c.d + c.pos - 8 : kSolid, 8); return true;
    case 0x0A: std::memcpy(s.fillPattern, c.Take(8) ? c.d + c.pos - 8 : kSolid, 8); return true;
    case 0x03: {
      int16_t f = c.I16();
      if (f > 255) {
        for (const FontName& e : p.fonts)
          if (e.inPicture == f) f = e.found;
      }
      s.textFont = f;
      return true;
    }
    case 0x04: s.textFace = c.U8(); return true;
    case 0x05: s.textMode = c.I16(); return true;
    case 0x08: s.penMode = c.I16(); return true;
    case 0x06: s.spaceExtra = static_cast<float>(c.I32()) * p.sx; return true;
    case 0x07: {
      // Points are stored vertical first. Separate declarators are evaluated left to right, so v
      // really gets the first word; this matters in all the reads of this kind below.
      int16_t v = c.I16(), h = c.I16();
      s.penWidth = h * p.sx;
      s.penHeight = v * p.sy;
      return true;
    }
    case 0x0B: {
      int16_t v = c.I16(), h = c.I16();
      s.ovalWidth = h * p.sx;
      s.ovalHeight = v * p.sy;
      return true;
    }
    case 0x0C: {
      // Here the horizontal word comes first, unlike in the point operands.
      int16_t dh = c.I16(), dv = c.I16();
      s.originH = dh * p.sx;
      s.originV = dv * p.sy;
      return true;
    }
    case 0x0D: {
      int16_t v = c.I16();
      // Size 0 means 12. Only the vertical scale counts, so in a picture drawn at twice its height
      // 0 becomes 24.
      s.textSize = (v == 0 ? 12 : v) * p.sy;
      return true;
    }
    case 0x1C: {
      // Native pictures keep the text-edit size here; in standard ones it is the
      // highlight mode, without operand.
      if (!c.little) return true;
      int16_t v = c.I16();
      s.textEditSize = (v == 0 ? 12 : v) * p.sy;
      return true;
    }
    case 0x12: HandlePixPat(p, s.backPattern); return true;
    case 0x13: HandlePixPat(p, s.penPattern); return true;
    case 0x14: HandlePixPat(p, s.fillPattern); return true;
    case 0x15: case 0x16: Skip(p, 2); return true;  // fractional pen position, extra character space
    case 0x1D: Skip(p, 6); return true;             // highlight colour
    case 0x0E: case 0x0F: {
      int32_t k = c.I32();
      RGBColor rgb;
      // A colour value that ClassicColorRGB rejects leaves the current colour unchanged.
      if (c.ok && ClassicColorRGB(k, &rgb)) SetColor(op == 0x0E ? s.foreColor : s.backColor, rgb.red, rgb.green, rgb.blue);
      return true;
    }
    case 0x10: {
      int16_t nv = c.I16();
      c.I16();
      int16_t dv = c.I16();
      c.I16();
      s.ratio[0] = 1.0f;
      // Only the vertical ratio is used: 3 over 2 gives 1.5, and a zero denominator gives 1
      // instead of a division by zero.
      s.ratio[1] = dv != 0 ? static_cast<float>(nv) / dv : 1.0f;
      return true;
    }
    case 0x11: c.U8(); return true;
    case 0x1A: case 0x1B: {
      uint16_t r = static_cast<uint16_t>(c.I16()), g = static_cast<uint16_t>(c.I16()), b = static_cast<uint16_t>(c.I16());
      SetColor(op == 0x1A ? s.foreColor : s.backColor, r, g, b);
      return true;
    }
    case 0x1F: Skip(p, 6); return true;
    case 0x20: {
      int16_t v1 = c.I16(), h1 = c.I16(), v2 = c.I16(), h2 = c.I16();
      if (c.ok && !p.inCurve) DrawPictLine(p, p.MapH(h1), p.MapV(v1), p.MapH(h2), p.MapV(v2));
      return true;
    }
    case 0x21: {
      int16_t v = c.I16(), h = c.I16();
      if (c.ok && !p.inCurve) DrawPictLine(p, s.penH, s.penV, p.MapH(h), p.MapV(v));
      return true;
    }
    case 0x22: {
      int16_t v = c.I16(), h = c.I16();
      // The offsets are signed bytes, -128 to 127; without the cast, lines going left or up would
      // go the other way.
      auto dh = static_cast<int8_t>(c.U8());
      auto dv = static_cast<int8_t>(c.U8());
      if (c.ok && !p.inCurve) DrawPictLine(p, p.MapH(h), p.MapV(v), p.MapH(h + dh), p.MapV(v + dv));
      return true;
    }
    case 0x23: {
      auto dh = static_cast<int8_t>(c.U8());
      auto dv = static_cast<int8_t>(c.U8());
      // penH and penV are already in destination coordinates, so the offsets are only scaled and
      // not passed through MapH and MapV, which would add the destination's corner again.
      if (c.ok && !p.inCurve) DrawPictLine(p, s.penH, s.penV, s.penH + dh * p.sx, s.penV + dv * p.sy);
      return true;
    }
    case 0x28: {
      int16_t v = c.I16(), h = c.I16();
      s.penH = p.MapH(h);
      s.penV = p.MapV(v);
      DrawPictText(p, c.U8());
      return true;
    }
    // Text offsets are unsigned, unlike the line offsets, and move the stored pen position, from
    // which the next relative text starts.
    case 0x29: s.penH += c.U8() * p.sx; DrawPictText(p, c.U8()); return true;
    case 0x2A: s.penV += c.U8() * p.sy; DrawPictText(p, c.U8()); return true;
    case 0x2B: {
      s.penH += c.U8() * p.sx;
      s.penV += c.U8() * p.sy;
      DrawPictText(p, c.U8());
      return true;
    }
    case 0x2C: HandleFontName(p); return true;
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: HandlePolygon(p, op); return true;
    case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: HandleRegion(p, op); return true;
    case 0x90: case 0x91: case 0x98: case 0x99: case 0x9A: case 0x9B: HandlePixels(p, op); return true;
    // A comment handler that returns false ends playback through p.stop; the opcode itself still
    // counts as known.
    case 0xA0: if (!HandleComment(p, false)) p.stop = true; return true;
    case 0xA1: if (!HandleComment(p, true)) p.stop = true; return true;
    default: break;
  }
  // Opcodes with a 16-bit length in front of their data, which allows skipping them unread.
  if ((op >= 0x24 && op <= 0x27) || (op >= 0x2D && op <= 0x2F) || (op >= 0x92 && op <= 0x97) ||
      (op >= 0x9C && op <= 0x9F) || (op >= 0xA2 && op <= 0xAF)) {
    SkipLengthData(p);
    return true;
  }
  // Reserved: a polygon or a region record, or no data.
  if ((op >= 0x75 && op <= 0x77) || (op >= 0x85 && op <= 0x87)) {
    int32_t n = 0;
    TakeSizedRecord(c, &n);
    return true;
  }
  if ((op >= 0x78 && op <= 0x7F) || (op >= 0x88 && op <= 0x8F) || (op >= 0xB0 && op <= 0xCF)) return true;
  if (op >= 0xD0 && op <= 0xFE) {
    SkipLongLengthData(p);
    return true;
  }
  if ((op >= 0x30 && op <= 0x34) || (op >= 0x38 && op <= 0x3C) || (op >= 0x40 && op <= 0x44) ||
      (op >= 0x48 && op <= 0x4C) || (op >= 0x50 && op <= 0x54) || (op >= 0x58 && op <= 0x5C) ||
      (op >= 0x60 && op <= 0x64) || (op >= 0x68 && op <= 0x6C)) {
    HandleShape(p, op);
    return true;
  }
  // Undrawn shape opcodes still have the operands of their group: 8 bytes for a rectangle here, 12
  // for a rectangle and two angles, 4 for the angles alone.
  if ((op >= 0x35 && op <= 0x37) || (op >= 0x45 && op <= 0x47) || (op >= 0x55 && op <= 0x57)) {
    Skip(p, 8);
    return true;
  }
  if (op >= 0x65 && op <= 0x67) {
    Skip(p, 12);
    return true;
  }
  if (op >= 0x6D && op <= 0x6F) {
    Skip(p, 4);
    return true;
  }
  return false;
}

// Recognises the picture format, fills in the frame and leaves the cursor on the first opcode to
// play. False means the picture cannot be played.
bool ReadHeader(Player& p) {
  PictCursor& c = p.c;
  if (c.n < 12) return false;
  // Combined by hand in big-endian order, because the byte order of the operands is not known
  // until the version word has been seen.
  uint16_t word = static_cast<uint16_t>((c.d[10] << 8) | c.d[11]);
  if (word == 0x0011) {
    if (c.n < 40) {
      IxelErreur("IxelBrowsePicture : Bad version");
      return false;
    }
    uint16_t version = static_cast<uint16_t>((c.d[12] << 8) | c.d[13]);
    // Marks a native picture with little-endian operands. It must be set before the frame is read,
    // since ReadRect follows c.little; opcodes stay big-endian.
    if (version == 0xCAFE) c.little = true;
    else if (version != 0x02FF) {
      IxelErreur("IxelBrowsePicture : Bad version");
      return false;
    }
    c.pos = 2;
    Rect f = ReadRect(c);
    p.frame = RectF{static_cast<float>(f.left), static_cast<float>(f.top), static_cast<float>(f.right),
                    static_cast<float>(f.bottom)};
    c.pos = 16;
    uint16_t first = static_cast<uint16_t>((c.d[16] << 8) | c.d[17]);
    // This header form has its own source rectangle after two words and 8 more bytes, at offset
    // 28; it replaces the frame as the basis of the scale.
    if (first == 0xFFFE && !c.little) {
      c.pos = 16 + 2 + 2 + 8;
      Rect src = ReadRect(c);
      p.frame = RectF{static_cast<float>(src.left), static_cast<float>(src.top), static_cast<float>(src.right),
                      static_cast<float>(src.bottom)};
    }
    c.pos = 40;
    return true;
  }
  // Version 1: a one-byte opcode 0x11 followed by the version 1. Opcodes are single bytes from
  // here on and are not aligned.
  if (word == 0x1101) {
    p.version1 = true;
    c.pos = 2;
    Rect f = ReadRect(c);
    p.frame = RectF{static_cast<float>(f.left), static_cast<float>(f.top), static_cast<float>(f.right),
                    static_cast<float>(f.bottom)};
    c.pos = 12;
    return true;
  }
  IxelErreur("IxelBrowsePicture : type de PICT QD inconnu !");
  return false;
}
}  // namespace

// ---- Cursor ---------------------------------------------------------------------------

bool PictCursor::Need(size_t k) {
  // Comparing with n - pos avoids the overflow that pos + k could have with a huge length; it
  // relies on pos not exceeding n. Once ok is false it stays false, so later reads fail too.
  if (!ok || k > n - pos) ok = false;
  return ok;
}

uint8_t PictCursor::U8() { return Need(1) ? d[pos++] : 0; }

int16_t PictCursor::I16() {
  if (!Need(2)) return 0;
  uint16_t v = little ? static_cast<uint16_t>(d[pos] | (d[pos + 1] << 8)) : static_cast<uint16_t>((d[pos] << 8) | d[pos + 1]);
  pos += 2;
  return static_cast<int16_t>(v);
}

int16_t PictCursor::BE16() {
  if (!Need(2)) return 0;
  auto v = static_cast<uint16_t>((d[pos] << 8) | d[pos + 1]);
  pos += 2;
  return static_cast<int16_t>(v);
}

int32_t PictCursor::I32() {
  // Two 16-bit reads in stored order; which is the high half depends on the byte order.
  // Little-endian 78 56 34 12 gives a = 0x5678 and b = 0x1234, so 0x12345678.
  uint16_t a = static_cast<uint16_t>(I16()), b = static_cast<uint16_t>(I16());
  uint32_t v = little ? (a | (static_cast<uint32_t>(b) << 16)) : ((static_cast<uint32_t>(a) << 16) | b);
  return static_cast<int32_t>(v);
}

// Returns a pointer into the picture's own bytes, not a copy; null when fewer than k bytes are
// left.
const uint8_t* PictCursor::Take(size_t k) {
  if (!Need(k)) return nullptr;
  const uint8_t* at = d + pos;
  pos += k;
  return at;
}

// The new cursor cannot read beyond its k bytes, while this one moves past them. If they are not
// all there, both cursors are failed.
PictCursor PictCursor::Sub(size_t k) {
  const uint8_t* at = Take(k);
  PictCursor s{at, at ? k : 0, 0, little};
  s.ok = at != nullptr;
  return s;
}

// The low three bits are the verb, with 0 (frame) turned into 5. Opcodes that reuse the last
// rectangle give the same result: 0x34 and 0x3C both yield 4.
int32_t ShapeVerbOfOpcode(int16_t opcode) {
  int32_t v = opcode & 7;
  return v == 0 ? 5 : v;
}

// Returns 1 only if the end opcode 0xFF is reached. Bad input, an unknown opcode, truncated data
// or a stop asked for by a comment all give 0, though callbacks may already have drawn by then.
int32_t IxelBrowsePicture(Handle picture, const RectF* dst, void* ref, const PictCallbacks* callbacks) {
  if (picture == nullptr || *picture == nullptr || callbacks == nullptr) return 0;
  int32_t size = IxelGetHandleSize(picture);
  if (size < 12) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
  // The size word of a version-2 picture is only a hint (a large picture's size does not
  // fit it): the picture's own data bounds the reading. Elsewhere 0 is no picture.
  const bool version2 = size >= 14 && bytes[10] == 0x00 && bytes[11] == 0x11 && bytes[12] == 0x02 && bytes[13] == 0xFF;
  if (bytes[0] == 0 && bytes[1] == 0 && !version2) return 0;
  Player p;
  p.c = PictCursor{bytes, static_cast<size_t>(size), 0, false};
  p.ref = ref;
  p.cb = callbacks;
  if (!ReadHeader(p)) return 0;
  p.dst = dst ? *dst : p.frame;
  float fw = p.frame.right - p.frame.left, fh = p.frame.bottom - p.frame.top;
  // An empty frame or destination has no scale: nothing is drawn (no division by zero).
  if (!(p.dst.right > p.dst.left && p.dst.bottom > p.dst.top) || !(fw > 0 && fh > 0)) return 0;
  // Must come before InitialState, which scales the starting pen, and after the check above, which
  // excludes a zero divisor.
  p.sx = (p.dst.right - p.dst.left) / fw;
  p.sy = (p.dst.bottom - p.dst.top) / fh;
  InitialState(p);
  int32_t result = 0;
  // The cursor holds a raw pointer into the picture, so the block has to stay in place while the
  // handlers allocate.
  HLock(picture);
  while (true) {
    int16_t op;
    if (p.version1) {
      op = p.c.U8();
    } else {
      // Two-byte opcodes start at even offsets, so an odd operand length is followed by a pad
      // byte. Opcode 0x28 with 4 characters has 4 + 1 + 4 = 9 bytes, and one is skipped.
      if (p.c.pos & 1) p.c.Take(1);
      op = p.c.BE16();
    }
    if (!p.c.ok) {
      IxelErreur("IxelBrowsePicture : picture ends before its end opcode (previous: %04x)", static_cast<uint16_t>(p.previous));
      break;
    }
    // A snapshot for the opcode callback, which gets the state before and after along with the raw
    // operand bytes.
    PictPlayState before = p.st;
    size_t start = p.c.pos;
    bool known = true;
    if (static_cast<uint16_t>(op) <= 0xFF)
      known = Handle1(p, op);
    else
      SkipLongOpcode(p, static_cast<uint16_t>(op));
    if (!known) {
      IxelErreur("IxelBrowsePicture : Opcode $%04x inconnu (previous: %04x)", static_cast<uint16_t>(op),
                 static_cast<uint16_t>(p.previous));
      break;
    }
    if (!p.c.ok) {
      IxelErreur("IxelBrowsePicture : picture ends inside opcode $%04x", static_cast<uint16_t>(op));
      break;
    }
    if (p.stop) break;
    if (callbacks->opcode != nullptr) {
      // The snapshot copied only the pointer, and the handler may have freed that text meanwhile,
      // so it is not passed on.
      before.pendingText = nullptr;
      callbacks->opcode(ref, op, p.c.little ? 1 : 0, &before, &p.st, p.c.d + start,
                        static_cast<int32_t>(p.c.pos - start));
    }
    p.previous = op;
    // Tested after the callback, so the end opcode is reported as well.
    if (op == 0xFF) {
      result = 1;
      break;
    }
  }
  HUnlock(picture);
  // Frees text from a comment that no later text opcode used.
  std::free(p.st.pendingText);
  return result;
}
