/*
 * Keeps the pen, background pattern, origin and clip of the current port, and writes many of the
 * changes into a picture being recorded. Whole-number and float copies of the pen location and
 * size are set together. Saved states are copied field by field, and pixel patterns are either
 * cloned into the record or left on the port. Code that changes the clip or visible region calls
 * InvalidateDrawClip afterwards. Without a current port the setters change nothing.
 */
#include "toolkit/drawing/IxelPen.h"

#include <algorithm>
#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"

namespace {
const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// PutPen mirrors this list. A field added to PenState must go into both, or a restore would lose
// it.
void CopyPen(PenState* out, const PortRecord* p) {
  out->pnLoc = p->pnLoc;
  out->pnSize = p->pnSize;
  out->pnMode = p->pnMode;
  std::memcpy(out->pnPat, p->pnPat, 8);
  out->penLocF[0] = p->penLocF[0];
  out->penLocF[1] = p->penLocF[1];
  out->penSizeF[0] = p->penSizeF[0];
  out->penSizeF[1] = p->penSizeF[1];
  out->lineCap = p->lineCap;
  out->foreColor = p->foreColor;
  out->foreAlpha = p->foreAlpha;
  out->backColor = p->backColor;
  out->backAlpha = p->backAlpha;
}

// Writes the fields directly and records nothing, so restoring a pen adds no opcodes of its own to
// a picture.
void PutPen(PortRecord* p, const PenState* s) {
  p->pnLoc = s->pnLoc;
  p->pnSize = s->pnSize;
  p->pnMode = s->pnMode;
  std::memcpy(p->pnPat, s->pnPat, 8);
  p->penLocF[0] = s->penLocF[0];
  p->penLocF[1] = s->penLocF[1];
  p->penSizeF[0] = s->penSizeF[0];
  p->penSizeF[1] = s->penSizeF[1];
  p->lineCap = s->lineCap;
  p->foreColor = s->foreColor;
  p->foreAlpha = s->foreAlpha;
  p->backColor = s->backColor;
  p->backAlpha = s->backAlpha;
}

void SetPenLoc(PortRecord* p, int16_t h, int16_t v) {
  // Point holds v before h, while penLocF holds h first.
  p->pnLoc = Point{v, h};
  p->penLocF[0] = h;
  p->penLocF[1] = v;
}

bool IsWholePlane(const Rect& r) {
  // A rectangle past 32000 on all four sides stands for an unbounded area; SetOrigin neither
  // measures nor moves it.
  return r.left < -32000 && r.right > 32000 && r.top < -32000 && r.bottom > 32000;
}
}  // namespace

void PenNormal() {
  PortRecord* p = CurrentPort();
  if (!p) return;
  RecordPictWords(0x07, {1, 1});
  RecordPictWords(0x08, {kModePatCopy});
  RecordPictBytes(0x09, kBlack, 8);
  // Only classic recording sends the opacity through SetForeAlpha; the field itself is set below
  // in either case.
  if (IsRecordingClassicPicture()) {
    SetForeAlpha(255);
  }
  p->pnSize = Point{1, 1};
  p->penSizeF[0] = p->penSizeF[1] = 1.0f;
  p->pnMode = kModePatCopy;
  std::memcpy(p->pnPat, kBlack, 8);
  PenPixPat(nullptr);
  p->foreAlpha = 255;
  p->txAngle = 0;
}

PortRecord* PenSize(int16_t width, int16_t height) {
  // The log line is written before the port test, so it appears even when there is no port.
  if (CallIsRecorded()) IxelDrawLogAppend("PenSize %d %d", width, height);
  PortRecord* p = CurrentPort();
  if (!p) return nullptr;
  // Height goes before width here, matching the v, h order of Point.
  RecordPictWords(0x07, {height, width});
  p->pnSize = Point{height, width};
  p->penSizeF[0] = width;
  p->penSizeF[1] = height;
  return p;
}

int16_t PenMode(int16_t mode) {
  PortRecord* p = CurrentPort();
  if (!p) return 0;
  RecordPictWords(0x08, {mode});
  p->pnMode = mode;
  return 1;
}

int16_t PenPat(const uint8_t pattern[8]) {
  PortRecord* p = CurrentPort();
  if (!p || !pattern) return 0;
  RecordPictBytes(0x09, pattern, 8);
  std::memcpy(p->pnPat, pattern, 8);
  // The pixel pattern is taken off so that the 8-byte pattern is the one in force.
  PenPixPat(nullptr);
  return 1;
}

