/*
 * Carries float curve paths to pixels or into an open picture, and reads them back from picture
 * comments. DrawCurvePolygon decides between recording and drawing; RenderCurvePolygon tests the
 * clip, asks PlainColourForVerb whether one colour will do, and fills the path directly or goes
 * through RenderLayered, whose mask calls RenderCurvePolygon once more. In a classic picture a
 * path becomes START comments, plain lines, then STOP. ReadCurveComment gathers the STARTs in
 * gPending and draws at STOP, so the comments must arrive in that order. Much of the drawing acts
 * on the current port, so functions that switch it set it back before returning.
 */
#include "toolkit/render/IxelCurveRender.h"

#include "toolkit/drawing/IxelPictures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixelMath.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/render/RenderInternal.h"
#include "toolkit/windows/IxelPortAccessors.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {
// Points per START comment. A run of 100 holds 600 numbers, about 6000 bytes at ten characters
// each, well below the 32767 that RecordCurveComment accepts.
constexpr int32_t kCommentRun = 100;
const uint8_t kAllOnes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The curve between a start comment and its end comment.
// Stays across resets: a curve between its start and end comments, drawn by its caller.
struct PendingCurve {
  // CurvePointF records back to back, one batch from each START comment; null while no curve is
  // pending.
  Handle points = nullptr;  // 'Abz3'
  // As in the comment text: 0 fill, 1 open stroke, 2 closed stroke.
  int16_t code = 0;
  int16_t flag = 0;
  int16_t cap = 0;
  int16_t join = 0;
  float miter = 1.0f;
  uint8_t inCurve = 0;
} gPending;

float LargerPenSide(const PortRecord* p) { return p->penSizeF[0] > p->penSizeF[1] ? p->penSizeF[0] : p->penSizeF[1]; }

// Narrows to 16 bits without the undefined cast of an out-of-range double. The negated test also
// catches NaN, which becomes -32767; -32768 is not produced.
int16_t Clamp16(double v) {
  if (!(v > -32767)) return -32767;
  if (v > 32767) return 32767;
  return static_cast<int16_t>(v);
}

// A curve comment: into the classic picture the port records, else a line of the drawing log.
void RecordCurveComment(const char* text, int32_t length) {
  if (!IsRecordingClassicPicture()) {
    // The log line states the full length but carries at most 400 characters of the text.
    IxelDrawLogAppend("PicComment %d %d %.*s", kCurveCommentKind, length, length > 400 ? 400 : length, text);
    return;
  }
  if (length <= 0 || length > 32767) return;  // the comment's size word
  Handle data = IxelNewHandle(length, FourCC("abz2"));
  if (data == nullptr) return;
  std::memcpy(*data, text, static_cast<size_t>(length));
  RecordPictComment(kCurveCommentKind, static_cast<int16_t>(length), data);
  IxelDisposeHandle(data);
}

// The cap is not among the arguments: DrawCurvePolygon places it in the port's lineCap for the
// duration of this call.
void RecordShapeElement(const PortRecord*, const CurvePointF* points, int32_t count, int16_t verb,
                        int16_t join, float width, float miter) {
  RecordFloatElement(kFpShape, static_cast<int>(verb), static_cast<double>(width), static_cast<int>(join),
                     static_cast<double>(miter), points, static_cast<int>(count));
}

// Once ok is false later appends do nothing, so a caller can append a whole series and test once
// at the end.
void AppendText(Handle h, const char* text, bool* ok) {
  if (*ok && IxelPtrAndHand(text, h, static_cast<int32_t>(std::strlen(text))) != noErr) *ok = false;
}

// "%.3f" without trailing zeros, nor a decimal point left last.
void ShortNumber(float value, char* out, size_t size) {
  std::snprintf(out, size, "%.3f", static_cast<double>(value));
  size_t n = std::strlen(out);
  // 12.500 becomes 12.5 and 3.000 becomes 3. Text without a point, such as inf, is left alone,
  // since stripping zeros from a whole number would change its value.
  if (std::strchr(out, '.')) {
    while (n > 0 && out[n - 1] == '0') out[--n] = 0;
    if (n > 0 && out[n - 1] == '.') out[--n] = 0;
  }
}

