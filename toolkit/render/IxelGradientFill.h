// Gradient fills: a closed path painted with a gradient of up to four colours through
// an offscreen, pixel gradients of a rectangle of a 32-bit port, and the flat colour
// that stands for a two-colour pattern.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

struct PortRecord;

struct FillStyleStop {
  uint16_t red, green, blue;
  uint16_t opacity;  // 0..255
};

// The style of a styled fill: line width of the frames (0 for painting), axis (0 top to
// bottom, else left to right), stop count (1 plain colour, else 2 to 4 stops).
struct FillStyle {
  float lineWidth;
  uint8_t direction;
  uint16_t stopCount;
  FillStyleStop stops[4];
};

// Paints the path ('Aaa2' handle of CurvePointF) with the style's gradient at opacity
// 0..255 into the current port, in bounds' pixels. The points are left moved to the
// offscreen's origin; the caller disposes of the path.
void PaintPathGradient(Handle path, const RectF* bounds, FillStyle* style, uint8_t opacity);

// Bilinear gradient of four corner colours (bytes) over rect of a 32-bit port, blended at
// the opacity percent; with updateAlpha the alpha bytes take the coverage too.
void FourCornerGradientRect(PortRecord* port, const Rect* rect, int topLeftRed, int topLeftGreen, int topLeftBlue,
                            int topRightRed, int topRightGreen, int topRightBlue, int bottomLeftRed,
                            int bottomLeftGreen, int bottomLeftBlue, int bottomRightRed, int bottomRightGreen,
                            int bottomRightBlue, int percent, bool updateAlpha);
// A band of width pixels from colour A to colour B across rect, turned by angle degrees
// (0: A at the top, 90: A at the left); a band of width 0 or less is a hard edge.
void AngledGradientRect(PortRecord* port, int width, const Rect* rect, int redA, int greenA, int blueA, float angle,
                        int redB, int greenB, int blueB, int percent, bool updateAlpha);

// The flat colour with the average of the pattern drawn in fore on back; null is fore.
void PatternBlendColour(const uint8_t* pattern, const RGBColor* fore, const RGBColor* back, RGBColor* out);
// The port's foreground with a pen pixel pattern, else its pen pattern's flat colour.
void PortPenColour(const PortRecord* port, RGBColor* out);
