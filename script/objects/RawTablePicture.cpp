// RawTable values drawn into a 32-bit port: three or four values per pixel, or one (and an
// alpha value) through a colour ramp.
#include <algorithm>
#include <cmath>

#include "script/objects/RawTableInternal.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

struct RtpColour {
  int32_t c[3];  // red, green, blue
};

// The stops of the ramp the flags name; their count (2 to 6).
int32_t RtpStops(int32_t flags, RtpColour* stops) {
  static const RtpColour kBase[4] = {{{64, 0, 140}}, {{180, 40, 140}}, {{235, 80, 80}}, {{255, 220, 0}}};
  static const int32_t kPermutations[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  const RtpColour black{{0, 0, 0}}, white{{255, 255, 255}};
  const int32_t f9 = flags & 511;
  // Only 1 to 5 in the low nine bits pick another channel order; anything else, bit 256 included,
  // falls back to the first.
  const int32_t* lhm = kPermutations[f9 >= 1 && f9 <= 5 ? f9 : 0];
  // Without 512 and 1024, bits 1, 2 and 4 switch on red, green and blue: flags 5 runs from black
  // to magenta. Adding 256 puts a half-bright stop before the colour and white after it.
  if ((flags & (512 | 1024)) == 0) {
    const RtpColour p{{flags & 1 ? 255 : 0, flags & 2 ? 255 : 0, flags & 4 ? 255 : 0}};
    stops[0] = black;
    if ((flags & 256) == 0) {
      stops[1] = p;
      return 2;
    }
    stops[1] = RtpColour{{p.c[0] != 0 ? 127 : 0, p.c[1] != 0 ? 127 : 0, p.c[2] != 0 ? 127 : 0}};
    stops[2] = p;
    stops[3] = white;
    return 4;
  }
  // Bit 1024 wins when both are set. With 512 and low bits 1 the order is {1, 2, 0}, so the stops
  // are black, green, cyan, white.
  if ((flags & 1024) == 0) {
    RtpColour primary{{0, 0, 0}};
    primary.c[lhm[0]] = 255;
    RtpColour both = primary;
    both.c[lhm[1]] = 255;
    stops[0] = black;
    stops[1] = primary;
    stops[2] = both;
    stops[3] = white;
    return 4;
  }
  stops[0] = black;
  for (int i = 0; i < 4; ++i) stops[i + 1] = RtpColour{{kBase[i].c[lhm[0]], kBase[i].c[lhm[1]], kBase[i].c[lhm[2]]}};
  stops[5] = white;
  return 6;
}

// Truncates and keeps the low byte instead of clamping, so a result of 256 wraps to 0. With
// direct255 and a range of 0 to 1, 0.5 becomes 127.
uint8_t RtpScaled(float v, float low, float factor) {
  return static_cast<uint8_t>(RawTableToInt(static_cast<double>((v - low) * factor)) & 0xFF);
}

}  // namespace

// The palette needs 768 bytes per segment, at most 5 x 768 = 3840, which is the size
// DrawRawTableIntoPort allocates. Returns the number of entries: 256, 768 or 1280.
int32_t BuildRawTableRamp(int32_t flags, uint8_t* palette) {
  RtpColour stops[6];
  const int32_t segments = RtpStops(flags, stops) - 1;
  // Each segment starts exactly on its stop and ends one step short of the next, so a last stop of
  // 255 reached from 0 ends at 254.
  for (int32_t k = 0; k < segments; ++k)
    for (int32_t i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c)
        palette[(k * 256 + i) * 3 + c] =
            static_cast<uint8_t>(stops[k].c[c] + i * (stops[k + 1].c[c] - stops[k].c[c]) / 256);
  return segments * 256;
}

