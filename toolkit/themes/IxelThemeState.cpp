/*
 * Takes a snapshot of the current port's pen, text, pattern and colour state, puts it back later,
 * and sets a plain baseline for theme drawing. A caller takes the snapshot, normalises, draws,
 * then restores, with disposal on the last restore. The snapshot does not record which port it
 * came from, so the same port must be current at both ends.
 */
#include "toolkit/themes/IxelThemeState.h"

#include <cstring>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Pen location and size are kept both as integers and as floats, and colours both as RGB with
// alpha and as the port's fgColor and bkColor, because the port holds each form separately.
struct StateRecord {
  int16_t penMode;
  int16_t textMode;
  int16_t textFont;
  uint8_t textFace;
  float textSize;
  uint8_t backPattern[8];
  uint8_t penPattern[8];
  // Copies owned by this record until a disposing restore hands them to the port.
  PixPatHandle penPixPat;
  PixPatHandle backPixPat;
  Point penLocation;
  Point penSize;
  float penLocF[2];
  float penSizeF[2];
  RGBColor fore;
  int16_t foreAlpha;
  RGBColor back;
  int16_t backAlpha;
  int32_t fgColor;
  int32_t bkColor;
};

void Free(StateRecord* s) {
  DisposePixPat(s->penPixPat);
  DisposePixPat(s->backPixPat);
  IxelDisposePtr(reinterpret_cast<Ptr>(s));
}

}  // namespace

// The result can be noErr with a null state, when there is no current port, so callers must test
// the pointer and not the error alone.
OSErr IxelGetThemeDrawingState(ThemeDrawingState* state) {
  if (!state) return paramErr;
  *state = nullptr;
  PortRecord* port = CurrentPort();
  if (!port) return noErr;
  auto* s = reinterpret_cast<StateRecord*>(IxelNewPtrClear(sizeof(StateRecord), FourCC("AaP1")));
  if (!s) return memFullErr;
  s->penMode = port->pnMode;
  s->textMode = port->txMode;
  s->textFont = port->txFont;
  s->textFace = port->txFace;
  s->textSize = port->txSize;
  memcpy(s->backPattern, port->bkPat, 8);
  memcpy(s->penPattern, port->pnPat, 8);
  s->penPixPat = CopyPixPat(reinterpret_cast<PixPatHandle>(port->penPixPat));
  s->backPixPat = CopyPixPat(reinterpret_cast<PixPatHandle>(port->backPixPat));
  s->penLocation = port->pnLoc;
  s->penSize = port->pnSize;
  memcpy(s->penLocF, port->penLocF, sizeof s->penLocF);
  memcpy(s->penSizeF, port->penSizeF, sizeof s->penSizeF);
  s->fore = port->foreColor;
  s->foreAlpha = port->foreAlpha;
  s->back = port->backColor;
  s->backAlpha = port->backAlpha;
  s->fgColor = port->fgColor;
  s->bkColor = port->bkColor;
  *state = s;
  return noErr;
}

// With disposeNow false the record keeps its patterns and can be restored again. Without a current
// port nothing is restored, but disposeNow still frees the record.
OSErr IxelSetThemeDrawingState(ThemeDrawingState state, Boolean disposeNow) {
  auto* s = static_cast<StateRecord*>(state);
  PortRecord* port = CurrentPort();
  if (!s) return noErr;
  if (port) {
    RGBForeColor(&s->fore);
    RGBBackColor(&s->back);
    PenMode(s->penMode);
    TextMode(s->textMode);
    TextFont(s->textFont);
    TextFace(s->textFace);
    TextSize(s->textSize);
    BackPat(s->backPattern);
    PenPat(s->penPattern);
    if (disposeNow) {
      // The record ends here: its copies go back to the port as they are.
      AdoptPenPixPat(s->penPixPat);
      AdoptBackPixPat(s->backPixPat);
      // Stops Free below from disposing patterns that the port now holds.
      s->penPixPat = s->backPixPat = nullptr;
    } else {
      PenPixPat(s->penPixPat);
      BackPixPat(s->backPixPat);
    }
    // Written straight into the port after the setter calls, so the saved values stand whatever
    // those calls did to the same fields.
    memcpy(port->penLocF, s->penLocF, sizeof s->penLocF);
    memcpy(port->penSizeF, s->penSizeF, sizeof s->penSizeF);
    port->pnLoc = s->penLocation;
    port->pnSize = s->penSize;
    port->foreColor = s->fore;
    port->foreAlpha = s->foreAlpha;
    port->backColor = s->back;
    port->backAlpha = s->backAlpha;
    port->fgColor = s->fgColor;
    port->bkColor = s->bkColor;
    // Field writes are not drawing calls, so while a picture is being recorded the pen position is
    // also set through MoveTo.
    if (port->picSave) MoveTo(s->penLocation.h, s->penLocation.v);
  }
  if (disposeNow) Free(s);
  return noErr;
}

// Drops a snapshot without touching the port.
OSErr DisposeThemeDrawingState(ThemeDrawingState state) {
  if (state) Free(static_cast<StateRecord*>(state));
  return noErr;
}

// Saves nothing itself, so take the snapshot first. It makes no call for font, face, text size or
// pen position; those stay as the port had them.
OSErr IxelNormalizeThemeDrawingState() {
  if (!CurrentPort()) return noErr;
  static const uint8_t kWhite[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  static const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  BackColor(30);
  ForeColor(33);
  BackPat(kWhite);
  PenMode(8);
  PenSize(1, 1);
  PenPat(kBlack);
  TextMode(1);
  return noErr;
}
