// The pen and background pattern of the current port, the records that save and
// restore them, the port origin and the clip rectangle.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct PortRecord;

enum : int16_t {
  kModePatCopy = 8,
  kModePatOr = 9,
  kModePatXor = 10,
  kModePatBic = 11,
  kModeBlend = 32,
  kModeHighlight = 138,
};

struct PenState {
  Point pnLoc;
  Point pnSize;
  int16_t pnMode;
  uint8_t pnPat[8];
  float penLocF[2];
  float penSizeF[2];
  int32_t lineCap;
  RGBColor foreColor;
  int16_t foreAlpha;
  RGBColor backColor;
  int16_t backAlpha;
};

struct DrawingState {
  PenState pen;
  int32_t fgColor;
  int32_t bkColor;
  int32_t foreIndex;
  int32_t backIndex;
  RGBColor foreColor;
  RGBColor backColor;
  Handle penPixPat;   // copies owned by the record until RestoreDrawingState
  Handle backPixPat;
  bool patternsKept;  // the port's own patterns were left in place
};

// Pen 1 x 1, mode 8, black pattern, no pixel pattern, opacity 255, text angle 0.
void PenNormal();
// Returns the port (null without one).
PortRecord* PenSize(int16_t width, int16_t height);
// 1, or 0 without a port.
int16_t PenMode(int16_t mode);
int16_t PenPat(const uint8_t pattern[8]);
void BackPat(const uint8_t pattern[8]);
void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
// The pen location, also returned packed (h high, v low).
int32_t GetPen(Point* pt);
void GetPenF(float out[2]);
void GetPortPenSize(const PortRecord* port, Point* out);
void HidePen();
void ShowPen();
// Zero-filled without a port.
void GetPenState(PenState* out);
void SetPenState(const PenState* state);
// Every SaveDrawingState is paired with one RestoreDrawingState.
void SaveDrawingState(DrawingState* out);
// The same, with the port's pixel patterns left in place for work that changes neither of them
// (no copies): RestoreDrawingState then leaves them alone.
void SaveDrawingStateKeepPatterns(DrawingState* out);
void RestoreDrawingState(DrawingState* state);
// Moves the port's coordinates so that portRect's top-left becomes (h, v), or as near as
// the port's rectangles stay whole within 16 bits.
void SetOrigin(int16_t h, int16_t v);
// The clip region becomes the rectangle.
void ClipRect(const Rect* r);
// The clip region becomes a copy of rgn.
void SetClip(RgnHandle rgn);
// Copies the clip region into rgn.
void GetClip(RgnHandle rgn);
