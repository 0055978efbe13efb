// Blurs, opacity fades and shadows of 32-bit offscreen ports. Radii and offsets are
// logical units (multiplied by the port's scale); a box blur of radius D pixels averages
// the 2D samples from D before to D - 1 after each one. All but MakeDropShadow work in
// place; the alpha operations leave a port without alpha channel alone.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// One pass of the alpha box blur along rows or columns. Samples outside the port count
// as 255 with outsideOpaque, else 0. With multiply each result is scaled by the pixel's
// own alpha, so opacity only erodes inwards.
void BlurAlphaHorizontal(PortRecord* port, int16_t radius, uint8_t outsideOpaque, uint8_t multiply);
void BlurAlphaVertical(PortRecord* port, int16_t radius, uint8_t outsideOpaque, uint8_t multiply);
// Both passes when radius is above 0, without and with multiply.
void BlurAlphaChannel(PortRecord* port, int16_t radius, uint8_t outsideOpaque);
void InnerBlurAlphaChannel(PortRecord* port, int16_t radius, uint8_t outsideOpaque);
// Box blur of the colours (rows, then columns; edges repeat); alpha untouched.
void BlurOffscreen(PortRecord* port, int16_t radius);
// Alpha times the percentage; returns the factor used (percent x 2.56, or x 2.55 for a
// port without channel, which is given a uniform one).
double ScaleAlphaChannel(PortRecord* port, float percent);
// Alpha times the percentage interpolated between the four corners.
void ProgressiveFadeAlpha(PortRecord* port, float topLeft, float topRight, float bottomLeft, float bottomRight);
// Paints the shadow colour into the port where its own alpha, moved by (dx, dy) and
// blurred by radius, leaves it uncovered; alpha unchanged.
void MakeInnerShadow(PortRecord* port, int16_t dx, int16_t dy, int16_t red, int16_t green, int16_t blue,
                     int16_t radius, int16_t percent);
// A new port holding the port over its shadow moved by (dx, dy) and blurred by radius;
// the port's place in it goes to outH, outV (each may be null). Null when memory is short.
PortRecord* MakeDropShadow(PortRecord* port, int16_t dx, int16_t dy, uint8_t red, uint8_t green, uint8_t blue,
                           int16_t radius, int16_t percent, int16_t* outH = nullptr, int16_t* outV = nullptr);