// The classic approximation of the curve for picture readers that skip the comments: the
// shape drawn dark on white at a reduced size, each dark run of a row recorded as a line.
void RecordClassicApproximation(PortRecord* port, const CurvePointF* points, int32_t count, int16_t verb,
                                int16_t cap, int16_t join, float width, float miter, const PenState& pen) {
  // Only strokes reach beyond their points, so a fill's bounds are not grown by the pen.
  float w = (verb == FRAME || verb == CLOSED_FRAME) ? (pen.penSizeF[0] > pen.penSizeF[1] ? pen.penSizeF[0] : pen.penSizeF[1]) : 0;
  Rect b;
  CurveBoundsOrEmpty(points, static_cast<int16_t>(count), &b, w);
  int32_t bw = b.right - b.left, bh = b.bottom - b.top;
  if (bw <= 0 || bh <= 0) return;
  // The smallest whole divisor that brings the offscreen to a million units or fewer. For 3000 by
  // 2000, 2 still gives 1,500,000 and 3 gives 1000 x 666, so f is 3. The product is 64-bit because
  // two sides near 65534 overflow 32 bits.
  int32_t f = 1;
  while (static_cast<int64_t>(bw / f) * (bh / f) > 1000000) ++f;
  int32_t ow = bw / f, oh = bh / f;
  if (ow <= 0 || oh <= 0) return;
  PortRecord* off = NewOffscreenPortDisplayScale(static_cast<int16_t>(ow), static_cast<int16_t>(oh), 32);
  auto* copy = reinterpret_cast<CurvePointF*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(CurvePointF)) * (count + 1), FourCC("AbZ1")));
  if (!off || !copy) {
    DisposePort(off);
    IxelDisposePtr(reinterpret_cast<Ptr>(copy));
    return;
  }
  float inv = 1.0f / static_cast<float>(f);
  for (int32_t i = 0; i < count; ++i) {
    // Moves the point to the bounds' corner, then shrinks it: with b.left 40 and f 3, h 100
    // becomes 20. The scan below applies the inverse, b.left + f * x.
    copy[i] = points[i];
    for (PointF* q : {&copy[i].anchor, &copy[i].in, &copy[i].out}) {
      q->h = (q->h - b.left) * inv;
      q->v = (q->v - b.top) * inv;
    }
  }
  // The offscreen drawing is the renderer's own work: nothing of it goes into the picture.
  SuspendDrawLog();
  // From here the current port is the offscreen, so the DrawCurvePolygon call below asks about the
  // offscreen's picture and not about the one being recorded in port.
  SetPort(off);
  ForeColor(33);
  BackColor(30);
  EraseRect(&off->portRect);
  // A side that would divide down to nothing stays 1, so a thin pen does not vanish: with f 3, 5
  // and 2 both give 1. A side of 0 stays 0.
  auto reduced = [f](int16_t side) {
    int16_t r = static_cast<int16_t>(side / f);
    return side != 0 && r == 0 ? int16_t{1} : r;
  };
  PenSize(reduced(pen.pnSize.h), reduced(pen.pnSize.v));
  DrawCurvePolygon(copy, count, verb, cap, join, width, miter);
  // The runs must be drawn in the original port with the log running again, since these lines are
  // what the picture is to record.
  SetPort(port);
  ResumeDrawLog();
  PenSize(1, 2);
  int32_t scale = GetWindowScale(off);
  const auto* pixels = reinterpret_cast<const uint8_t*>(off->pixelBuffer);
  for (int32_t r = 0; pixels && r < oh; ++r) {
    // The buffer holds scale x scale pixels for each unit; the scan samples the first pixel of
    // each unit, hence the steps of scale rows here and scale * 4 bytes below.
    const uint8_t* row = pixels + static_cast<int64_t>(r) * scale * off->rowBytes;
    int32_t a = -1;
    // Goes one past the last column, where dark is false, so that a run touching the right edge is
    // closed too. Columns 4 to 9 dark give one line from b.left + 4f to b.left + 9f.
    for (int32_t x = 0; x <= ow; ++x) {
      // The shape is dark on a white ground, so one byte of the pixel is enough to tell them
      // apart; a soft edge pixel counts as dark from about half coverage.
      bool dark = x < ow && row[static_cast<int64_t>(x) * scale * 4 + 1] <= 128;
      if (dark && a < 0) a = x;
      if (!dark && a >= 0) {
        MoveTo(Clamp16(b.left + f * a), Clamp16(b.top + f * r));
        LineTo(Clamp16(b.left + f * (x - 1)), Clamp16(b.top + f * r));
        a = -1;
      }
    }
  }
  // The runs were drawn with a 1 by 2 pen; the caller's classic pen size comes back from the saved
  // state.
  PenSize(pen.pnSize.h, pen.pnSize.v);
  DisposePort(off);
  IxelDisposePtr(reinterpret_cast<Ptr>(copy));
}

