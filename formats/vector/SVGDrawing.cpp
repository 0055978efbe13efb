// The drawing callbacks of the SVG writer: clips, rectangles, paths, lines, gradients and
// images.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/vector/SVGWriterState.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The points are borrowed and must outlive the writing. `count` has to be at least 1, because the
// first point is read without a check.
struct SVGPathData {
  int16_t join;  // 1 bevel, 2 round, else miter
  int32_t fillRule;
  float miterLimit;
  bool closed;
  int32_t count;
  const CurvePointF* points;
};

// Style gives a number without a case of its own the erase style, a fill in the background colour.
enum : int32_t { kStroke = 0, kFrame = 1, kPaint = 2, kGradientFill = 6, kGradientStroke = 7 };

// Maps 0 to 1 onto 0 to 65535, rounding down: 0.5 gives 32767. Values outside the range are held
// at its ends before the cast, which could not represent them.
uint16_t Component(float v) {
  const float c = std::floor(v * 65535.0f);
  return static_cast<uint16_t>(c < 0 ? 0 : c > 65535 ? 65535 : c);
}

const char* JoinName(int16_t join) { return join == 1 ? "bevel" : join == 2 ? "round" : "miter"; }

// The edges may differ by less than half of the second decimal, the precision they are written
// with. Angle and centre must match exactly, and the digest tells apart clips that have the same
// bounds but different pieces.
bool SameClip(const SVGClipEntry& a, const SVGClipEntry& b) {
  return std::fabs(a.bounds.left - b.bounds.left) < 0.005f && std::fabs(a.bounds.top - b.bounds.top) < 0.005f &&
         std::fabs(a.bounds.right - b.bounds.right) < 0.005f &&
         std::fabs(a.bounds.bottom - b.bounds.bottom) < 0.005f && a.angle == b.angle && a.centerX == b.centerX &&
         a.centerY == b.centerY && a.digest == b.digest;
}

// Colours are compared by their high bytes, the part that is written out, so 0x1234 and 0x12FF
// count as the same. At most four stops are compared, however large stopCount is.
bool SameGradient(const SVGGradient& a, const SVGGradient& b) {
  if (a.horizontal != b.horizontal || a.stopCount != b.stopCount) return false;
  const int n = a.stopCount >= 4 ? 4 : a.stopCount;
  for (int i = 0; i < n; ++i) {
    const SVGGradientStop &x = a.stops[i], &y = b.stops[i];
    if ((x.red >> 8) != (y.red >> 8) || (x.green >> 8) != (y.green >> 8) || (x.blue >> 8) != (y.blue >> 8) ||
        x.alpha != y.alpha)
      return false;
  }
  return true;
}

// The gradient's identifier for kinds 6 and 7, defined on its first use; empty otherwise.
std::string SVGGradientId(int32_t kind) {
  SVGWriterState& s = SVGState();
  if (kind != kGradientFill && kind != kGradientStroke) return std::string();
  size_t i = 0;
  while (i < s.gradientCache.size() && !SameGradient(s.gradientCache[i], s.gradient)) ++i;
  // The position in the cache is the number in the id. Entries are only added during a document,
  // so an id handed out earlier keeps its meaning.
  const std::string id = std::string("g") + s.idPrefix + std::to_string(i);
  if (i < s.gradientCache.size()) return id;
  s.gradientCache.push_back(s.gradient);
  SVGAppendDefsLine(SVGFormat(s.gradient.horizontal ? "<linearGradient id=\"%s\" x1=\"0%%\" y1=\"0%%\" x2=\"100%%\" y2=\"0%%\">"
                                              : "<linearGradient id=\"%s\" x1=\"0%%\" y1=\"0%%\" x2=\"0%%\" y2=\"100%%\">",
                        id.c_str()));
  for (int k = 0; k < 2; ++k) {
    const SVGGradientStop& st = s.gradient.stops[k];
    // Colour components lose their low byte, and alpha goes from 0..255 to 0..1: 128 is written as
    // 0.502.
    SVGAppendDefsLine(SVGFormat("<stop offset=\"%d%%\" style=\"stop-color:rgb(%d,%d,%d);stop-opacity:%.3f\"/>", k * 100,
                          st.red >> 8, st.green >> 8, st.blue >> 8, st.alpha / 255.0));
  }
  SVGAppendDefsLine("</linearGradient>");
  return id;
}

