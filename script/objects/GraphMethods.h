// The Graph type's method families kept in files of their own; Graph.cpp lists them in its
// method table.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"
#include "toolkit/drawing/IxelPorts.h"

// The target-port rule: the port of the Graph object (or method value) at index 1 made current
// (a gone one raises the stale message), else the current port, else the shared offscreen; the
// port current before, to give back with SetPort.
GrafPtr ScriptGraphEnterPort(ScriptState* state);
// True when the port of a Graph object is gone: its record released, or the document it was
// handed out for closed or drawing elsewhere now.
bool IsScriptGraphPortGone(GrafPtr port);
// Runs `draw` on the target port, the port current before made current again after; 0.
template <typename F>
int ScriptGraphOnPort(ScriptState* state, F draw) {
  const GrafPtr before = ScriptGraphEnterPort(state);
  draw();
  SetPort(before);
  return 0;
}

// A pattern string ("white", "gray", "ltGray", "dkGray", "black" are not parsed here; "0x" and
// hexadecimal digits, "0b" and binary digits, else all zero) into 8 bytes.
void ParsePatternString(const char* text, uint8_t pattern[8]);

// Pens, colours and colour strings.
int GraphMoveTo(ScriptState* state);
int GraphMove(ScriptState* state);
int GraphGetPen(ScriptState* state);
int GraphGetPenSize(ScriptState* state);
int GraphPenSize(ScriptState* state);
int GraphGetLineCap(ScriptState* state);
int GraphLineCap(ScriptState* state);
int GraphPenNormal(ScriptState* state);
int GraphPenMode(ScriptState* state);
int GraphPenPat(ScriptState* state);
int GraphBackPat(ScriptState* state);
int GraphBackNormal(ScriptState* state);
int GraphForeColor(ScriptState* state);
int GraphBackColor(ScriptState* state);
int GraphRGBForeColor(ScriptState* state);
int GraphRGBBackColor(ScriptState* state);
int GraphIndexToRGB(ScriptState* state);
int GraphRGBToIndex(ScriptState* state);
int GraphRGBToComponents(ScriptState* state);
int GraphComponentsToRGB(ScriptState* state);
int GraphGetPixel(ScriptState* state);

// Lines, curves and shapes.
int GraphLineTo(ScriptState* state);
int GraphLine(ScriptState* state);
int GraphCurveTo(ScriptState* state);
int GraphEraseRect(ScriptState* state);
int GraphFrameRect(ScriptState* state);
int GraphInvertRect(ScriptState* state);
int GraphPaintRect(ScriptState* state);
int GraphEraseRoundRect(ScriptState* state);
int GraphFrameRoundRect(ScriptState* state);
int GraphInvertRoundRect(ScriptState* state);
int GraphPaintRoundRect(ScriptState* state);
int GraphEraseOval(ScriptState* state);
int GraphFrameOval(ScriptState* state);
int GraphInvertOval(ScriptState* state);
int GraphPaintOval(ScriptState* state);
int GraphEraseArc(ScriptState* state);
int GraphFrameArc(ScriptState* state);
int GraphInvertArc(ScriptState* state);
int GraphPaintArc(ScriptState* state);
int GraphCopyRect(ScriptState* state);

// Polygons. A segment recorded into the first polygon open on the current port (controls
// (x1, y1) and (x2, y2), end (x, y)); false when none is open there.
bool ScriptGraphRecordSegment(float x1, float y1, float x2, float y2, float x, float y);
int32_t ScriptGraphPolygonCount();
int GraphOpenPolygon(ScriptState* state);
int GraphClosePolygon(ScriptState* state);
int GraphErasePolygon(ScriptState* state);
int GraphEraseCurvePolygon(ScriptState* state);
int GraphFramePolygon(ScriptState* state);
int GraphFrameCurvePolygon(ScriptState* state);
int GraphInvertPolygon(ScriptState* state);
int GraphPaintPolygon(ScriptState* state);
int GraphPaintCurvePolygon(ScriptState* state);
int GraphOffsetPolygon(ScriptState* state);
int GraphKillPolygon(ScriptState* state);

// Picture files.
int GraphNewPictFile(ScriptState* state);
int GraphWritePictFile(ScriptState* state);

// Fonts and plain text.
int GraphTextFont(ScriptState* state);
int GraphTextFontByName(ScriptState* state);
int GraphIsFontExist(ScriptState* state);
int GraphGetFontID(ScriptState* state);
int GraphGetFontName(ScriptState* state);
int GraphSetMusicalFont(ScriptState* state);
int GraphTextSize(ScriptState* state);
int GraphTextFace(ScriptState* state);
int GraphTextMode(ScriptState* state);
int GraphDrawChar(ScriptState* state);
int GraphCharWidth(ScriptState* state);
int GraphDrawString(ScriptState* state);
int GraphStringWidth(ScriptState* state);
int GraphStringSizes(ScriptState* state);
int GraphDrawStringInBox(ScriptState* state);
int GraphDrawRichString(ScriptState* state);
int GraphRichStringSizes(ScriptState* state);
int GraphGetCurrentFontInformations(ScriptState* state);
int GraphGetCurrentFontHeight(ScriptState* state);
int GraphDrawPicture(ScriptState* state);
int GraphGetPictureSize(ScriptState* state);

// Surfaces, table plots and palette buttons.
int GraphDrawSurface(ScriptState* state);
int GraphDrawRawTable(ScriptState* state);
int GraphDrawPaletteButton(ScriptState* state);

// Music: a staff and a score page.
int GraphDrawStaff(ScriptState* state);
int GraphDrawScore(ScriptState* state);
int GraphDrawJazzNotation(ScriptState* state);

// The script keyboard. Whether lit keys show their note names, and the key whose spelling they
// take (the Graph members VirtualKeyboardShowNoteName and VirtualKeyboardKeySignatureName).
bool ScriptGraphKeyboardNames(const char** keySignatureName);
// The absolute key, colour and state of a lit slot (0 to 99); false for a free slot.
bool ScriptGraphKeyboardSlot(int32_t slot, int32_t* key, int32_t* colour, int32_t* state);
int GraphInitVirtualKeyboard(ScriptState* state);
int GraphDrawVirtualKeyboard(ScriptState* state);
int GraphIdleVirtualKeyboard(ScriptState* state);
int GraphSetStatusKeyVirtualKeyboard(ScriptState* state);
int GraphSearchKeyVirtualKeyboard(ScriptState* state);
int GraphDoKeyVirtualKeyboard(ScriptState* state);
int GraphIsKeyPressedVirtualKeyboard(ScriptState* state);
int GraphReleaseVirtualKeyboard(ScriptState* state);
