// Colour adjustments of 32-bit offscreen ports, in place over every pixel: brightness,
// contrast and saturation; hue, saturation and lightness; tone curves; a uniform gain; a
// channel mixer and a glow towards white. Only the colour bytes change, except for a
// curve on the alpha channel. Nothing is allocated.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

enum : int16_t {
  kCurveBrightness = 0,
  kCurveBlue = 1,
  kCurveGreen = 2,
  kCurveRed = 3,
  kCurveAlpha = 4,
};
constexpr int32_t kCurveTableSize = 256;

// brightness is added to each colour (2.55 per percent); contrast and saturation are
// percentages of change (0 leaves the pixel alone, -100 removes it).
void AdjustBrightnessContrastSaturation(PortRecord* port, float brightness, float contrast, float saturation);
// hue in degrees (positive turns blue towards green); saturation and lightness -100..100.
void AdjustHueSaturationLightness(PortRecord* port, int16_t hue, int16_t saturation, int16_t lightness);
// The table maps input values 0..255; negative entries are undefined and are first filled
// in place by straight lines between their defined neighbours (0 and 255 at the ends).
void ApplyCurve(PortRecord* port, int16_t channel, int16_t* table);
// (input, output) int pairs ending at the first negative value; the ends stay 0 and 255.
void ApplyCurvePoints(PortRecord* port, int16_t channel, ...);
// Each colour times factor, at most 255.
void HighlightOffscreen(PortRecord* port, float factor);
// For red, green and blue out in turn: an offset and the factors of red, green and blue in.
void MixChannels(PortRecord* port, float redOffset, float redFromRed, float redFromGreen, float redFromBlue,
                 float greenOffset, float greenFromRed, float greenFromGreen, float greenFromBlue, float blueOffset,
                 float blueFromRed, float blueFromGreen, float blueFromBlue);
// Pushes bright pixels towards white by strength (1e-4 per percent).
void GlowOffscreen(PortRecord* port, float strength);