// Every partly covered pixel fully covered.
void SolidifyAlpha(PortRecord* port) {
  // Works on device pixels, hence the sides times the scale. The fourth byte of a pixel is its
  // alpha; a zero there stays zero, so the shape does not grow.
  PathPixelBuffer b;
  if (!PortStoreBuffer(port, &b)) return;
  for (int32_t y = 0; y < b.height * b.scale; ++y) {
    uint8_t* row = b.data + static_cast<int64_t>(y) * b.rowBytes;
    for (int32_t x = 0; x < b.width * b.scale; ++x)
      if (row[x * 4 + 3]) row[x * 4 + 3] = 255;
  }
}

// Patterns, inversion and transfer modes: what the pen would produce over the whole area,
// laid over the port through the anti-aliased coverage of the shape.
void RenderLayered(PortRecord* port, const Rect& local, const CurvePointF* points, int32_t count,
                   int16_t verb, int16_t flag1, int16_t cap, float miter, float width, int16_t join,
                   int16_t flag2) {
  int32_t storeWidth, storeHeight;
  if (!StoreUnits(port, &storeWidth, &storeHeight)) return;
  int32_t offH, offV;
  LocalToStoreOffset(port, &offH, &offV);
  // From local to store coordinates, then cut to the store. With an offset of -30 a left edge of
  // 10 becomes -20 and is cut to 0. Both layers are allocated at the size that remains.
  int32_t l = local.left + offH, t = local.top + offV, r = local.right + offH, b = local.bottom + offV;
  if (l < 0) l = 0;
  if (t < 0) t = 0;
  if (r > storeWidth) r = storeWidth;
  if (b > storeHeight) b = storeHeight;
  if (l >= r || t >= b) return;
  Rect area{static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(b), static_cast<int16_t>(r)};
  // Starts as a copy of the port's pixels, because inversion and transfer modes compute their
  // result from what is already there.
  PortRecord* pattern = OffscreenOfStoreArea(port, area);
  PortRecord* mask = NewOffscreenPort(static_cast<int16_t>(r - l), static_cast<int16_t>(b - t), 32,
                                      GetWindowScale(port));
  auto* copy = reinterpret_cast<CurvePointF*>(IxelNewPtr(static_cast<int32_t>(sizeof(CurvePointF)) * count, FourCC("bzpd")));
  if (pattern && mask && copy) {
    // The layer takes over the port's colours, patterns and mode, so that painting its whole
    // rectangle gives what the port's own pen would give.
    pattern->foreColor = port->foreColor;
    pattern->backColor = port->backColor;
    pattern->fgColor = port->fgColor;
    pattern->bkColor = port->bkColor;
    pattern->foreIndex = port->foreIndex;
    pattern->backIndex = port->backIndex;
    std::memcpy(pattern->pnPat, port->pnPat, 8);
    std::memcpy(pattern->bkPat, port->bkPat, 8);
    std::memcpy(pattern->fillPat, port->fillPat, 8);
    pattern->opColor = port->opColor;
    pattern->pnMode = port->pnMode;
    pattern->classicDrawing = 1;
    SetPort(pattern);
    Rect whole = pattern->portRect;
    // The mask needs only the shape's coverage. INVERT is never a plain colour and would bring the
    // mask back into this function, so its mask is painted instead.
    int16_t maskVerb = verb;
    if (verb == INVERT) {
      InvertRect(&whole);
      maskVerb = PAINT;
    } else if (verb == FILL) {
      FillRect(&whole, pattern->fillPat);
    } else if (verb == ERASE) {
      EraseRect(&whole);
    } else {
      PaintRect(&whole);
    }
    // The mask: the shape in white on black, with anti-aliased edges.
    float dh = static_cast<float>(l - offH), dv = static_cast<float>(t - offV);
    // Shifts the path so that the cut area's corner is the mask's origin. With the left cut to 0
    // and an offset of -30, dh is 30, and local h 30 lands on 0.
    for (int32_t i = 0; i < count; ++i) {
      copy[i] = points[i];
      for (PointF* q : {&copy[i].anchor, &copy[i].in, &copy[i].out}) {
        q->h -= dh;
        q->v -= dv;
      }
    }
    SetPort(mask);
    // White on both sides, solid patterns and mode 0 are what PlainColourForVerb accepts, so the
    // nested RenderCurvePolygon fills the path directly and the recursion ends after one level.
    IxelSetForeColorAlpha(65535, 65535, 65535, 255);
    IxelSetBackColorAlpha(65535, 65535, 65535, 255);
    std::memcpy(mask->pnPat, kAllOnes, 8);
    std::memcpy(mask->bkPat, kAllOnes, 8);
    std::memcpy(mask->fillPat, kAllOnes, 8);
    mask->pnMode = 0;
    mask->penSizeF[0] = port->penSizeF[0];
    mask->penSizeF[1] = port->penSizeF[1];
    // A verb beyond the known ones is never plain: its mask would come here again without end.
    if (mask->pnVis >= 0 && maskVerb >= FRAME && maskVerb <= CLOSED_FRAME)
      RenderCurvePolygon(mask, copy, count, maskVerb, flag1, cap, miter, width, join, flag2);
    // The mask's drawing becomes the pattern layer's alpha (xor modes leave no partial
    // coverage), the layer goes over the port's pixels, and the result back into the port.
    AlphaFromLuminance(mask);
    // The low three bits make modes 2 and 10 alike.
    if ((port->pnMode & 7) == 2) SolidifyAlpha(mask);
    CombineAlphaChannels(mask, pattern, 0);
    // A second copy of the port's pixels is needed, since the first was painted over as the
    // pattern layer.
    PortRecord* under = OffscreenOfStoreArea(port, area);
    if (under) {
      EnableAlphaChannel(under);
      CompositeOffscreen(pattern, under, 0, 0, kCompositeOver);
      SetPort(port);
      ValidateDrawClipOfPort(port);
      CopyLayerOntoPort(port, area, under, 255);
      DisposePort(under);
    }
  }
  // Also reached when an allocation failed. The current port may still be the mask or the pattern,
  // and must be changed before those are disposed of.
  SetPort(port);
  ValidateDrawClipOfPort(port);
  DisposePort(pattern);
  DisposePort(mask);
  IxelDisposePtr(reinterpret_cast<Ptr>(copy));
}