void BackPat(const uint8_t pattern[8]) {
  PortRecord* p = CurrentPort();
  if (!p || !pattern) return;
  RecordPictBytes(0x02, pattern, 8);
  std::memcpy(p->bkPat, pattern, 8);
  BackPixPat(nullptr);
}

void MoveTo(int16_t h, int16_t v) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  // The opcode carries no coordinates; RecordText writes the pen location itself with the text.
  if (IsRecordingClassicPicture()) RecordPictOp(kPictPenMove, nullptr, 0);
  SetPenLoc(p, h, v);
}

void Move(int16_t dh, int16_t dv) {
  PortRecord* p = CurrentPort();
  if (!p || (dh == 0 && dv == 0)) return;
  if (IsRecordingClassicPicture()) RecordPictOp(kPictPenMove, nullptr, 0);
  // Steps from the whole-number location, so a fraction in penLocF is lost: from 10.4, stored as
  // 10, a move of 5 sets both to 15.
  SetPenLoc(p, static_cast<int16_t>(p->pnLoc.h + dh), static_cast<int16_t>(p->pnLoc.v + dv));
}

int32_t GetPen(Point* pt) {
  PortRecord* p = CurrentPort();
  Point loc = p ? p->pnLoc : Point{0, 0};
  if (pt) *pt = loc;  // (0, 0) without a port rather than an unset point
  return PackPoint(loc);
}

void GetPenF(float out[2]) {
  PortRecord* p = CurrentPort();
  if (!p || !out) return;
  out[0] = p->penLocF[0];
  out[1] = p->penLocF[1];
}

void GetPortPenSize(const PortRecord* port, Point* out) {
  if (port && out) *out = port->pnSize;
}

void HidePen() {
  // A counter and not a flag, so hides nest and each needs its own ShowPen.
  if (PortRecord* p = CurrentPort()) --p->pnVis;
}

void ShowPen() {
  if (PortRecord* p = CurrentPort()) ++p->pnVis;
}

void GetPenState(PenState* out) {
  if (!out) return;
  // Zeroed first, so that the caller reads no stale fields when there is no port.
  std::memset(out, 0, sizeof *out);
  if (PortRecord* p = CurrentPort()) CopyPen(out, p);
}

void SetPenState(const PenState* state) {
  PortRecord* p = CurrentPort();
  if (p && state) PutPen(p, state);
}

namespace {
// The pen and colours of the current port into out (zeroed first); the port, null without one.
PortRecord* SavePenAndColours(DrawingState* out) {
  std::memset(out, 0, sizeof *out);
  PortRecord* p = CurrentPort();
  if (!p) return nullptr;
  CopyPen(&out->pen, p);
  out->fgColor = p->fgColor;
  out->bkColor = p->bkColor;
  out->foreIndex = p->foreIndex;
  out->backIndex = p->backIndex;
  out->foreColor = p->foreColor;
  out->backColor = p->backColor;
  return p;
}
}  // namespace

void SaveDrawingState(DrawingState* out) {
  if (!out) return;
  PortRecord* p = SavePenAndColours(out);
  if (!p) return;
  // The record gets its own copies, so the port's patterns can be replaced in the meantime.
  // RestoreDrawingState has to run to hand these copies on or free them.
  out->penPixPat = reinterpret_cast<Handle>(CopyPixPat(reinterpret_cast<PixPatHandle>(p->penPixPat)));
  out->backPixPat = reinterpret_cast<Handle>(CopyPixPat(reinterpret_cast<PixPatHandle>(p->backPixPat)));
}

void SaveDrawingStateKeepPatterns(DrawingState* out) {
  if (!out) return;
  SavePenAndColours(out);
  // Set even without a port, so that the restore never puts the record's null patterns on a port.
  out->patternsKept = true;
}

void RestoreDrawingState(DrawingState* state) {
  if (!state) return;
  // The state goes to whichever port is current now, so the caller makes the saved port current
  // first.
  PortRecord* p = CurrentPort();
  if (!p) {
    // With no port to take them, the copies are freed here, since the record owns them.
    DisposePixPat(reinterpret_cast<PixPatHandle>(state->penPixPat));
    DisposePixPat(reinterpret_cast<PixPatHandle>(state->backPixPat));
    state->penPixPat = state->backPixPat = nullptr;
    return;
  }
  PutPen(p, &state->pen);
  p->fgColor = state->fgColor;
  p->bkColor = state->bkColor;
  p->foreIndex = state->foreIndex;
  p->backIndex = state->backIndex;
  p->foreColor = state->foreColor;
  p->backColor = state->backColor;
  if (state->patternsKept) return;
  // The saved copies go back to the port as they are.
  AdoptPenPixPat(reinterpret_cast<PixPatHandle>(state->penPixPat));
  AdoptBackPixPat(reinterpret_cast<PixPatHandle>(state->backPixPat));
  // The port owns the patterns now. Clearing the record keeps the same handles from being handed
  // over twice.
  state->penPixPat = state->backPixPat = nullptr;
}

