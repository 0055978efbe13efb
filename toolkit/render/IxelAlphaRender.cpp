/*
 * Finds the opacity of anything a drawing routine paints by running it on two backdrops and
 * comparing the two pictures. The more a pixel differs between them, the more of the backdrop
 * shows through. The picture on black is then turned in place into straight colour and alpha and
 * becomes the result, or the source of a resampled one. The picture on white serves the comparison
 * only.
 */
#include "toolkit/render/IxelAlphaRender.h"

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenResize.h"

PortRecord* RenderToAlphaOffscreen(const Rect* rect, int16_t scale, uint8_t drawAtScale, AlphaDrawProc proc,
                                   void* userData) {
  if (!rect || !proc) return nullptr;
  int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return nullptr;
  if (scale < 1) scale = 1;
  int16_t working = drawAtScale ? scale : 1;
  PortRecord* black = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, working);
  PortRecord* white = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, working);
  if (!black || !white) {
    DisposePort(black);
    DisposePort(white);
    return nullptr;
  }
  // The whole port is filled, also for a rect away from the origin: unfilled pixels
  // would read as opaque black.
  Rect all{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  FillRectColorAlpha(black, &all, 0, 0, 0, 100);
  FillRectColorAlpha(white, &all, 255, 255, 255, 100);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(black);
  proc(black, drawAtScale, userData);
  SetPort(white);
  proc(white, drawAtScale, userData);
  SetPort(saved);
  int32_t rows = black->deviceHeight < white->deviceHeight ? black->deviceHeight : white->deviceHeight;
  int32_t columns = black->deviceWidth < white->deviceWidth ? black->deviceWidth : white->deviceWidth;
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* kb = reinterpret_cast<uint8_t*>(black->drawBase) + static_cast<int64_t>(y) * black->rowBytes;
    const uint8_t* kw = reinterpret_cast<const uint8_t*>(white->drawBase) + static_cast<int64_t>(y) * white->rowBytes;
    for (int32_t x = 0; x < columns; ++x, kb += 4, kw += 4) {
      // Blue 200 at alpha 128 gives 100 on black and 227 on white, so level is 100 - 227 + 255 =
      // 128. Dividing the black picture's byte by it restores the colour: 100 * 255 / 128 = 199.
      // Level 0 skips that division.
      int32_t level = kb[0] - kw[0] + 255;  // only the blue byte decides the opacity
      if (level != 0)
        for (int i = 0; i < 3; ++i) {
          int32_t c = kb[i] * 255 / level;
          kb[i] = static_cast<uint8_t>(c > 255 ? 255 : c);
        }
      kb[3] = static_cast<uint8_t>(level);
    }
  }
  DisposePort(white);
  // The caller owns whichever port is returned.
  if (working == scale) return black;
  PortRecord* result = RescaleOffscreen(black, scale);
  DisposePort(black);
  return result;
}
