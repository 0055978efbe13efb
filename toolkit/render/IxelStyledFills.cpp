/*
 * Paints and frames rectangles, round rectangles, ovals and lines on the current port, in plain
 * colours or gradients. The entry points turn their arguments into a FloatShapeRecord and a
 * FillStyle, and the drawing happens in IxelFillShapeStyled, which builds a path and picks one of
 * four ways to draw it. Shape codes are 0 for rectangles, 1 for round rectangles, 3 for ovals, 4
 * for lines and 5 for rectangles with a rounded top. The current port supplies the opacity and the
 * pen mode, so it has to be set before a call. Drawing state is saved before the shape is drawn
 * and restored afterwards.
 */
#include "toolkit/render/IxelStyledFills.h"

#include <initializer_list>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"

namespace {

// Recorded in front of the gradient's numbers, so it has to stay in step with whatever reads the
// recorded element.
constexpr int kGradientElement = 7;
// Verbs handed to DrawCurvePolygon. A line uses kFrame and the outline of an area uses
// kClosedFrame, since the two ends of a line are not to be joined.
constexpr int16_t kFrame = 0, kPaint = 1, kClosedFrame = 5;

FillStyleStop FromFloats(float red, float green, float blue) {
  return FillStyleStop{static_cast<uint16_t>(red * 65535.0f), static_cast<uint16_t>(green * 65535.0f),
                       static_cast<uint16_t>(blue * 65535.0f), 0};
}

// Goes through floats so that hex colours share the scaling and rounding of FromFloats.
FillStyleStop FromHex(uint32_t rgb) {
  float red, green, blue;
  RGB24ToFloats(rgb, &red, &green, &blue);
  return FromFloats(red, green, blue);
}

// The components already have 16 bits and are taken over unchanged. A null colour gives an
// all-zero stop, which is black, so callers that use this helper still draw when the colour is
// missing.
FillStyleStop FromColor(const RGBColor* color) {
  return color ? FillStyleStop{color->red, color->green, color->blue, 0} : FillStyleStop{};
}

// Dereferences r without a test; callers check for null first.
RectF ToRectF(const Rect* r) {
  return RectF{static_cast<float>(r->left), static_cast<float>(r->top), static_cast<float>(r->right),
               static_cast<float>(r->bottom)};
}

// A style with one opaque stop. The port's opacity is not put in here: IxelFillShapeStyled reads
// it itself, and a single stop at full opacity is what lets it take the plain polygon route. The
// width matters for frames and lines; the painting calls pass 0.
FillStyle Plain(FillStyleStop stop, float width) {
  FillStyle s{};
  s.lineWidth = width;
  s.stopCount = 1;
  s.stops[0] = stop;
  s.stops[0].opacity = 255;
  return s;
}

// Copies the stops in order and gives each one the current port's foreAlpha, replacing the 0 left
// by FromFloats. The port is read when the style is built, so switching ports between building and
// drawing would keep the old alpha. The line width stays 0, as gradients are used for painting
// here.
FillStyle Gradient(int direction, std::initializer_list<FillStyleStop> stops) {
  FillStyle s{};
  s.direction = static_cast<uint8_t>(direction);
  PortRecord* p = CurrentPort();
  const uint16_t alpha = static_cast<uint16_t>(p ? p->foreAlpha : 255);
  for (FillStyleStop stop : stops) {
    // FillStyle is filled with four stops at most; further ones are dropped rather than written
    // past the array.
    if (s.stopCount == 4) break;
    stop.opacity = alpha;
    s.stops[s.stopCount++] = stop;
  }
  return s;
}

}  // namespace