// The length is tested first, so comment data without a terminator is not read past its end.
bool Starts(const char* data, int32_t length, const char* word) {
  int32_t n = static_cast<int32_t>(std::strlen(word));
  return length >= n && std::memcmp(data, word, static_cast<size_t>(n)) == 0;
}
}  // namespace

int16_t FillKindOfVerb(int16_t verb) {
  if (verb == FRAME) return kPathOpenStroke;
  if (verb == CLOSED_FRAME) return kPathClosedStroke;
  return kPathFill;
}

// The painting, filling, erasing and inverting verbs share code 0, so a verb does not survive the
// round trip: CurveCodeToVerb gives PAINT for all of them.
int16_t VerbToCurveCode(int16_t verb) {
  if (verb == FRAME) return 1;
  if (verb == CLOSED_FRAME) return 2;
  return 0;
}

int16_t CurveCodeToVerb(int16_t code) {
  if (code == 0) return PAINT;
  if (code == 1) return FRAME;
  return CLOSED_FRAME;
}

void SetInCurveFlag(uint8_t flag) { gPending.inCurve = flag; }

uint8_t GetInCurveFlag() { return gPending.inCurve; }

void CurveBounds(const CurvePointF* points, int16_t count, Rect* out, float width) {
  if (!out) return;
  if (!points || count <= 0) {
    *out = Rect{0, 0, 0, 0};
    return;
  }
  // The bounds of the numbers among the coordinates (NaN when there is none), as std::fmin and
  // std::fmax give them.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Each comparison is false for NaN and keeps the value so far. If no number was found the
  // infinities stay crossed, which the test after the loop turns into NaN; Clamp16 then makes both
  // edges -32767, an empty rectangle.
  float l = kInf, r = -kInf, t = kInf, b = -kInf;
  for (int16_t i = 0; i < count; ++i)
    for (const PointF& p : {points[i].anchor, points[i].in, points[i].out}) {
      l = p.h < l ? p.h : l;
      r = p.h > r ? p.h : r;
      t = p.v < t ? p.v : t;
      b = p.v > b ? p.v : b;
    }
  if (l > r) l = r = std::numeric_limits<float>::quiet_NaN();
  if (t > b) t = b = std::numeric_limits<float>::quiet_NaN();
  float half = width / 2;
  // Points from 10 to 20 with a width of 3 reach from 8.5 to 21.5, which gives left 8 and right
  // 22.
  out->left = Clamp16(std::trunc(l - half));
  out->top = Clamp16(std::trunc(t - half));
  out->right = Clamp16(std::trunc(r + half) + 1);
  out->bottom = Clamp16(std::trunc(b + half) + 1);
}

