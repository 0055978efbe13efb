// Styled shape fills of the float renderer: a rectangle, rounded rectangle, rectangle with
// rounded top corners, oval or line painted or framed in a colour given with the call, or
// in a gradient of two to four stops, at the port's opacity. The pen, colours and patterns
// are left as they were. Names with F after the shape word take a RectF, the others a
// Rect; colours come as floats 0..1, greys, 0xRRGGBB or RGBColor. Gradient stops take the
// port's foreground opacity.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/render/IxelGradientFill.h"

// Shapes: 0 rectangle, 1 rounded rectangle, 3 oval, 4 line (left, top) to (right, bottom),
// 5 rectangle with rounded top corners. paint 1 paints, 0 frames with the style's line
// width inside the rectangle. While a float picture records, a gradient or a plain colour
// below full opacity records a GRADIENT element before the shape.
void IxelFillShapeStyled(int shape, const FloatShapeRecord* record, int paint, const FillStyle* style);
void IxelFillRoundRectStyled(const FloatShapeRecord* record, int paint, const FillStyle* style);
void IxelPaintRectFRGB(const RectF* rect, float red, float green, float blue);
void IxelPaintRectRGBF(const RectF* rect, float red, float green, float blue);

// The grey-gradient calls with four greys make two stops when grey3 is negative.
void IxelPaintRoundRectFGradient3Hex(int direction, const RectF* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3, float radius);
void IxelPaintOvalGray(const Rect* rect, float grey);
void IxelFrameOvalRGB(const Rect* rect, float width, float red, float green, float blue);
void IxelDrawLineHex(uint32_t rgb, float x1, float y1, float x2, float y2, float width);
void IxelFrameTopRoundRectGray(const Rect* rect, float width, float radius, float grey);
void IxelPaintTopRoundRectFRGB(const RectF* rect, float radius, float red, float green, float blue);
void IxelPaintTopRoundRectRGB(const Rect* rect, float radius, float red, float green, float blue);
void IxelFrameOvalFRGB(const RectF* rect, float width, float red, float green, float blue);
void IxelDrawLineRGB(float x1, float y1, float x2, float y2, float width, float red, float green, float blue);
void IxelDrawLineGray(float x1, float y1, float x2, float y2, float width, float grey);
void IxelPaintRectFGradient3Hex(int direction, const RectF* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3);
void IxelPaintRectGradient3Hex(int direction, const Rect* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3);
void IxelFrameOvalHex(const Rect* rect, uint32_t rgb, float width);
void IxelFrameOvalFHex(const RectF* rect, uint32_t rgb, float width);
void IxelFrameTopRoundRectFRGB(const RectF* rect, float width, float radius, float red, float green, float blue);
void IxelFrameTopRoundRectFGray(const RectF* rect, float width, float radius, float grey);
void IxelFrameTopRoundRectRGB(const Rect* rect, float width, float radius, float red, float green, float blue);
void IxelPaintOvalFRGB(const RectF* rect, float red, float green, float blue);
void IxelPaintOvalFGray(const RectF* rect, float grey);
void IxelPaintOvalHex(const Rect* rect, uint32_t rgb);
void IxelPaintOvalFHex(const RectF* rect, uint32_t rgb);
void IxelPaintOvalRGB(const Rect* rect, float red, float green, float blue);
void IxelPaintRectFGradient2Gray(int direction, const RectF* rect, float grey1, float grey2);
void IxelPaintTopRoundRectGradient2Gray(int direction, const Rect* rect, float radius, float grey1, float grey2);
void IxelPaintRectFGradient2(int direction, const RectF* rect, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelPaintTopRoundRectFGradient2Gray(int direction, const RectF* rect, float radius, float grey1, float grey2);
void IxelPaintTopRoundRectFGradient2(int direction, const RectF* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelPaintOvalFGradient2(int direction, const RectF* rect, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelPaintRectGradient2Gray(int direction, const Rect* rect, float grey1, float grey2);
void IxelPaintOvalGradient2(int direction, const Rect* rect, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelPaintRectGradient2(int direction, const Rect* rect, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelPaintRoundRectGradient3Hex(int direction, const Rect* rect, uint32_t rgb1, uint32_t rgb2, uint32_t rgb3, float radius);
void IxelPaintRectRGB(const Rect* rect, float red, float green, float blue);
void IxelPaintRectFHex(const RectF* rect, uint32_t rgb);
void IxelPaintRectGray(const Rect* rect, float grey);
void IxelPaintRectFGray(const RectF* rect, float grey);
void IxelPaintRectColor(const Rect* rect, const RGBColor* color);
void IxelPaintRectHex(const Rect* rect, uint32_t rgb);
void IxelFrameRoundRectFColor(const RectF* rect, const RGBColor* color, float width, float radius);
void IxelPaintRoundRectGray(const Rect* rect, float radius, float grey);
void IxelPaintRoundRectFGradient4(int direction, const RectF* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2, float red3, float green3, float blue3, float red4, float green4, float blue4);
void IxelPaintRoundRectGradient4(int direction, const Rect* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2, float red3, float green3, float blue3, float red4, float green4, float blue4);
void IxelPaintRoundRectFGradientGray(int direction, const RectF* rect, float radius, float grey1, float grey2, float grey3, float grey4);
void IxelPaintRoundRectFRGB(const RectF* rect, float radius, float red, float green, float blue);
void IxelPaintRoundRectFGray(const RectF* rect, float radius, float grey);
void IxelPaintRoundRectColor(const Rect* rect, const RGBColor* color, float radius);
void IxelPaintRoundRectHex(const Rect* rect, uint32_t rgb, float radius);
void IxelPaintRoundRectFHex(const RectF* rect, uint32_t rgb, float radius);
void IxelPaintRoundRectRGB(const Rect* rect, float radius, float red, float green, float blue);
void IxelPaintRoundRectGradient2(int direction, const Rect* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelFrameRoundRectFGray(const RectF* rect, float width, float radius, float grey);
void IxelFrameRoundRectFRGB(const RectF* rect, float width, float radius, float red, float green, float blue);
void IxelPaintRoundRectGradient2Gray(int direction, const Rect* rect, float radius, float grey1, float grey2);
void IxelPaintRoundRectFGradient2Gray(int direction, const RectF* rect, float radius, float grey1, float grey2);
void IxelPaintRoundRectFGradient2(int direction, const RectF* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelFrameRoundRectColor(const Rect* rect, const RGBColor* color, float width, float radius);
void IxelFrameRoundRectHex(const Rect* rect, uint32_t rgb, float width, float radius);
void IxelFrameRoundRectFHex(const RectF* rect, uint32_t rgb, float width, float radius);
void IxelFrameRoundRectRGB(const Rect* rect, float width, float radius, float red, float green, float blue);
void IxelFrameRoundRectGray(const Rect* rect, float width, float radius, float grey);
void IxelPaintRoundRectGradient2B(int direction, const Rect* rect, float radius, float red1, float green1, float blue1, float red2, float green2, float blue2);
void IxelPaintRoundRectGradientGray(int direction, const Rect* rect, float radius, float grey1, float grey2, float grey3, float grey4);
