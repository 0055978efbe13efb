// Music characters drawn through the mirror state of the page being drawn: while mirroring,
// the pen first moves left by what is drawn, so that the glyph ends where it would begin.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

struct TextStyle;

// Styled text in a rectangle mirrored on a copy.
void DessineTexteStyleMiroir(const char* text, int32_t length, const Rect* r, int16_t justification,
                             const TextStyle* style, int16_t rotation, bool noWrap);
// A character or a string of the current character set.
void DessineCaractereJeuMiroir(int16_t code, int16_t angle);
void DessineChaineJeuMiroir(const char* codes);
// Width of a string of the current character set.
float LargeurChaineJeu(const char* codes);
// A character of the music font at the set's base size; while mirroring the pen moves left by
// its width x 1.05, some glyphs further scaled.
void DessineSymboleMusique(int16_t code);
// A framed rectangle (style as FrameRectStyle) mirrored on a copy.
void FrameRectStyleMiroir(const Rect* r, int16_t style);
// The turned-coordinate primitives with x (and the centre's x) mirrored; the angle turns the
// other way, so the drawing is the mirror image of the unmirrored one.
void MoveToRotationMiroir(float h, float v, int16_t angle, float cx, float cy);
void LineToRotationMiroir(float h, float v, int16_t angle, float cx, float cy);
void MoveRotationMiroir(float dh, float dv, int16_t angle);
void LineRotationMiroir(float dh, float dv, int16_t angle);
// The pen in unturned, unmirrored coordinates.
void GetPenRotationMiroir(int16_t angle, float cx, float cy, PointF* out);