void CurveBoundsOrEmpty(const CurvePointF* points, int16_t count, Rect* out, float width) {
  if (!out) return;
  if (count <= 0) *out = Rect{0, 0, 0, 0};
  else CurveBounds(points, count, out, width);
}

// Reduces pattern, mode and both colours to one colour. The share f of set pattern bits weighs the
// foreground against the background. With valid pointers out is written even when the answer is
// false; it is then just an average, and callers here use it only on true.
bool PlainColourForVerb(const PortRecord* p, int16_t verb, PlainColour* out) {
  if (!p || !out) return false;
  const uint8_t* pattern = p->pnPat;
  Handle pixPat = p->penPixPat;
  if (verb == ERASE) {
    pattern = p->bkPat;
    pixPat = p->backPixPat;
  } else if (verb == FILL) {
    pattern = p->fillPat;
  }
  // Inversion depends on the pixels underneath, so no single colour can stand for it.
  bool plain = !(verb == INVERT || verb > CLOSED_FRAME);
  if (pixPat) plain = false;
  // Dropping 8 folds the pattern modes onto the source modes: 8 becomes 0, copy, and 9 becomes 1,
  // or.
  int16_t m = static_cast<int16_t>(p->pnMode & ~8);
  uint64_t word;
  std::memcpy(&word, pattern, sizeof word);
  // The solid and empty patterns without counting their bits.
  int bits = word == ~uint64_t{0} ? 64 : word == 0 ? 0 : __builtin_popcountll(word);
  double f;
  if (bits == 64) {
    f = 1;
  } else if (bits == 0) {
    f = 0;
    // In mode 1 clear bits leave the destination alone, so an empty pattern draws nothing: opacity
    // 0, and still plain.
    if (m == 1) {
      *out = PlainColour{p->foreColor.red, p->foreColor.green, p->foreColor.blue, 0};
      return plain;
    }
  } else {
    f = bits / 64.0;
    // A mixed pattern has to show its dots, which one averaged colour cannot do.
    plain = false;
  }
  double fa = p->foreAlpha, ba = p->backAlpha;
  // In mode 0 clear bits paint the background. An empty pattern there has f 0 and yields the
  // background colour at backAlpha; a solid one yields the foreground at foreAlpha.
  double opacity = m == 1 ? fa * f : fa * f + ba * (1 - f);
  if (m != 1 && m != 0) plain = false;
  if (m == 1 && bits != 64) plain = false;
  int32_t o = static_cast<int32_t>(opacity);
  o = o < 0 ? 0 : o > 255 ? 255 : o;
  // Must come before comp, which divides by o.
  if (o == 0) {
    *out = PlainColour{p->foreColor.red, p->foreColor.green, p->foreColor.blue, 0};
    return plain;
  }
  auto comp = [&](uint16_t fg, uint16_t bg) {
    // Components are weighted by alpha and divided by the total opacity. As o was truncated the
    // quotient can pass the range: white at alphas 255 and 254 with f 0.5 has opacity 254.5, o
    // 254, and v about 65664, which is clamped to 65535.
    double v = fg * fa * f;
    if (m != 1) v += bg * ba * (1 - f);
    v /= o;
    return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
  };
  *out = PlainColour{comp(p->foreColor.red, p->backColor.red), comp(p->foreColor.green, p->backColor.green),
                     comp(p->foreColor.blue, p->backColor.blue), static_cast<uint16_t>(o)};
  return plain;
}