// Does the drawing for the whole family. With paint 0 it strokes the outline in the first stop's
// colour and ignores the other stops. Otherwise it fills: as a plain polygon when opaque with one
// stop, as a recorded gradient while a picture is being recorded, or through PaintPathGradient. A
// missing port, record or style draws nothing.
void IxelFillShapeStyled(int shape, const FloatShapeRecord* record, int paint, const FillStyle* style) {
  PortRecord* p = CurrentPort();
  if (!p || !record || !style) return;
  int32_t o = p->foreAlpha;
  // With this bit set in the pen mode, opColor.red scales the opacity: 255 with a red of 32768
  // gives 127. The mode has to be read before PenNormal below, which resets it.
  if (p->pnMode & 32) o = o * p->opColor.red / 65535;
  const RectF& r = record->rect;
  // For a line the rect holds two end points, not an area, so a line from (50, 10) to (20, 10) is
  // valid although right is less than left. The other shapes need a positive width and height.
  if (shape != 4 && (r.right <= r.left || r.bottom <= r.top)) return;
  // Only outlines of areas pass their line width to the path builder; fills and lines pass 0.
  Handle path = CreatePathFromShape(shape, record, paint || shape == 4 ? 0.0f : style->lineWidth);
  // Leaving here is balanced, because the drawing state has not been saved yet.
  if (!path) return;
  // The handle holds nothing but points, so its byte size gives their number.
  const int32_t count = IxelGetHandleSize(path) / static_cast<int32_t>(sizeof(CurvePointF));
  DrawingState state;
  SaveDrawingState(&state);
  PenNormal();
  // The first stop becomes the foreground colour for the three DrawCurvePolygon routes below.
  const RGBColor first{style->stops[0].red, style->stops[0].green, style->stops[0].blue};
  RGBForeColor(&first);
  const auto* points = reinterpret_cast<const CurvePointF*>(*path);
  if (!paint) {
    DrawCurvePolygon(points, count, shape == 4 ? kFrame : kClosedFrame, 0, 2, style->lineWidth, 1.0f);
  } else if (o == 255 && style->stopCount == 1) {
    DrawCurvePolygon(points, count, kPaint, 0, 2, 0, 1.0f);
  } else if (p->picSave && !p->classicDrawing) {
    const FillStyleStop* s = style->stops;
    RecordFloatElement(kGradientElement, static_cast<int>(style->direction), static_cast<int>(style->stopCount),
                       int(s[0].red), int(s[0].green), int(s[0].blue), int(s[0].opacity), int(s[1].red),
                       int(s[1].green), int(s[1].blue), int(s[1].opacity), int(s[2].red), int(s[2].green),
                       int(s[2].blue), int(s[2].opacity), int(s[3].red), int(s[3].green), int(s[3].blue),
                       int(s[3].opacity));
    DrawCurvePolygon(points, count, kPaint, 0, 2, 0, 1.0f);
  } else {
    // PaintPathGradient gets a copy, so the caller's const style stays untouched. The opacity is
    // clamped before it is narrowed to eight bits; without that, 256 would wrap round to 0.
    FillStyle copy = *style;
    PaintPathGradient(path, &r, &copy, static_cast<uint8_t>(o < 0 ? 0 : o > 255 ? 255 : o));
  }
  RestoreDrawingState(&state);
  // Released last, because points refers into this block until the drawing is done.
  IxelDisposeHandle(path);
}

void IxelFillRoundRectStyled(const FloatShapeRecord* record, int paint, const FillStyle* style) {
  IxelFillShapeStyled(1, record, paint, style);
}

// The solid rectangle calls further down end here, whether they start from hex, grey or RGBColor
// values, so a change here reaches them as well.
void IxelPaintRectFRGB(const RectF* rect, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Plain(FromFloats(red, green, blue), 0);
  IxelFillShapeStyled(0, &s, 1, &style);
}

// Takes the same arguments in the same order as IxelPaintRectFRGB and leaves the null test to it.
void IxelPaintRectRGBF(const RectF* rect, float red, float green, float blue) {
  IxelPaintRectFRGB(rect, red, green, blue);
}