// The style of a drawing kind; path: the path's join, miter limit and fill rule.
std::string Style(int32_t kind, const SVGPathData* path) {
  SVGWriterState& s = SVGState();
  const unsigned long fore = s.foreColor, back = s.backColor;
  const double pen = s.penWidth, opacity = s.opacity;
  // The even-odd rule applies just to a path whose fillRule is 0; shapes without path data get
  // nonzero.
  const char* rule = path == nullptr || path->fillRule != 0 ? "nonzero" : "evenodd";
  switch (kind) {
    case kStroke:
      if (path == nullptr)
        return SVGFormat("style=\"stroke:#%06lX; stroke-width:%.2f; stroke-linecap:butt; opacity:%.3f;\"", fore, pen,
                         opacity);
      break;
    case kFrame:
      if (path == nullptr)
        return SVGFormat("style=\"fill:none; stroke:#%06lX; stroke-linecap:%s; stroke-width:%.2f; opacity:%.3f;\"",
                         fore, "butt", pen, opacity);
      return SVGFormat(
          "style=\"fill:none; stroke:#%06lX; stroke-linecap:%s; stroke-linejoin:%s; stroke-miterlimit:%.2f; "
          "stroke-width:%.2f; opacity:%.3f;\"",
          fore, "butt", JoinName(path->join), static_cast<double>(path->miterLimit), pen, opacity);
    case kPaint:
      return SVGFormat("style=\"fill:#%06lX; fill-rule:%s; stroke:none; opacity:%.3f;\"", fore, rule, opacity);
    // The id is an argument, so SVGGradientId has finished, and has written a new gradient's
    // definition, before SVGFormat starts on the shared string. Gradient styles carry no opacity
    // of their own; it sits in the stops.
    case kGradientFill: return SVGFormat("fill=\"url(#%s)\" stroke=\"none\"", SVGGradientId(kind).c_str());
    case kGradientStroke:
      if (path == nullptr)
        return SVGFormat("fill=\"none\" stroke=\"url(#%s)\" stroke-linecap=\"%s\" stroke-width=\"%.2f\"",
                         SVGGradientId(kind).c_str(), "butt", pen);
      return SVGFormat(
          "fill=\"none\" stroke=\"url(#%s)\" stroke-linecap=\"%s\" stroke-linejoin=\"%s\" stroke-miterlimit=\"%.2f\" "
          "stroke-width=\"%.2f\"",
          SVGGradientId(kind).c_str(), "butt", JoinName(path->join), static_cast<double>(path->miterLimit), pen);
    default: break;
  }
  // Erase: the paint style in the background colour.
  return SVGFormat("style=\"fill:#%06lX; fill-rule:%s; stroke:none; opacity:%.3f;\"", back, rule, opacity);
}

// Ends an element that the caller has begun and left open after its last attribute.
void SVGWriteStyle(int32_t kind) {
  SVGOut(" " + Style(kind, nullptr) + "/>\r\n");
}

void SVGWritePath(const SVGPathData& p, int32_t kind) {
  const CurvePointF* c = p.points;
  // Added to a string of its own at once, because the next SVGFormat call overwrites the shared
  // result.
  std::string d = "<path d=\"" + SVGFormat("M%.2f %.2f", c[0].anchor.h, c[0].anchor.v);
  // Each segment is a cubic curve from the point before: that point's outgoing control, this
  // point's incoming control, then this point's anchor.
  for (int32_t i = 1; i < p.count; ++i)
    d += SVGFormat("C%.2f %.2f %.2f %.2f %.2f %.2f", c[i - 1].out.h, c[i - 1].out.v, c[i].in.h, c[i].in.v,
                   c[i].anchor.h, c[i].anchor.v);
  if (p.closed) {
    // The closing segment is a curve too, from the last point back to the first, so the controls
    // at both ends shape it; Z then joins the ends.
    const CurvePointF& last = c[p.count - 1];
    d += SVGFormat("C%.2f %.2f %.2f %.2f %.2f %.2fZ", last.out.h, last.out.v, c[0].in.h, c[0].in.v, c[0].anchor.h,
                   c[0].anchor.v);
  }
  // Each number of the path loses its zeros, the one before a "C" too.
  d += '"';
  // SVGFormat cannot trim a number that ends its text, so the first piece may still end in "2.00".
  // In the joined text a "C" or the quote follows it, and this pass makes it "2".
  SVGTrimNumbers(&d);
  d += " " + Style(kind, &p) + "/>\r\n";
  SVGOut(d);
}