void RenderCurvePolygon(PortRecord* port, const CurvePointF* points, int32_t count, int16_t verb,
                        int16_t flag1, int16_t cap, float miter, float width, int16_t join, int16_t flag2) {
  if (!port || !points || count <= 0) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  ValidateDrawClipOfPort(port);
  Rect r;
  bool stroke = verb == FRAME || verb == CLOSED_FRAME;
  // CurveBounds counts in 16 bits. Without the cap 40000 points would turn into -25536, the bounds
  // would be empty and nothing would be drawn.
  CurveBoundsOrEmpty(points, static_cast<int16_t>(count > 32767 ? 32767 : count), &r, stroke ? width : 0);
  UpdateGWorld(port);
  Rect inClip = r, visible;
  // Subtracting the port's bounds brings the local rectangle into the coordinates of the clip
  // region: a bounds.left of -20 moves it 20 to the right.
  OffsetRect(&inClip, static_cast<int16_t>(-port->bounds.left), static_cast<int16_t>(-port->bounds.top));
  RgnHandle clip = GetDrawClipRgn();
  // A cheap rejection against the clip's bounding box. A path inside the box may still lie outside
  // the region itself.
  if (clip && SectRect(&inClip, &(*clip)->rgnBBox, &visible)) {
    PlainColour c;
    if (PlainColourForVerb(port, verb, &c)) {
      DrawPathInPort(port, points, count, c.red, c.green, c.blue, width, miter, static_cast<int16_t>(c.opacity),
                     FillKindOfVerb(verb), cap, join, flag1, flag2);
    } else {
      RenderLayered(port, r, points, count, verb, flag1, cap, miter, width, join, flag2);
    }
  }
  SetPort(port);
  // Runs after either route, with the port current again because InvalRectCoords takes no port. It
  // is passed the last covered column and row, while right and bottom are one past, hence the - 1.
  if (!EmptyRect(&inClip))
    InvalRectCoords(inClip.left, inClip.top, static_cast<int16_t>(inClip.right - 1),
                    static_cast<int16_t>(inClip.bottom - 1));
  SetPort(saved);
}

void RenderCurvePolygonIfVisible(PortRecord* port, const CurvePointF* points, int32_t count, int16_t verb,
                                 int16_t flag1, int16_t cap, float miter, float width, int16_t join,
                                 int16_t flag2) {
  if (port && port->pnVis >= 0) RenderCurvePolygon(port, points, count, verb, flag1, cap, miter, width, join, flag2);
}

void DrawCurvePolygon(const CurvePointF* points, int32_t count, int16_t verb, int16_t cap, int16_t join,
                      float width, float miter) {
  PortRecord* p = CurrentPort();
  if (!p || !points || count <= 0) return;
  bool picture = IxelIsPortPictureBeingDefined(p);
  // With classicDrawing off the element goes into the picture and nothing is drawn. In a classic
  // picture the path is recorded below and then drawn as well.
  if (picture && !p->classicDrawing) {
    int32_t savedCap = p->lineCap;
    p->lineCap = cap == kCapRound ? CAP_ROUND : cap == kCapSquare ? CAP_SQUARE : CAP_BUTT;
    RecordShapeElement(p, points, count, verb, join, width, miter);
    p->lineCap = savedCap;
    return;
  }
  if (picture) {
    // Taken before the approximation changes the pen, which it uses both for its widths and for
    // the restore.
    PenState pen;
    GetPenState(&pen);
    // 250 points make runs of 100, 100 and 50, each a START comment with its own count. The reader
    // appends them to one pending curve until STOP, so the splits do not show.
    for (int32_t start = 0; start < count; start += kCommentRun) {
      int32_t run = count - start < kCommentRun ? count - start : kCommentRun;
      Handle text = BuildCurveComment(points + start, static_cast<int16_t>(run), verb, 1, cap, join, miter);
      if (text) RecordCurveComment(*text, IxelGetHandleSize(text));
      IxelDisposeHandle(text);
    }
    // The plain lines must lie between the last START and STOP, the span in which ReadCurveComment
    // keeps the in-curve flag raised.
    RecordClassicApproximation(p, points, count, verb, cap, join, width, miter, pen);
    RecordCurveComment("STOP", 4);
  }
  // Tested after recording: a hidden pen keeps the path off the screen but not out of a picture.
  if (p->pnVis < 0) return;
  // Replaced only for drawing; the recording above receives the 0 as it was passed.
  if (width == 0) width = LargerPenSide(p);
  RenderCurvePolygon(p, points, count, verb, 1, cap, miter, width, join, 1);
}

