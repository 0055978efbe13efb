/*
 * Adjusts colours in place, one pixel at a time, with no pixel depending on its neighbours. Each
 * adjustment opens the port's pixels, gives up quietly when that fails, and hands ForEachPixel a
 * small function that captures its constants by value. Results are cut to 0..255 before they are
 * stored. The curve given as points is only a front end: it builds a table and passes it to the
 * table version.
 */
#include "toolkit/render/IxelColorAdjust.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>

#include "toolkit/render/RenderInternal.h"

namespace {

bool Open(const PortRecord* port, PortPixels* p) { return OpenPortPixels(port, p, false); }

// Drops the fraction; a caller that wants rounding adds 0.5 first.
uint8_t ClampFloat(float v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v); }
uint8_t ClampInt(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Hue 0..1536 (256 per sixth) and saturation m (1..256) to blue, green, red of lightness sum / 2.
void HueToBytes(int32_t H, int32_t m, int32_t sum, uint8_t* px) {
  // K is the spread between the largest and smallest byte, widest at middle lightness. With sum
  // 255 and m 256, K is 255, lo 0 and hi 255. At H 128, u is -128 and mid is 128 * 255 >> 8 = 127,
  // which gives blue 255, green 127, red 0.
  int32_t K = ((255 - std::abs(sum - 255)) * m) >> 8;
  int32_t lo = (sum - K) / 2, hi = K + lo;
  int32_t u = (H & 511) - 256;
  int32_t mid = lo + (((256 - std::abs(u)) * K) >> 8);
  int32_t b, g, r;
  switch (H >> 8) {
    case 0: b = hi, g = mid, r = lo; break;
    case 1: b = mid, g = hi, r = lo; break;
    case 2: b = lo, g = hi, r = mid; break;
    case 3: b = lo, g = mid, r = hi; break;
    case 4: b = mid, g = lo, r = hi; break;
    // Also takes H 1536, where mid equals lo, so the result is the same pure blue as for H 0.
    default: b = hi, g = lo, r = mid; break;
  }
  px[0] = ClampInt(b);
  px[1] = ClampInt(g);
  px[2] = ClampInt(r);
}

}  // namespace

void AdjustBrightnessContrastSaturation(PortRecord* port, float brightness, float contrast, float saturation) {
  PortPixels p;
  if (!Open(port, &p)) return;
  // Contrast pivots on 128 after brightness is added: 100 with brightness 20 and contrast 50
  // becomes (120 - 128) * 1.5 + 128 = 116.
  float kc = (contrast + 100) * 0.01f, qc = (saturation + 100) * 0.01f;
  ForEachPixel(p, [=](uint8_t* px) {
    float v[3];
    for (int i = 0; i < 3; ++i) v[i] = (px[i] + brightness - 128) * kc + 128;
    float L = (std::max({v[0], v[1], v[2]}) + std::min({v[0], v[1], v[2]})) / 2;
    for (float& x : v) x = (x - L) * qc + L;
    float ends = std::max({v[0], v[1], v[2]}) + std::min({v[0], v[1], v[2]});
    // Keeps the division below from meeting a zero sum; such pixels turn black.
    if (L == 0 || ends == 0) {
      px[0] = px[1] = px[2] = 0;
      return;
    }
    float k = L * 2 / ends;
    for (int i = 0; i < 3; ++i) px[i] = ClampFloat(v[i] * k + 0.5f);
  });
}

void AdjustHueSaturationLightness(PortRecord* port, int16_t hue, int16_t saturation, int16_t lightness) {
  PortPixels p;
  if (!Open(port, &p)) return;
  // Brings any angle into -180..179 before scaling: 270 becomes -90, which is -384 of the 1536
  // steps.
  int32_t turned = (hue + 180) % 360;
  if (turned < 0) turned += 360;
  const int32_t hs = (turned - 180) * 1536 / 360, sa = saturation, li = lightness;
  ForEachPixel(p, [=](uint8_t* px) {
    int32_t c0 = px[0], c1 = px[1], c2 = px[2];
    int32_t mx = std::max({c0, c1, c2}), mn = std::min({c0, c1, c2});
    int32_t sum = mx + mn, d = mx - mn, S = 0, H = hs;
    if (d != 0) {
      // Neither divisor can be 0, because d is not 0 here. Blue 200, green 100, red 50 give sum
      // 250, d 150 and S 153.
      S = sum < 256 ? d * 256 / sum : d * 256 / (510 - sum);
      // The largest byte picks the centre (blue 0, green 512, red 1024) and the other two move the
      // hue up to 256 either way.
      if (c0 == mx) H = hs + (c1 - c2) * 256 / d;
      else if (c1 == mx) H = hs + 512 + (c2 - c0) * 256 / d;
      else H = hs + 1024 + (c0 - c1) * 256 / d;
    }
    while (H < 0) H += 1536;
    while (H > 1536) H -= 1536;
    // At 100 the divisor would be 0, hence the fixed 255. S 128 becomes 64 at -50 and 256 at 50;
    // larger results are capped at 256 in the call below.
    int32_t m = sa < 0 ? (sa + 100) * S / 100 : sa == 100 ? 255 : S * 100 / (100 - sa);
    if (m < 0 || S == 0 || m == 0) {
      px[0] = px[1] = px[2] = static_cast<uint8_t>(sum >> 1);
    } else {
      HueToBytes(H, std::min(m, 256), sum, px);
    }
    // Lightness comes last and also acts on greys. A byte of 100 becomes 50 at -50 and 100 + 155 *
    // 50 / 100 = 177 at 50.
    for (int i = 0; i < 3 && li != 0; ++i)
      px[i] = ClampInt(li < 0 ? px[i] * (li + 100) / 100 : px[i] + (255 - px[i]) * li / 100);
  });
}

