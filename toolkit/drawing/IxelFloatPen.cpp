/*
 * Keeps the float pen of the current port and passes curve polygons on to the curve renderer. The
 * setters write straight into the port record, and the calls that move or size the pen also
 * refresh the rounded integer fields, so both views of the pen change together. Colour setters
 * meet in StoreColor, and the polygon calls meet in IxelDrawCurvePolygonVerb. The scratch path is
 * one buffer shared by all ports: a builder asks for room with EnsureCurvePoints, fills it, and
 * readers fetch pointer and count before the next builder runs.
 */
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPixPat.h"

#include <cmath>
#include <cstring>

#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/windows/IxelPortAccessors.h"

namespace {
// Stays across resets: a scratch buffer.
CurvePointF* gScratch = nullptr;
int32_t gScratchCapacity = 0;
int32_t gScratchCount = 0;

// Clamps to -32767..32767, leaving out -32768, so 40000 becomes 32767 instead of wrapping to a
// negative coordinate.
int16_t ToCoord(int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

void StoreColor(bool fore, uint16_t red, uint16_t green, uint16_t blue, uint8_t opacity) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  RGBColor c{red, green, blue};
  if (fore) {
    p->foreColor = c;
    p->foreAlpha = opacity;
  } else {
    p->backColor = c;
    p->backAlpha = opacity;
  }
}
}  // namespace

void IxelMoveToF(float h, float v) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  p->penLocF[0] = h;
  p->penLocF[1] = v;
  int16_t ih = ToCoord(RoundFloatToInt(h)), iv = ToCoord(RoundFloatToInt(v));
  p->pnLoc = Point{iv, ih};
  if (p->classicDrawing && IxelIsPortPictureBeingDefined(p)) MoveTo(ih, iv);
}

void IxelMoveF(float dh, float dv) {
  PortRecord* p = CurrentPort();
  if (p) IxelMoveToF(p->penLocF[0] + dh, p->penLocF[1] + dv);
}

void IxelPenSizeF(float width, float height) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  // Written as "greater than 0, else 0" because a NaN fails each comparison and so ends as 0.
  p->penSizeF[0] = width > 0 ? width : 0;  // NaN too
  p->penSizeF[1] = height > 0 ? height : 0;
  auto side = [](float f) {
    int32_t n = RoundFloatToInt(f);
    if (n < 0) n = 0;
    // A thin pen must not vanish in integer drawing: 0.3 rounds to 0 and is raised to 1, 2.5 gives
    // 3, and an exact 0 stays 0.
    if (n == 0 && f > 0) n = 1;
    return ToCoord(n);
  };
  int16_t w = side(p->penSizeF[0]), h = side(p->penSizeF[1]);
  if (p->classicDrawing) PenSize(w, h);
  else p->pnSize = Point{h, w};
}

void LineCap(int32_t cap) {
  if (PortRecord* p = CurrentPort()) p->lineCap = cap;
}

int32_t GetLineCap() {
  PortRecord* p = CurrentPort();
  return p ? p->lineCap : CAP_QD;
}

void IxelPenNormalF(Boolean penStyleLines) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  // While a classic picture is being defined only PenNormal runs; the float size, cap and colours
  // keep their values.
  if (IxelIsPortPictureBeingDefined(p)) {
    PenNormal();
    return;
  }
  p->penSizeF[0] = p->penSizeF[1] = 1.0f;
  p->lineCap = penStyleLines ? CAP_QD : CAP_BUTT;
  p->foreColor = RGBColor{0, 0, 0};
  p->foreAlpha = 255;
  p->backColor = RGBColor{65535, 65535, 65535};
  p->backAlpha = 255;
  PenPixPat(nullptr);
  BackPixPat(nullptr);
}

void IxelSetForeColorAlpha(uint16_t red, uint16_t green, uint16_t blue, uint8_t opacity) {
  StoreColor(true, red, green, blue, opacity);
}

void IxelSetForeColorAlphaF(uint16_t red, uint16_t green, uint16_t blue, uint8_t opacity) {
  StoreColor(true, red, green, blue, opacity);
}

void IxelSetForeRGBAlpha(const RGBColor* color, uint8_t opacity) {
  if (color) StoreColor(true, color->red, color->green, color->blue, opacity);
}

void IxelSetBackColorAlpha(uint16_t red, uint16_t green, uint16_t blue, uint8_t opacity) {
  StoreColor(false, red, green, blue, opacity);
}

void IxelSetBackRGBAlpha(const RGBColor* color, uint8_t opacity) {
  if (color) StoreColor(false, color->red, color->green, color->blue, opacity);
}

CurvePointF* EnsureCurvePoints(int32_t count) {
  if (count < 0) count = 0;
  // Grows only, and frees the old block before taking the new one, so pointers from earlier calls
  // are dead after growth. After room for 100 points, a request for 10 returns the same block with
  // the count set to 10.
  if (gScratchCapacity < count) {
    IxelDisposePtr(reinterpret_cast<Ptr>(gScratch));
    gScratchCapacity = 0;
    // 24 is the size of CurvePointF; the bound keeps count * 24 within 32 bits.
    gScratch = count <= INT32_MAX / 24
                   ? reinterpret_cast<CurvePointF*>(IxelNewPtr(count * 24, FourCC("bzsh")))
                   : nullptr;
    if (!gScratch) {
      gScratchCount = 0;
      return nullptr;
    }
    gScratchCapacity = count;
  }
  gScratchCount = count;
  return gScratch;
}

CurvePointF* GetCurvePoints() { return gScratch; }

int32_t GetCurvePointCount() { return gScratchCount; }

void IxelDrawCurvePolygonVerb(int16_t verb, const CurvePointF* points, int32_t count) {
  DrawCurvePolygon(points, count, verb, kCapSquare, JOIN_ROUND, 0.0f, 1.0f);
}

void IxelFrameCurvePolygon(const CurvePointF* points, int32_t count) {
  IxelDrawCurvePolygonVerb(FRAME, points, count);
}

void IxelPaintCurvePolygon(const CurvePointF* points, int32_t count) {
  IxelDrawCurvePolygonVerb(PAINT, points, count);
}

void IxelEraseCurvePolygon(const CurvePointF* points, int32_t count) {
  IxelDrawCurvePolygonVerb(ERASE, points, count);
}

void IxelInvertCurvePolygon(const CurvePointF* points, int32_t count) {
  IxelDrawCurvePolygonVerb(INVERT, points, count);
}

void IxelFillCurvePolygon(const CurvePointF* points, int32_t count, const uint8_t pattern[8]) {
  PortRecord* p = CurrentPort();
  // A null pattern draws with the fill pattern the port already has. A given one stays in the port
  // after the call.
  if (p && pattern) std::memcpy(p->fillPat, pattern, 8);
  IxelDrawCurvePolygonVerb(FILL, points, count);
}