void IxelStrokeLineF(int16_t cap, int16_t flag, float startH, float startV, float endH, float endV,
                     float width) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  // The negated test takes NaN along with zero and negative widths.
  if (!(width > 0)) width = GetPenSizeMax(nullptr);
  // Both controls lie on their anchor, which makes the segment straight.
  CurvePointF line[2] = {{{startH, startV}, {startH, startV}, {startH, startV}},
                         {{endH, endV}, {endH, endV}, {endH, endV}}};
  if (IxelIsPortPictureBeingDefined(p)) {
    DrawCurvePolygon(line, 2, FRAME, cap, JOIN_ROUND, width, 1.0f);
    return;
  }
  if (p->pnVis < 0) return;
  PlainColour c;
  // Patterns and transfer modes need the layered route, which works on whole paths; only a plain
  // colour takes the direct line below.
  if (!PlainColourForVerb(p, FRAME, &c)) {
    DrawCurvePolygon(line, 2, FRAME, cap, JOIN_ROUND, width, 1.0f);
    return;
  }
  ValidateDrawClip();
  DrawLineInPort(p, c.red, c.green, c.blue, static_cast<int16_t>(c.opacity), startH, startV, endH, endV,
                 width, p->pnMode, cap, flag);
  // Grown by the full width and not by half, which leaves room for the caps: the corner of a
  // square cap lies about 0.71 of the width from the end point.
  double l = MinOfFloats(startH, endH) - width, t = MinOfFloats(startV, endV) - width;
  double r = MaxOfFloats(startH, endH) + width, b = MaxOfFloats(startV, endV) + width;
  InvalRectCoords(Clamp16(std::trunc(l) - p->bounds.left), Clamp16(std::trunc(t) - p->bounds.top),
                  Clamp16(std::trunc(r) - p->bounds.left), Clamp16(std::trunc(b) - p->bounds.top));
}

Handle BuildCurveComment(const CurvePointF* points, int16_t count, int16_t verb, int16_t flag, int16_t cap,
                         int16_t join, float miter) {
  if (count < 0 || (count > 0 && !points)) return nullptr;
  Handle h = IxelNewHandle(0, FourCC("Abz1"));
  if (!h) return nullptr;
  char buf[128];
  // A two-point open stroke with flag 1, cap 0, join 1 and miter 1 starts "START 256 1 1 0 1
  // 1.0000 2 ". The 256 tells the reader that code and flag follow. The closing blank is required,
  // as ReadCommentNumber refuses a number that no blank ends.
  std::snprintf(buf, sizeof buf, "START %d %d %d %d %d %.04f %d ", 256, VerbToCurveCode(verb), flag, cap, join,
                static_cast<double>(miter), count);
  bool ok = true;
  AppendText(h, buf, &ok);
  for (int16_t i = 0; i < count && ok; ++i) {
    const CurvePointF& p = points[i];
    // The order in, anchor, out is part of the format; ReadCurveComment reads it back the same
    // way.
    for (float v : {p.in.h, p.in.v, p.anchor.h, p.anchor.v, p.out.h, p.out.v}) {
      // One byte less than the buffer, kept for the blank appended next.
      ShortNumber(v, buf, sizeof buf - 1);
      std::strcat(buf, " ");
      AppendText(h, buf, &ok);
    }
  }
  // A partial text is dropped whole: it would hold fewer numbers than its count promises, and the
  // reader would refuse it.
  if (!ok) return IxelDisposeHandle(h);
  return h;
}

bool ReadCommentNumber(const char** cursor, const char* end, float* out) {
  if (!cursor || !*cursor || !end || !out) return false;
  const char* c = *cursor;
  while (c < end && *c == ' ') ++c;
  const char* start = c;
  while (c < end && *c != ' ') ++c;
  size_t n = static_cast<size_t>(c - start);
  // A token that runs up to end may have been cut short, so it is refused. 263 characters and the
  // terminator just fill the buffer.
  if (n == 0 || n > 263 || c >= end) return false;
  char token[264];
  std::memcpy(token, start, n);
  token[n] = 0;
  float value = 0;
  // A token that is no number counts as 0 and is still consumed; only a missing, overlong or
  // unended token makes the call fail.
  if (std::sscanf(token, "%f", &value) != 1) value = 0;
  *out = value;
  *cursor = c;
  return true;
}