// SVG strokes have a single width, so the larger side of the pen is taken; both sides are kept for
// insetting frames and for lines.
void SetPen(float width, float height) {
  SVGWriterState& s = SVGState();
  s.penSizeH = width;
  s.penSizeV = height;
  s.penWidth = std::fmax(width, height);
}

}  // namespace

// A pattern is turned into one solid colour, the average of the two colours under it. The result
// is 0xRRGGBB from the high bytes: components 0x8000, 0 and 0xFFFF give 0x8000FF.
uint32_t SVGColorOf(const float color[3], const float background[3], const uint8_t* pattern) {
  const RGBColor c{Component(color[0]), Component(color[1]), Component(color[2])};
  const RGBColor b{Component(background[0]), Component(background[1]), Component(background[2])};
  RGBColor m;
  PatternAverageColor(pattern, &c, &b, &m);
  return static_cast<uint32_t>((m.red >> 8) << 16 | (m.green >> 8) << 8 | (m.blue >> 8));
}

// A line drawn at a clip's last column or row with a pen wider than a unit stays whole.
constexpr float kSvgClipPad = 0.99f;

void SVGClipCallback(void*, const RectF* rects, int32_t count, RgnHandle, float angle) {
  SVGWriterState& s = SVGState();
  if (rects == nullptr || count <= 0) return;
  SVGClipEntry e{};
  e.bounds = rects[0];
  // Without an angle the centre stays 0, so the same rectangle on a different page still matches
  // its cache entry. With one, the clip turns about the middle of the page, which makes it differ
  // between pages.
  if (angle != 0) {
    e.angle = angle;
    e.centerX = (s.pageRect.left + s.pageRect.right) / 2;
    e.centerY = (s.pageRect.top + s.pageRect.bottom) / 2;
  }
  // With several rectangles the first is the bounds and the others are the pieces; a single one is
  // both.
  const RectF* pieces = count > 1 ? rects + 1 : rects;
  const int32_t pieceCount = count > 1 ? count - 1 : 1;
  if (count > 1) {
    uint32_t words[4] = {0, 0, 0, 0};
    // The pieces are compared through an MD5 of the rectangles, folded to 32 bits, so the cache
    // need not keep the lists. A single rectangle has digest 0, as its bounds say it all.
    Md5Digest(rects, static_cast<size_t>(count) * sizeof(RectF), words, 4);
    e.digest = static_cast<int32_t>(words[0] ^ words[1] ^ words[2] ^ words[3]);
  }
  size_t i = 0;
  while (i < s.clipCache.size() && !SameClip(s.clipCache[i], e)) ++i;
  if (i == s.clipCache.size()) {
    s.clipCache.push_back(e);
    SVGAppendDefsLine(SVGFormat("<clipPath id=\"c%s%ld\">", s.idPrefix, static_cast<long>(i)));
    for (int32_t k = 0; k < pieceCount; ++k) {
      const RectF& r = pieces[k];
      // Written as a negation so that a rectangle with a NaN edge is skipped as well as an empty
      // one. If no piece remains, the clipPath is empty and hides what is drawn under it.
      if (!(r.left < r.right && r.top < r.bottom)) continue;
      if (e.angle != 0)
        SVGAppendDefsLine(SVGFormat(
            "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" transform=\"rotate(%.2f,%.3f,%.3f)\"/>", r.left,
            r.top, r.right - r.left, r.bottom - r.top, -e.angle, e.centerX, e.centerY));
      else  // just short of a unit past the right and bottom edges, as the EPS writer's clip
        SVGAppendDefsLine(SVGFormat("<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"/>", r.left, r.top,
                              r.right - r.left + kSvgClipPad, r.bottom - r.top + kSvgClipPad));
    }
    SVGAppendDefsLine("</clipPath>");
  }
  // The group before is closed first, so clips replace one another; nested groups would draw just
  // where both overlap.
  if (s.clipOpen) SVGOutText("</g>\r\n");
  SVGOut(SVGFormat("<g style=\"clip-path: url(#c%s%ld);\">\r\n", s.idPrefix, static_cast<long>(i)));
  s.clipOpen = true;
}