void DrawRawTableIntoPort(RawTableRecord* table, PortRecord* port, int32_t layout, int32_t flags, float low,
                          float high) {
  // Written this way the test turns down equal bounds, which would divide by zero below, and
  // bounds that are not a number.
  if (table == nullptr || port == nullptr || !(high < low || high > low)) return;
  const bool alpha = (layout & 128) != 0, direct = (layout & 127) == 1;
  if (alpha) EnableAlphaChannel(port);
  Rect bounds{}, scaled{};
  Ptr base = nullptr, alphaBase = nullptr;
  int32_t rowBytes = 0, alphaRowBytes = 0;
  int16_t step = 0, alphaStep = 0;
  GetPortPixelsAndAlpha(port, &bounds, &base, &rowBytes, &step, &alphaBase, &alphaRowBytes, &alphaStep, &scaled);
  if (base == nullptr) return;
  const int32_t rows = scaled.bottom, columns = scaled.right;
  const int32_t per = direct ? (alpha ? 4 : 3) : (alpha ? 2 : 1);
  // Counted in 64 bits so that large ports can't overflow. A table with too few values draws
  // nothing: 100 x 100 pixels with direct colour and alpha need 40000.
  const int64_t needed = static_cast<int64_t>(rows) * columns * per;
  if (rows <= 0 || columns <= 0 || needed > table->count) return;
  uint8_t* palette = direct ? nullptr : reinterpret_cast<uint8_t*>(IxelNewPtr(3840, FourCC("ctcs")));
  if (!direct && palette == nullptr) return;
  const int32_t entries = direct ? 0 : BuildRawTableRamp(flags, palette);
  // A ramp of integer values draws nothing.
  if (!direct && table->contentType != 0) {
    IxelDisposePtr(reinterpret_cast<Ptr>(palette));
    return;
  }
  const float direct255 = 254.99998f / (high - low);
  // A value at high scales to exactly one past the last entry (768 of 768, or 256 for alpha),
  // which the clamps below bring back to 767 or 255.
  const float rampScale = static_cast<float>(entries) / (high - low), alphaScale = 256.0f / (high - low);
  const auto value = [table](int64_t i) {
    return table->contentType == 0 ? static_cast<float*>(table->values)[i]
                                   : static_cast<float>(static_cast<int32_t*>(table->values)[i]);
  };
  int64_t at = 0;
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* pixel = reinterpret_cast<uint8_t*>(base) + static_cast<int64_t>(y) * rowBytes;
    uint8_t* a = alphaBase != nullptr ? reinterpret_cast<uint8_t*>(alphaBase) + static_cast<int64_t>(y) * alphaRowBytes
                                      : nullptr;
    for (int32_t x = 0; x < columns; ++x, pixel += step, a = a != nullptr ? a + alphaStep : nullptr) {
      uint8_t opacity = 255;
      if (direct) {
        pixel[2] = RtpScaled(value(at), low, direct255);
        pixel[1] = RtpScaled(value(at + 1), low, direct255);
        pixel[0] = RtpScaled(value(at + 2), low, direct255);
        if (alpha) opacity = RtpScaled(value(at + 3), low, direct255);
      } else {
        const float v = value(at);
        int32_t entry = 0;
        // Values below low, and those that are not a number, fail this test and keep entry 0. The
        // min holds large values at the end of the ramp.
        if (v >= low) entry = RawTableToInt(static_cast<double>((std::min(v, high) - low) * rampScale));
        entry = std::clamp(entry, 0, entries - 1);
        pixel[2] = palette[entry * 3];
        pixel[1] = palette[entry * 3 + 1];
        pixel[0] = palette[entry * 3 + 2];
        if (alpha) {
          const float w = value(at + 1);
          opacity = w >= low ? static_cast<uint8_t>(std::clamp(
                                   RawTableToInt(static_cast<double>((std::min(w, high) - low) * alphaScale)), 0, 255))
                             : 0;
        }
      }
      // If the port has an alpha plane, layouts without an alpha value fill it with 255.
      if (a != nullptr) *a = opacity;
      // The table is packed row after row with no padding, so this index runs on independently of
      // rowBytes and step.
      at += per;
    }
  }
  if (palette != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(palette));
}