int16_t ReadCurveComment(const char* data, int32_t length, Boolean reRecord, Boolean draw,
                         CurvePointTransform transform) {
  if (!data || length <= 0) return 0;
  if (length >= 7 && Starts(data, length, "START ")) {
    const char* c = data + 6;
    const char* end = data + length;
    float first, code, flag = 0, cap, join, miter, n;
    if (!ReadCommentNumber(&c, end, &first)) return 0;
    // Two forms are read. In the longer one 256 comes first, then code and flag; in the shorter
    // one the first number is the code itself and flag stays 0. Other values above 254 are
    // refused.
    if (first > 254) {
      if (first != 256 || !ReadCommentNumber(&c, end, &code) || !ReadCommentNumber(&c, end, &flag)) return 0;
    } else {
      code = first;
    }
    if (!ReadCommentNumber(&c, end, &cap) || !ReadCommentNumber(&c, end, &join) ||
        !ReadCommentNumber(&c, end, &miter) || !ReadCommentNumber(&c, end, &n))
      return 0;
    // Each number takes two bytes at least: a count the text cannot hold is refused.
    if (!(n >= 0) || n * 12 > static_cast<float>(end - c)) return 0;
    // In range for the cast: the test above keeps n * 12 within the bytes left, and it has already
    // refused NaN and negative counts.
    int32_t count = static_cast<int32_t>(n);
    // The block's size in 64 bits: a long comment's count times 24 passes 32 bits.
    if (static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(CurvePointF)) > INT32_MAX) return 0;
    // A count of 0 still asks for one record, so null here means that memory is short.
    auto* block = reinterpret_cast<CurvePointF*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(CurvePointF)) * (count > 0 ? count : 1), FourCC("abz1")));
    if (!block) return 0;
    for (int32_t i = 0; i < count; ++i) {
      CurvePointF& p = block[i];
      if (!ReadCommentNumber(&c, end, &p.in.h) || !ReadCommentNumber(&c, end, &p.in.v) ||
          !ReadCommentNumber(&c, end, &p.anchor.h) || !ReadCommentNumber(&c, end, &p.anchor.v) ||
          !ReadCommentNumber(&c, end, &p.out.h) || !ReadCommentNumber(&c, end, &p.out.v)) {
        // The block is freed on this early exit too. gPending is not touched until the whole
        // comment has been read, so a broken one leaves the pending curve as it was.
        IxelDisposePtr(reinterpret_cast<Ptr>(block));
        return 0;
      }
      if (transform) {
        transform(&p.in.h, &p.in.v);
        transform(&p.anchor.h, &p.anchor.v);
        transform(&p.out.h, &p.out.v);
      }
    }
    int16_t curveCode = static_cast<int16_t>(code);
    // Re-recording writes the mapped points out in the 256 form, whichever form was read, and
    // leaves gPending alone.
    if (reRecord) {
      Handle text = BuildCurveComment(block, static_cast<int16_t>(count > 32767 ? 32767 : count),
                                      CurveCodeToVerb(curveCode), static_cast<int16_t>(flag),
                                      static_cast<int16_t>(cap), static_cast<int16_t>(join), miter);
      if (text) RecordCurveComment(*text, IxelGetHandleSize(text));
      IxelDisposeHandle(text);
    } else {
      // A further START before STOP adds its points to the same handle, while its code, flag, cap,
      // join and miter replace the earlier ones.
      if (!gPending.points) gPending.points = IxelNewHandle(0, FourCC("Abz3"));
      if (gPending.points)
        IxelPtrAndHand(block, gPending.points, count * static_cast<int32_t>(sizeof(CurvePointF)));
      gPending.code = curveCode;
      gPending.flag = static_cast<int16_t>(flag);
      gPending.cap = static_cast<int16_t>(cap);
      gPending.join = static_cast<int16_t>(join);
      gPending.miter = miter;
      gPending.inCurve = 1;
    }
    IxelDisposePtr(reinterpret_cast<Ptr>(block));
    return 1;
  }
  // While re-recording, STOP is not handled here and the result is 0.
  if (Starts(data, length, "STOP") && !reRecord) {
    PortRecord* p = CurrentPort();
    if (gPending.points && draw && p) {
      int32_t count = IxelGetHandleSize(gPending.points) / static_cast<int32_t>(sizeof(CurvePointF));
      double opacity = p->foreAlpha;
      // In blend mode the red component of opColor serves as the weight: alpha 255 at 32768 gives
      // 127.5, passed on as 127.
      if (p->pnMode & kModeBlend) opacity = opacity * p->opColor.red / 65535;
      int16_t kind = gPending.code <= 0 ? kPathFill : gPending.code == 1 ? kPathOpenStroke : kPathClosedStroke;
      // The comment text carries no stroke width, so the curve takes the pen size in force when
      // STOP is read.
      if (count > 0)
        DrawPathInPort(p, reinterpret_cast<const CurvePointF*>(*gPending.points), count, p->foreColor.red,
                       p->foreColor.green, p->foreColor.blue, static_cast<float>(GetPenSizeMax(nullptr)),
                       gPending.miter, static_cast<int16_t>(opacity), kind, gPending.cap, gPending.join,
                       gPending.flag, 0);
    }
    // Released even if nothing was drawn, so that the next START begins a new curve and does not
    // extend this one.
    gPending.points = IxelDisposeHandle(gPending.points);
    gPending.inCurve = 0;
    return 1;
  }
  return 0;
}