// Colour, pen and gradient are stored before the kind is looked at, so they change even for kinds
// 1 to 5, which return 0 with nothing written.
uint8_t SVGShapeCallback(void*, int32_t kind, int32_t verb, const void* shape, const float color[3],
                         const float background[3], const uint8_t pattern[8], int16_t, float penWidth,
                         float penHeight, const GradientSpec* gradient) {
  SVGWriterState& s = SVGState();
  s.foreColor = SVGColorOf(color, background, pattern);
  SetPen(penWidth, penHeight);
  const bool withGradient = gradient != nullptr;
  if (withGradient) {
    s.gradient = SVGGradient{};
    s.gradient.horizontal = gradient->direction != 0;
    s.gradient.stopCount = static_cast<int16_t>(gradient->stopCount);
    for (int k = 0; k < 4; ++k)
      s.gradient.stops[k] = SVGGradientStop{gradient->stops[k].red, gradient->stops[k].green,
                                            gradient->stops[k].blue, static_cast<int16_t>(gradient->stops[k].opacity)};
  }
  if (kind >= 1 && kind <= 5) return 0;
  if (shape == nullptr) return 1;
  if (kind == kPictPathKind) {
    const auto* p = static_cast<const PictPath*>(shape);
    if (p->points == nullptr) return 1;
    const int32_t held = IxelGetHandleSize(p->points) / static_cast<int32_t>(sizeof(CurvePointF));
    // The count is held to what the handle can contain: a path that claims 12 points over a block
    // of 10 is drawn with 10. Fewer than two points draw nothing.
    const int32_t n = p->count < held ? p->count : held;
    if (n < 2) return 1;
    // A stroked path keeps its own width.
    if (verb != 1 && p->penWidth > 0) s.penWidth = p->penWidth;
    // A copy, so the points stay in place whatever happens to the handle's block while the path is
    // written.
    std::vector<CurvePointF> points(reinterpret_cast<const CurvePointF*>(*p->points),
                                    reinterpret_cast<const CurvePointF*>(*p->points) + n);
    SVGPathData d{static_cast<int16_t>(p->lineJoin), 1, 1.0f, false, n, points.data()};
    // Verb 0 strokes the path open, 1 fills it closed and 5 strokes it closed. Other verbs write
    // nothing for a path, whereas for a rectangle below any verb but 1 means a frame.
    if (verb == 0) {
      SVGWritePath(d, kFrame);
    } else if (verb == 1) {
      d.closed = true;
      SVGWritePath(d, withGradient ? kGradientFill : kPaint);
    } else if (verb == 5) {
      d.closed = true;
      SVGWritePath(d, kFrame);
    }
    return 1;
  }
  const RectF& r = static_cast<const PictShapeRect*>(shape)->rect;
  if (verb == 1) {
    SVGOut(SVGFormat("<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"", r.left, r.top, r.right - r.left,
                     r.bottom - r.top));
    SVGWriteStyle(withGradient ? kGradientFill : kPaint);
  } else {
    // An SVG stroke lies half on each side of its outline, so the outline moves in by half the
    // pen. From 10 to 110 with a pen of 4, x is 12 and the width 96, and the stroke covers 10 to
    // 110 again.
    SVGOut(SVGFormat("<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"", r.left + s.penSizeH / 2,
                     r.top + s.penSizeV / 2, r.right - r.left - s.penSizeH, r.bottom - r.top - s.penSizeV));
    SVGWriteStyle(kFrame);
  }
  return 1;
}