void ApplyCurve(PortRecord* port, int16_t channel, int16_t* table) {
  if (!table) return;
  if (table[0] < 0) table[0] = 0;
  if (table[kCurveTableSize - 1] < 0) table[kCurveTableSize - 1] = 255;
  // Both ends are defined by now, so each gap has a neighbour on either side. With 0 at entry 0
  // and 40 at entry 4, entry 1 becomes 10. The caller's table is changed even if the port then
  // fails to open.
  for (int32_t prev = 0, i = 1; i < kCurveTableSize; ++i) {
    if (table[i] < 0) continue;
    for (int32_t j = prev + 1; j < i; ++j)
      table[j] = static_cast<int16_t>(table[prev] + (table[i] - table[prev]) * (j - prev) / (i - prev));
    prev = i;
  }
  PortPixels p;
  if (!Open(port, &p)) return;
  if (channel >= kCurveBlue && channel <= kCurveRed) {
    const int n = channel - 1;
    ForEachPixel(p, [=](uint8_t* px) { px[n] = ClampInt(table[px[n]]); });
  } else if (channel == kCurveAlpha) {
    if (p.alpha) ForEachPixel(p, [=](uint8_t* px) { px[3] = ClampInt(table[px[3]]); });
  } else if (channel == kCurveBrightness) {
    ForEachPixel(p, [=](uint8_t* px) {
      int32_t m = px[0] + px[1] + px[2];
      if (m == 0) return;
      // The curve is read at the rounded mean and all three bytes are scaled alike, which keeps
      // their proportions until one is cut at 255. For 30, 60, 90 the index is 60; if the table
      // holds 90 there, f is 1.5 and the bytes become 45, 90, 135.
      int32_t idx = static_cast<int32_t>(std::floor(static_cast<float>(m) * 0.33333334f + 0.5f));
      float f = static_cast<float>(table[std::min(idx, kCurveTableSize - 1)]) * 3 / static_cast<float>(m);
      for (int i = 0; i < 3; ++i) px[i] = ClampFloat(px[i] * f);
    });
  }
}

void ApplyCurvePoints(PortRecord* port, int16_t channel, ...) {
  int16_t table[kCurveTableSize];
  std::fill(table, table + kCurveTableSize, static_cast<int16_t>(-1));
  table[0] = 0;
  table[kCurveTableSize - 1] = 255;
  va_list points;
  va_start(points, channel);
  for (;;) {
    // A negative input ends the list without a second value being read, so one closing -1 is
    // enough. Arguments must be ints, because va_arg reads them as such.
    int x = va_arg(points, int);
    if (x < 0) break;
    int y = va_arg(points, int);
    if (y < 0) break;
    // The last point given for an input wins, and inputs above 255 land on the final entry.
    table[std::min(x, 255)] = static_cast<int16_t>(std::min(y, 255));
  }
  va_end(points);
  ApplyCurve(port, channel, table);
}

void HighlightOffscreen(PortRecord* port, float factor) {
  PortPixels p;
  if (!Open(port, &p)) return;
  ForEachPixel(p, [=](uint8_t* px) {
    for (int i = 0; i < 3; ++i) px[i] = ClampFloat(px[i] * factor);
  });
}

void MixChannels(PortRecord* port, float redOffset, float redFromRed, float redFromGreen, float redFromBlue,
                 float greenOffset, float greenFromRed, float greenFromGreen, float greenFromBlue, float blueOffset,
                 float blueFromRed, float blueFromGreen, float blueFromBlue) {
  PortPixels p;
  if (!Open(port, &p)) return;
  ForEachPixel(p, [=](uint8_t* px) {
    // All three inputs are saved first, since each output needs the old values of the others.
    float R = px[2], G = px[1], B = px[0];
    px[2] = ClampFloat(redOffset + redFromRed * R + redFromGreen * G + redFromBlue * B);
    px[1] = ClampFloat(greenOffset + greenFromRed * R + greenFromGreen * G + greenFromBlue * B);
    px[0] = ClampFloat(blueOffset + blueFromRed * R + blueFromGreen * G + blueFromBlue * B);
  });
}

void GlowOffscreen(PortRecord* port, float strength) {
  PortPixels p;
  if (!Open(port, &p)) return;
  const float k = strength * 6.030863e-6f;  // 100 / 255^3 per unit of strength
  ForEachPixel(p, [=](uint8_t* px) {
    // The product of the bytes makes the effect fall off quickly in darker pixels. Grey 128 at
    // strength 0.01 gives o about 0.126 and becomes 144, while a black or white pixel does not
    // change.
    float o = static_cast<float>(px[0] * px[1] * px[2]) * k;
    for (int i = 0; i < 3; ++i) px[i] = ClampFloat((255 - px[i]) * o + px[i]);
  });
}