// The radius comes last here, whereas IxelPaintRoundRectFGradient4 takes it straight after the
// rect.
void IxelPaintRoundRectFGradient3Hex(int direction, const RectF* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Gradient(direction, {FromHex(rgb1), FromHex(rgb2), FromHex(rgb3)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

// Grey is one level used for red, green and blue alike, so 0.25 becomes 16383 in each component.
void IxelPaintOvalGray(const Rect* rect, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), 0);
  IxelFillShapeStyled(3, &s, 1, &style);
}

// The width is used twice: once when the path is built and again as the stroke width.
void IxelFrameOvalRGB(const Rect* rect, float width, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Plain(FromFloats(red, green, blue), width);
  IxelFillShapeStyled(3, &s, 0, &style);
}

// The end points travel in the rect's fields, with (x1, y1) as left and top and (x2, y2) as right
// and bottom. Their order is kept, not sorted.
void IxelDrawLineHex(uint32_t rgb, float x1, float y1, float x2, float y2, float width) {
  const FloatShapeRecord s{RectF{x1, y1, x2, y2}, 0};
  const FillStyle style = Plain(FromHex(rgb), width);
  IxelFillShapeStyled(4, &s, 0, &style);
}

// Width comes before radius, and both are floats, so swapped arguments would still compile.
void IxelFrameTopRoundRectGray(const Rect* rect, float width, float radius, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), width);
  IxelFillShapeStyled(5, &s, 0, &style);
}

void IxelPaintTopRoundRectFRGB(const RectF* rect, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), 0);
  IxelFillShapeStyled(5, &s, 1, &style);
}

void IxelPaintTopRoundRectRGB(const Rect* rect, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), 0);
  IxelFillShapeStyled(5, &s, 1, &style);
}

void IxelFrameOvalFRGB(const RectF* rect, float width, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Plain(FromFloats(red, green, blue), width);
  IxelFillShapeStyled(3, &s, 0, &style);
}

// Same end point packing as IxelDrawLineHex, but the colour comes last and the width sits before
// it.
void IxelDrawLineRGB(float x1, float y1, float x2, float y2, float width, float red, float green, float blue) {
  const FloatShapeRecord s{RectF{x1, y1, x2, y2}, 0};
  const FillStyle style = Plain(FromFloats(red, green, blue), width);
  IxelFillShapeStyled(4, &s, 0, &style);
}

void IxelDrawLineGray(float x1, float y1, float x2, float y2, float width, float grey) {
  const FloatShapeRecord s{RectF{x1, y1, x2, y2}, 0};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), width);
  IxelFillShapeStyled(4, &s, 0, &style);
}

// The three colours become stops in argument order, and direction is stored in eight bits without
// being checked.
void IxelPaintRectFGradient3Hex(int direction, const RectF* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Gradient(direction, {FromHex(rgb1), FromHex(rgb2), FromHex(rgb3)});
  IxelFillShapeStyled(0, &s, 1, &style);
}

void IxelPaintRectGradient3Hex(int direction, const Rect* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Gradient(direction, {FromHex(rgb1), FromHex(rgb2), FromHex(rgb3)});
  IxelFillShapeStyled(0, &s, 1, &style);
}

void IxelFrameOvalHex(const Rect* rect, uint32_t rgb, float width) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Plain(FromHex(rgb), width);
  IxelFillShapeStyled(3, &s, 0, &style);
}

// Colour comes before width here, while the float colour variants such as IxelFrameOvalFRGB take
// the width first.
void IxelFrameOvalFHex(const RectF* rect, uint32_t rgb, float width) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Plain(FromHex(rgb), width);
  IxelFillShapeStyled(3, &s, 0, &style);
}

void IxelFrameTopRoundRectFRGB(const RectF* rect, float width, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), width);
  IxelFillShapeStyled(5, &s, 0, &style);
}

void IxelFrameTopRoundRectFGray(const RectF* rect, float width, float radius, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), width);
  IxelFillShapeStyled(5, &s, 0, &style);
}

void IxelFrameTopRoundRectRGB(const Rect* rect, float width, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), width);
  IxelFillShapeStyled(5, &s, 0, &style);
}

// An oval is described by its bounding rect alone; the radius field is passed as 0.
void IxelPaintOvalFRGB(const RectF* rect, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Plain(FromFloats(red, green, blue), 0);
  IxelFillShapeStyled(3, &s, 1, &style);
}

void IxelPaintOvalFGray(const RectF* rect, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), 0);
  IxelFillShapeStyled(3, &s, 1, &style);
}

void IxelPaintOvalHex(const Rect* rect, uint32_t rgb) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Plain(FromHex(rgb), 0);
  IxelFillShapeStyled(3, &s, 1, &style);
}

void IxelPaintOvalFHex(const RectF* rect, uint32_t rgb) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Plain(FromHex(rgb), 0);
  IxelFillShapeStyled(3, &s, 1, &style);
}