uint8_t SVGLineCallback(void*, const RectF* line, const float color[3], const uint8_t pattern[8], int16_t,
                        float penWidth, float penHeight) {
  SVGWriterState& s = SVGState();
  static const float kWhite[3] = {1, 1, 1};
  s.foreColor = SVGColorOf(color, kWhite, pattern);
  SetPen(penWidth, penHeight);
  const float pw = s.penSizeH, ph = s.penSizeV;
  float x1 = line->left, y1 = line->top, x2 = line->right, y2 = line->bottom;
  // A slanted line is the area a pen of pw by ph covers on its way, a six-sided shape that is
  // filled, not stroked. From 0,0 to 10,20 with a pen of 2 by 2 the corners are 2,0; 12,20; 12,22;
  // 10,22; 0,2 and 0,0.
  if (x1 != x2 && y1 != y2) {
    // Ordering the ends from left to right leaves two cases, a line going up or one going down,
    // and each has its own order of corners.
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    std::string d = "<path d=\"";
    if (y1 > y2)
      d += SVGFormat("M %.2f %.2f L %.2f %.2f l %.2f 0 l 0 %.2f L %.2f %.2f l %.2f 0 z", x1, y1, x2, y2, pw, ph, x1 + pw,
                     y1 + ph, -pw);
    else
      d += SVGFormat("M %.2f %.2f l %.2f %.2f l 0 %.2f l %.2f 0 l %.2f %.2f L %.2f %.2f z", x1 + pw, y1, x2 - x1,
                     y2 - y1, ph, -pw, x1 - x2, y1 - y2, x1, y1);
    SVGOut(d + "\"");
    SVGWriteStyle(kPaint);
    return 1;
  }
  // One pair of coordinates is equal here, so swapping both pairs just reverses the line.
  if (x1 > x2 || y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // The pen hangs to the right of and below the given point, so the stroke is centred half a pen
  // over and runs on by the pen's height. At x 10 from y 0 to 50 with a pen of 2 by 3, it goes
  // along x 11 from 0 to 53, 2 wide. A single point also comes here and gives a mark of pw by ph.
  if (x1 == x2) {
    s.penWidth = pw;
    SVGOut(SVGFormat("<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"", x1 + pw / 2, y1, x1 + pw / 2, y2 + ph));
  } else {
    // penWidth must be set before SVGWriteStyle, which reads it from the shared state.
    s.penWidth = ph;
    SVGOut(SVGFormat("<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"", x1, y1 + ph / 2, x2 + pw, y2 + ph / 2));
  }
  SVGWriteStyle(kStroke);
  return 1;
}

void SVGWriteImage(const char* kindName, const RectF* dest, const uint8_t* data, int32_t n) {
  SVGWriterState& s = SVGState();
  SVGOut(SVGFormat("<image x='%.3f' y='%.3f' width='%.3f' height='%.3f' opacity='%.3f' xlink:href='data:image/%s;base64,",
                   dest->left, dest->top, dest->right - dest->left, dest->bottom - dest->top, s.opacity, kindName) +
         "\r\n");
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string line;
  line.reserve(80);
  // Full lines of 76 characters go out one by one, so a large image never stands in memory as one
  // text here and the body can move to its file in between.
  auto put = [&](char c) {
    line.push_back(c);
    if (line.size() == 76) {
      line += "\r\n";
      SVGOut(line);
      line.clear();
    }
  };
  for (int32_t i = 0; i < n; i += 3) {
    // Three bytes make four characters of six bits. Bytes missing in the last group count as 0 and
    // their characters become '=': the two bytes of "Ma" give "TWE=".
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | (i + 1 < n ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) |
                       (i + 2 < n ? data[i + 2] : 0);
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
    put(i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
    put(i + 2 < n ? kAlphabet[v & 63] : '=');
  }
  line += "\r\n";
  SVGOut(line);
  SVGOutText("'/>\r\n");
}

// The PNG is copied out and its handle freed here, so the caller has just the vector to look
// after. On failure `out` is left as it was.
bool SVGEncodePNG(PortRecord* port, std::vector<uint8_t>* out) {
  Handle png = PNGHandleFromPort(port, true, true, "", "", "", "");
  if (png == nullptr) return false;
  out->assign(reinterpret_cast<const uint8_t*>(*png), reinterpret_cast<const uint8_t*>(*png) + IxelGetHandleSize(png));
  IxelDisposeHandle(png);
  return true;
}

void SVGImageCallback(void*, PortRecord* image, const RectF*, const RectF* dst, float, float) {
  if (image == nullptr || dst == nullptr) return;
  std::vector<uint8_t> png;
  // An image that cannot be encoded is left out, and the page goes on without it.
  if (!SVGEncodePNG(image, &png)) return;
  SVGWriteImage("png", dst, png.data(), static_cast<int32_t>(png.size()));
}