void SetOrigin(int16_t h, int16_t v) {
  PortRecord* p = CurrentPort();
  if (!p) return;
  // The origin stops where the port's rectangles would leave the 16-bit plane, so that they
  // keep their size and a later SetOrigin brings them back whole.
  auto range = [&](int16_t want, int16_t Rect::*lo, int16_t Rect::*hi) {
    // The wider of the two rectangles sets the limit. With both 800 wide, a request for 32500
    // stops at 32767 - 800 = 31967, where the right edge is 32767.
    int32_t size = 0;
    for (const Rect* r : {&p->portRect, &p->bounds})
      if (!IsWholePlane(*r)) size = std::max<int32_t>(size, int32_t{r->*hi} - int32_t{r->*lo});
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a size of 65535 would otherwise give -32768.
    return std::clamp<int32_t>(want, -32767, std::max<int32_t>(-32767, 32767 - size));
  };
  const int32_t h32 = range(h, &Rect::left, &Rect::right), v32 = range(v, &Rect::top, &Rect::bottom);
  const int32_t dh32 = h32 - p->portRect.left, dv32 = v32 - p->portRect.top;
  // Going from -32000 to 32000 is an offset of 64000. The first call moves 32000 to reach 0, the
  // second moves the other 32000, and each records its own opcode.
  if (dh32 < -32767 || dh32 > 32767 || dv32 < -32767 || dv32 > 32767) {
    // Two steps, each within a 16-bit offset.
    SetOrigin(static_cast<int16_t>(p->portRect.left + dh32 / 2), static_cast<int16_t>(p->portRect.top + dv32 / 2));
    SetOrigin(static_cast<int16_t>(h32), static_cast<int16_t>(v32));
    return;
  }
  int16_t dh = static_cast<int16_t>(dh32);
  int16_t dv = static_cast<int16_t>(dv32);
  RecordPictWords(0x0C, {dh, dv});
  if (dh != 0 || dv != 0) {
    // OffsetRect clamps and leaves the whole plane alone, each rectangle tested apart.
    if (!IsWholePlane(p->portRect)) OffsetRect(&p->portRect, dh, dv);
    if (!IsWholePlane(p->bounds)) OffsetRect(&p->bounds, dh, dv);
  }
  // Both regions are in port coordinates, so they shift with the rectangles and keep covering the
  // same pixels.
  OffsetRgn(p->visRgn, dh, dv);
  OffsetRgn(p->clipRgn, dh, dv);
  InvalidateDrawClip();
}

void ClipRect(const Rect* r) {
  PortRecord* p = CurrentPort();
  if (!p || !r || !p->clipRgn) return;
  // The region in the opcode is its size, 10 bytes (2 for the size and 8 for the box), then the
  // box. It is recorded even when the clip does not change.
  RecordPictWords(0x01, {10, r->top, r->left, r->bottom, r->right});
  // The size test matters: a region of another shape can have the same bounding box.
  if ((*p->clipRgn)->rgnSize == 10 && EqualRect(&(*p->clipRgn)->rgnBBox, r)) return;
  RectRgn(p->clipRgn, r);
  InvalidateDrawClip();
}

void SetClip(RgnHandle rgn) {
  PortRecord* p = CurrentPort();
  if (!p || !rgn || !*rgn || !p->clipRgn) return;
  // Only two plain rectangles can be compared by their boxes; any other shape is always copied.
  const bool sameRect = (*rgn)->rgnSize <= 10 && (*p->clipRgn)->rgnSize <= 10 &&
                        std::memcmp(&(*rgn)->rgnBBox, &(*p->clipRgn)->rgnBBox, sizeof(Rect)) == 0;
  if (!sameRect) {
    CopyRgn(rgn, p->clipRgn);
    InvalidateDrawClip();
  }
  // Runs after the copy, because it records the port's own clip region.
  if (IsRecordingClassicPicture()) RecordPictRegion(0x01, p->clipRgn);
}

void GetClip(RgnHandle rgn) {
  PortRecord* p = CurrentPort();
  if (p && rgn && p->clipRgn) CopyRgn(p->clipRgn, rgn);
}