void IxelPaintOvalRGB(const Rect* rect, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Plain(FromFloats(red, green, blue), 0);
  IxelFillShapeStyled(3, &s, 1, &style);
}

// Two grey levels give two stops, so the plain polygon route is never taken, even when both levels
// are equal.
void IxelPaintRectFGradient2Gray(int direction, const RectF* rect, float grey1, float grey2) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)});
  IxelFillShapeStyled(0, &s, 1, &style);
}

// Combines the rounded top of shape 5 with a gradient; the radius applies to the shape and has no
// part in the stops.
void IxelPaintTopRoundRectGradient2Gray(int direction, const Rect* rect, float radius, float grey1, float grey2) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)});
  IxelFillShapeStyled(5, &s, 1, &style);
}

void IxelPaintRectFGradient2(int direction, const RectF* rect, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillShapeStyled(0, &s, 1, &style);
}

void IxelPaintTopRoundRectFGradient2Gray(int direction, const RectF* rect, float radius, float grey1, float grey2) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)});
  IxelFillShapeStyled(5, &s, 1, &style);
}

void IxelPaintTopRoundRectFGradient2(int direction, const RectF* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillShapeStyled(5, &s, 1, &style);
}

// The oval's bounding rect is also what IxelFillShapeStyled hands to PaintPathGradient along with
// the path.
void IxelPaintOvalFGradient2(int direction, const RectF* rect, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, 0};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillShapeStyled(3, &s, 1, &style);
}

void IxelPaintRectGradient2Gray(int direction, const Rect* rect, float grey1, float grey2) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)});
  IxelFillShapeStyled(0, &s, 1, &style);
}

void IxelPaintOvalGradient2(int direction, const Rect* rect, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillShapeStyled(3, &s, 1, &style);
}

void IxelPaintRectGradient2(int direction, const Rect* rect, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), 0};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillShapeStyled(0, &s, 1, &style);
}

void IxelPaintRoundRectGradient3Hex(int direction, const Rect* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Gradient(direction, {FromHex(rgb1), FromHex(rgb2), FromHex(rgb3)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRectRGB(const Rect* rect, float red, float green, float blue) {
  if (!rect) return;
  const RectF f = ToRectF(rect);
  IxelPaintRectFRGB(&f, red, green, blue);
}

// Converts the colour before the rect is tested, which is harmless because IxelPaintRectFRGB
// returns on a null rect.
void IxelPaintRectFHex(const RectF* rect, uint32_t rgb) {
  float red, green, blue;
  RGB24ToFloats(rgb, &red, &green, &blue);
  IxelPaintRectFRGB(rect, red, green, blue);
}

void IxelPaintRectGray(const Rect* rect, float grey) {
  if (!rect) return;
  const RectF f = ToRectF(rect);
  IxelPaintRectFRGB(&f, grey, grey, grey);
}

void IxelPaintRectFGray(const RectF* rect, float grey) {
  IxelPaintRectFRGB(rect, grey, grey, grey);
}

// A null colour draws nothing here, unlike IxelPaintRoundRectColor, where it paints black.
void IxelPaintRectColor(const Rect* rect, const RGBColor* color) {
  if (!rect) return;
  const RectF f = ToRectF(rect);
  if (!color) return;
  // Brings 16-bit components down to the 0 to 1 range that IxelPaintRectFRGB expects; it scales
  // them up again through FromFloats.
  constexpr float kUnit = 1.0f / 65535.0f;
  IxelPaintRectFRGB(&f, color->red * kUnit, color->green * kUnit, color->blue * kUnit);
}

void IxelPaintRectHex(const Rect* rect, uint32_t rgb) {
  if (!rect) return;
  const RectF f = ToRectF(rect);
  float red, green, blue;
  RGB24ToFloats(rgb, &red, &green, &blue);
  IxelPaintRectFRGB(&f, red, green, blue);
}

// A null colour frames in black, through FromColor.
void IxelFrameRoundRectFColor(const RectF* rect, const RGBColor* color, float width, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromColor(color), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

void IxelPaintRoundRectGray(const Rect* rect, float radius, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), 0);
  IxelFillRoundRectStyled(&s, 1, &style);
}

// Uses all four stops a FillStyle is filled with; a fifth colour would be dropped by Gradient.
void IxelPaintRoundRectFGradient4(int direction, const RectF* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2, float red3, float green3, float blue3, float red4, float green4, float blue4) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2), FromFloats(red3, green3, blue3), FromFloats(red4, green4, blue4)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectGradient4(int direction, const Rect* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2, float red3, float green3, float blue3, float red4, float green4, float blue4) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2), FromFloats(red3, green3, blue3), FromFloats(red4, green4, blue4)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

