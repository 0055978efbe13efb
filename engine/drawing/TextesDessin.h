// Text helpers of the score and dialogs: the current text style, texts drawn line by line
// in a rectangle, texts laid out through a temporary edit record, their measures, and the
// framed note box.
#pragma once

#include <cstdint>

#include "engine/score/StylesTexte.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

struct DocumentPartition;

// Font (63574: the music-symbol font), face and size of the current port.
void SetTextStyle(int32_t font, int16_t face, float size);
void MetStyleTexte(const StyleTexte* style);
void SetPoliceInterfaceNoire();
// Foreground: the current theme's text colour 'rgbc' 127 * 256 + (1 active, 0 inactive window);
// without one white in dark mode, else black.
void SetCouleurTexteTheme(bool active);
// 1: anti-aliased text from size 4, 0: off, other values: the state saved at the first call.
void SetLissageTexte(int16_t mode);
// Whether anti-aliasing is on and its minimum size, as set last.
bool GetLissageTexte(int16_t* minimumSize);
// Each line of the text at the pen (justification 0 left, 1 centre, -1 right), lines
// `gap` apart beyond their height.
void DessineTexteRect(const char* text, int16_t length, const Rect* r, int16_t justification, int16_t gap);
// The same without changing the zoom.
void DessineTexteStyleBrut(const char* text, int32_t length, const Rect* r, int16_t justification,
                           const TextStyle* style, int16_t rotation, bool noWrap);
// Text in a rectangle mirrored on a copy.
void DessineTexteRectMiroir(const char* text, int16_t length, const Rect* r, int16_t alignment,
                            int16_t style);
// The text's lines on the document background (tiles from the origin).
void DessineTexteFondDocument(DocumentPartition* pane, const char* text, int16_t length, const Rect* r,
                              int16_t justification);
// UTF-8 text in a box on the dialog's background.
void DessineTexteFondDialogue(const char* text, int16_t length, const Rect* r, int16_t justification);
// The same on the palette window's background (the dialog background without a palette), in a
// plain text box.
void DessineTextePalette(WindowPtr palette, const char* text, int16_t length, const Rect* r, int16_t justification);
// The text laid out in r (word wrap unless noWrap), in style (null: the current port's),
// at zoom 72.
void DessineTexteBoite(const char* text, int32_t length, const Rect* r, int16_t justification,
                       const TextStyle* style, int16_t rotation, bool noWrap);
// A zero-terminated text in r in the current port's style, r erased first when asked
// (with the theme's background, or the dialog's).
void DessineTexteStyle(const char* text, const Rect* r, int16_t justification, bool erase, bool noWrap,
                       bool theme);
// The text in a box on white.
void DessineTexteBlanc(const char* text, int16_t length, const Rect* r, int16_t justification);
// From the top of the laid-out text to its first baseline; 0 when no record can be made.
int32_t AscentTexteStyle(const char* text, int32_t length, int32_t width, const TextStyle* style, bool noWrap);
// Lays the text out in r (wrapped): bottom = top + height, right = widest line + 1.
void MesureBoiteTexteStyle(const char* text, int32_t length, const TextStyle* style, Rect* r, bool utf8);
// The text centred in r, horizontally and as a block vertically.
void DessineTexteCentre(const char* text, const Rect* r);
// Width (widest line + 1) and height of the text on unwrapped lines.
void MesureTexteStyle(const char* text, int32_t length, const TextStyle* style, int32_t* width, int32_t* height,
                      bool utf8);
// Height of the text wrapped at width.
int32_t HauteurTexteStyle(const char* text, int32_t length, int32_t width, const TextStyle* style, bool utf8);
// The note box's layout: the text rectangle, and its icon strip when asked.
void RectTexteEncadreNote(Rect* r, Rect* icon);
void DessineEncadreNote(const Rect* r, const char* text, bool highlighted);
