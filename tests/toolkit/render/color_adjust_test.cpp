/*
 * Runs colour adjustments on a port filled with one colour and compares the resulting pixel word
 * with a value worked out beforehand. Each table row holds its call as a lambda, so a single loop
 * serves functions with quite different arguments. A second test looks at the curve table itself,
 * which the adjustment completes in the caller's memory.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestSupport.h"
#include "toolkit/render/IxelColorAdjust.h"

namespace {
using rendertest::Offscreen;

// Words are 0xAARRGGBB (memory order blue, green, red, alpha).
TEST(ColorAdjust, WorkedValues) {
  // Saturation -100 greys 200, 100, 50 at (200 + 50) / 2 = 125, or 0x7D. Contrast +100 doubles the
  // distance from 128: 0x90 is 16 above and ends 32 above, at 0xA0. The mixer takes four numbers
  // for each output colour, an offset and then the weights of red, green and blue.
  struct Case {
    const char* name;
    uint32_t before, after;
    // Called once on a freshly filled port, so no row depends on the one before it.
    std::function<void(PortRecord*)> apply;
  } cases[] = {
      {"BCS 0,0,0 unchanged", 0x80C86432, 0x80C86432,
       [](PortRecord* p) { AdjustBrightnessContrastSaturation(p, 0, 0, 0); }},
      {"BCS saturation -100 greys at (max+min)/2", 0x80C86432, 0x807D7D7D,
       [](PortRecord* p) { AdjustBrightnessContrastSaturation(p, 0, 0, -100); }},
      {"BCS brightness +20", 0xFF102030, 0xFF243444,
       [](PortRecord* p) { AdjustBrightnessContrastSaturation(p, 20, 0, 0); }},
      {"BCS contrast +100 doubles around 128", 0xFF907060, 0xFFA06040,
       [](PortRecord* p) { AdjustBrightnessContrastSaturation(p, 0, 100, 0); }},
      {"BCS black stays black", 0xFF000000, 0xFF000000,
       [](PortRecord* p) { AdjustBrightnessContrastSaturation(p, 0, 0, 50); }},
      {"HSL 120 turns blue into green", 0xFF0000FF, 0xFF00FF00,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 120, 0, 0); }},
      {"HSL 120 turns green into red", 0xFF00FF00, 0xFFFF0000,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 120, 0, 0); }},
      {"HSL 360 keeps the hue (integer steps)", 0xFFC86432, 0xFFC76332,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 360, 0, 0); }},
      {"HSL 0 gives the same steps", 0xFFC86432, 0xFFC76332,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 0, 0, 0); }},
      {"HSL -360 keeps the hue (integer steps)", 0xFFC86432, 0xFFC76332,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, -360, 0, 0); }},
      {"HSL saturation -100 greys", 0xFFC86432, 0xFF7D7D7D,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 0, -100, 0); }},
      {"HSL saturation 100 saturates", 0xFF906060, 0xFFEF0000,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 0, 100, 0); }},
      {"HSL lightness -50 halves", 0xFF808080, 0xFF404040,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 0, 0, -50); }},
      {"HSL lightness 50 halves the way to white", 0xFF000000, 0xFF7F7F7F,
       [](PortRecord* p) { AdjustHueSaturationLightness(p, 0, 0, 50); }},
      {"curve of -1 only is the identity", 0x80C86432, 0x80C86432,
       [](PortRecord* p) {
         int16_t t[kCurveTableSize];
         // An entry of -1 means that no output is set for that input. With no entries set, the
         // gaps are filled along the straight line from 0 to 255.
         std::fill(t, t + kCurveTableSize, -1);
         ApplyCurve(p, kCurveRed, t);
       }},
      {"inverting curve on the blue byte", 0x80C86432, 0x80C864CD,
       [](PortRecord* p) { ApplyCurvePoints(p, kCurveBlue, 0, 255, 255, 0, -1); }},
      {"alpha curve", 0x80C86432, 0x40C86432, [](PortRecord* p) { ApplyCurvePoints(p, kCurveAlpha, 128, 64, -1); }},
      {"threshold: mean 200 or below goes black", 0xFFC8C8C8, 0xFF000000,
       [](PortRecord* p) { ApplyCurvePoints(p, kCurveBrightness, 200, 0, 210, 255, -1); }},
      {"threshold: grey at 220 goes white", 0xFFDCDCDC, 0xFFFFFFFF,
       [](PortRecord* p) { ApplyCurvePoints(p, kCurveBrightness, 200, 0, 210, 255, -1); }},
      {"highlight 1.5, capped", 0xFF20C864, 0xFF30FF96, [](PortRecord* p) { HighlightOffscreen(p, 1.5f); }},
      {"mixer identity", 0x80C86432, 0x80C86432,
       [](PortRecord* p) { MixChannels(p, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }},
      {"mixer offset 300 saturates red", 0x80106432, 0x80FF6432,
       [](PortRecord* p) { MixChannels(p, 300, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }},
      {"mixer swaps red and blue", 0x80C86432, 0x803264C8,
       [](PortRecord* p) { MixChannels(p, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0); }},
      {"glow leaves a zero byte alone", 0xFFFF00FF, 0xFFFF00FF, [](PortRecord* p) { GlowOffscreen(p, 0.01f); }},
      {"glow pushes bright grey towards white", 0xFFC8C8C8, 0xFFD5D5D5,
       [](PortRecord* p) { GlowOffscreen(p, 0.005f); }},
  };
  for (const auto& c : cases) {
    // The channel is switched on so that the alpha byte can be checked together with the colours.
    Offscreen o(2, 2, 1, true);
    o.Fill(c.before);
    c.apply(o.port);
    // This is the last pixel of the port, so an adjustment that stops early shows up here.
    EXPECT_EQ(o.At(1, 1), c.after) << c.name << ": " << std::hex << o.At(1, 1);
  }
}

// ApplyCurve writes the interpolated values back into the table it is given, so a caller who needs
// the sparse points must keep a copy.
TEST(ColorAdjust, CurveTableIsCompletedInPlace) {
  int16_t t[kCurveTableSize];
  std::fill(t, t + kCurveTableSize, -1);
  // The only point set: input 100 gives output 200.
  t[100] = 200;
  Offscreen o(1, 1);
  ApplyCurve(o.port, kCurveGreen, t);
  // Ends without a point get 0 at the bottom and 255 at the top.
  EXPECT_EQ(t[0], 0);
  // Halfway between 0 and 100, so half of 200.
  EXPECT_EQ(t[50], 100);
  EXPECT_EQ(t[255], 255);
  // Input 178 is 78 of the 155 steps from 100 to 255, and the output climbs 55 over them: 4290 /
  // 155 = 27 in whole numbers, so 227.
  EXPECT_EQ(t[178], 200 + 55 * 78 / 155);
}

}  // namespace