// A negative grey3 means that only two levels are given, and grey4 is then ignored: levels 0.9,
// 0.5, -1, -1 make a two-stop gradient. The test must come before the conversion, since FromFloats
// has no use for negative values.
void IxelPaintRoundRectFGradientGray(int direction, const RectF* rect, float radius, float grey1, float grey2, float grey3, float grey4) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = grey3 < 0 ? Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)}) : Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2), FromFloats(grey3, grey3, grey3), FromFloats(grey4, grey4, grey4)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectFRGB(const RectF* rect, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), 0);
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectFGray(const RectF* rect, float radius, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), 0);
  IxelFillRoundRectStyled(&s, 1, &style);
}

// The radius follows the colour here; the variants with float colours take it before them.
void IxelPaintRoundRectColor(const Rect* rect, const RGBColor* color, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromColor(color), 0);
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectHex(const Rect* rect, uint32_t rgb, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromHex(rgb), 0);
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectFHex(const RectF* rect, uint32_t rgb, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromHex(rgb), 0);
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectRGB(const Rect* rect, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), 0);
  IxelFillRoundRectStyled(&s, 1, &style);
}

// IxelPaintRoundRectGradient2B builds the same shape and style, so a change to one has to be made
// in the other to keep them alike.
void IxelPaintRoundRectGradient2(int direction, const Rect* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelFrameRoundRectFGray(const RectF* rect, float width, float radius, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

// Five floats follow the rect: width, radius, then the colour. The matching paint call,
// IxelPaintRoundRectFRGB, has no width and starts with the radius.
void IxelFrameRoundRectFRGB(const RectF* rect, float width, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

void IxelPaintRoundRectGradient2Gray(int direction, const Rect* rect, float radius, float grey1, float grey2) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectFGradient2Gray(int direction, const RectF* rect, float radius, float grey1, float grey2) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

void IxelPaintRoundRectFGradient2(int direction, const RectF* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

// Framing passes paint as 0, so of the style only the first stop and the line width are used.
void IxelFrameRoundRectColor(const Rect* rect, const RGBColor* color, float width, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromColor(color), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

void IxelFrameRoundRectHex(const Rect* rect, uint32_t rgb, float width, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromHex(rgb), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

void IxelFrameRoundRectFHex(const RectF* rect, uint32_t rgb, float width, float radius) {
  if (!rect) return;
  const FloatShapeRecord s{*rect, radius};
  const FillStyle style = Plain(FromHex(rgb), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

void IxelFrameRoundRectRGB(const Rect* rect, float width, float radius, float red, float green, float blue) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromFloats(red, green, blue), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

void IxelFrameRoundRectGray(const Rect* rect, float width, float radius, float grey) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Plain(FromFloats(grey, grey, grey), width);
  IxelFillRoundRectStyled(&s, 0, &style);
}

void IxelPaintRoundRectGradient2B(int direction, const Rect* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = Gradient(direction, {FromFloats(red1, green1, blue1), FromFloats(red2, green2, blue2)});
  IxelFillRoundRectStyled(&s, 1, &style);
}

// Integer rect form of IxelPaintRoundRectFGradientGray, with the same rule that a negative grey3
// selects two stops.
void IxelPaintRoundRectGradientGray(int direction, const Rect* rect, float radius, float grey1, float grey2, float grey3, float grey4) {
  if (!rect) return;
  const FloatShapeRecord s{ToRectF(rect), radius};
  const FillStyle style = grey3 < 0 ? Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2)}) : Gradient(direction, {FromFloats(grey1, grey1, grey1), FromFloats(grey2, grey2, grey2), FromFloats(grey3, grey3, grey3), FromFloats(grey4, grey4, grey4)});
  IxelFillRoundRectStyled(&s, 1, &style);
}
