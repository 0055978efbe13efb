// 32-bit pixels and the alpha channel: switching a port's channel on and off, single
// pixels, fills at an opacity, alpha derived from colours and back, combining the
// channels of two ports, centred copies and measures of a port.
//
// Pixels are 4 bytes blue, green, red, alpha; colours are straight (not premultiplied).
// A port's alphaPlane is null (no channel: every pixel opaque) or kAlphaInPixels.
// Whole-port operations cover bounds.bottom x s rows of bounds.right x s pixels from
// the first pixel of the store (s = GetWindowScale); rectangles are in units from the
// first pixel, scaled by s and cut at the port's edges. Ports that are not 32-bit are
// left alone. Opacities in percent become percent x 255 / 100, truncated.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPixelMath.h"

struct PortRecord;

// The opacity byte of a percentage (0..100).
inline uint8_t PercentToAlpha(int32_t percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  return static_cast<uint8_t>(percent * 255 / 100);
}

// ---- The channel and new ports ----------------------------------------------------

Boolean HasAlphaChannel(const PortRecord* port);
// Gives the port an opaque channel; one that has a channel is left unchanged.
void EnableAlphaChannel(PortRecord* port);
// Drops the channel (pixel bytes unchanged); null is ignored.
void DisableAlphaChannel(PortRecord* port);
// Enables the channel when absent, then every alpha byte = the percent (low 8 bits).
void FillAlphaChannel(PortRecord* port, int16_t percent);
// A 32-bit port of rect.right x rect.bottom at scale 1 with a channel whose bytes are
// not written; null when memory is short.
PortRecord* NewAlphaOffscreen(const Rect* rect);
// A 32-bit port of the rect's size at the port's scale, opaque channel when port has one.
PortRecord* NewOffscreenLikePort(const Rect* rect, const PortRecord* port);

// ---- Pixel access -------------------------------------------------------------------

// Each out-argument may be null; without a channel the alpha pointer is null.
void GetPortPixelsAndAlpha(const PortRecord* port, Rect* outBounds, Ptr* outBase,
                           int32_t* outRowBytes, int16_t* outPixelStep, Ptr* outAlpha,
                           int32_t* outAlphaRowBytes, int16_t* outAlphaStep,
                           Rect* outScaledBounds);
// Device pixel (h, v); 0, 0, 0, 0 outside the port (alpha 255 without a channel).
void GetPortPixel(const PortRecord* port, int16_t h, int16_t v, uint8_t* outRed,
                  uint8_t* outGreen, uint8_t* outBlue, uint8_t* outAlpha);
// Writes the colour, and the alpha when it is 0 or more and the port has a channel.
void SetPortPixel(PortRecord* port, int16_t h, int16_t v, int red, int green, int blue,
                  int16_t alpha);
// The port's pixels, rows without gaps, 4 bytes blue, green, red, alpha (255 without a
// channel); the buffer holds width x height x 4 bytes of device pixels.
void ReadPortBGRA(const PortRecord* port, uint8_t* buffer);
void WritePortBGRA(PortRecord* port, const uint8_t* data);
// "%x" as 0xRRGGBB, each byte in the high half of its component; black without a number.
void HexToRGBColor(const char* text, RGBColor* outColor);

// ---- Fills --------------------------------------------------------------------------

// Mode 0 blends the colour at the opacity, 1 also accumulates alpha, 2 stores colour and
// opacity, 3 multiplies the colours by the pixel's alpha; others act as 0.
void AlphaFillRect(PortRecord* port, const Rect* rect, int red, int green, int blue,
                   int16_t percent, int16_t mode);
// Every pixel of the rectangle becomes the colour at the opacity (channel enabled).
void FillRectColorAlpha(PortRecord* port, const Rect* rect, int red, int green, int blue,
                        int16_t percent);
// Opaque channel, then pixels of the colour "%x" (RRGGBB) text fully transparent.
void SetTransparentColor(PortRecord* port, const char* text);
// Source laid on the destination centre to centre; uncovered pixels take the fill.
void CopyOffscreenCentered(const PortRecord* source, PortRecord* destination, int fillRed,
                           int fillBlue, int fillGreen, int fillAlpha);

// ---- Whole-port alpha ---------------------------------------------------------------

void AlphaFromLuminance(PortRecord* port);
void AlphaToLuminance(PortRecord* port);
void InvertAlphaChannel(PortRecord* port);
// Mode 0 copy, 1 union, 2 difference, 3 product of the centred channels into target.
void CombineAlphaChannels(PortRecord* source, PortRecord* target, int16_t mode);

// ---- Measures -----------------------------------------------------------------------

Boolean IsAlphaOpaque(const PortRecord* port);
// True when every colour byte x alpha is below 256.
Boolean IsBlackMaskImage(const PortRecord* port);
// Alpha-weighted mean colour and mean alpha; all 0 for no pixels or no opacity.
void GetPortAverageRGB(const PortRecord* port, uint8_t* outRed, uint8_t* outGreen,
                       uint8_t* outBlue, uint8_t* outAlpha);
// 0..100, 100 for identical colours over the common area (100 when it is empty).
float ComparePorts(const PortRecord* a, const PortRecord* b);
