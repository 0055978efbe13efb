// Text blocks laid out in a view, drawn with their "$" codes expanded and their frames,
// and hit-tested; the engine's text-in-a-rectangle drawing; date codes.
#pragma once

#include <cstdint>

#include "engine/text/OSTTEXT.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Block n in view units; always true.
bool GetRectTextBlock(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out);
// Moves block n to a rectangle in view units.
void PointVersBlocTexte(PorteeHandle staff, int16_t n, const LongRect* rect);
// The first rectangle of block n in screen units; false when it has none.
bool CalculeRectsBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out);
// Marks the screen rectangle of block n for redraw in the current port.
void InvalideBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n);
// What the window adds to a free text's score x: the headers and the scroll of the scrolled
// view (as its staves are drawn), 0 in the page views.
int32_t DecalageFenetreTextes(DocumentPartition* doc);
// The block's rectangle in the window: CalculeRectsBlocTexte moved by that.
bool RectFenetreBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out);
// Index of the free text whose frame holds the point (its angle honoured), -1 when
// none; `part` receives 0 for the body.
int16_t GetCadreBlocTexteAtPoint(DocumentPartition* doc, PorteeHandle staff, Point point, int16_t* part);

// Draws the staff's sung-lyrics entries (lyric true) or its other blocks that touch
// [from, to], each moved right by xOffset from its score position; true.
bool DessineBlocsTextePortee(PorteeHandle staff, const Rect* clip, int32_t from, int32_t to, bool lyric,
                             int32_t xOffset);
// Draws one free text in its rectangle.
void DessineBlocTexte(PorteeHandle staff, const Rect* rect, const BlocTexte* block);

// Whether the staff's block shows in the document's current view (by its view id).
bool IsBlocTexteDansVue(DocumentPartition* doc, PorteeHandle staff, const BlocTexte* block);
// Deletes, on every staff of the current score, the blocks of that view id.
void SupprimeBlocsTexteVue(DocumentPartition* doc, int32_t viewId);
// Draws on `staff` the free texts of `hidden` that lie in first..last and show in the current
// view, placed as if `hidden` had the vertical metrics of `staff` (`window` its rectangle).
void DessineTextesPorteeCachee(DocumentPartition* doc, PorteeHandle hidden, PorteeHandle staff, const Rect* window,
                               int32_t xOrigin, int32_t first, int32_t last);

// Frames asked for by the codes of a text.
struct CodesTexte {
  bool ovale, rectangle, cadreBloc;  // $O, $S, $X
  bool plein;                        // "~" after one of them: painted, text in white
  bool symboles;                     // "$(" met: inline symbols
};
// The marked text with its "$" codes expanded into out (at most size - 1 bytes and a
// zero; a code whose text does not fit is left out). The expanded length.
int32_t DeveloppeCodesTexte(DocumentPartition* doc, PorteeHandle staff, const BlocTexte* block,
                            const char* marked, char* out, int32_t size, CodesTexte* codes);

// Whether a text block of the score reads the page count ("$N"): it may read otherwise once the
// count changes.
bool BlocsTexteSelonNombrePages(PartitionHandle score);

typedef void (*RappelTexteRect)(void* data, Rect* rect);
// Draws a text with line breaks and inline symbols in the rectangle; the widest line.
int32_t DrawTextInRect(const TextStyleRecord* style, const char* text, int32_t length, const Rect* rect,
                       int16_t* outHeight, RappelTexteRect callback, float scale, void* data);

// The date (seconds since 1904) formatted for the code at `code` ("D" and an optional
// "[format]"); the pointer after the code.
const char* FormateDateCode(const char* code, uint32_t date, char* out, int32_t size, int16_t langue);
const char* FormateDateCourante(const char* code, char* out, int32_t size, int16_t langue);

// The date for the code letter at `code`: with "[" after the letter, the template up to
// the next "]" (at most 254 characters; its codes $A $a $e $B $b $m $H $M $S $Y $y, the
// rest kept as written), else the language's long date, then the time when `withTime`.
// Without a closing "]" the "[" is not consumed. The pointer at the last character consumed.
const char* FormateDateModele(const char* code, uint32_t date, char* out, int32_t size, int16_t langue,
                              bool withTime = true);
// The same for the current date, without the time.
const char* FormateDateCouranteModele(const char* code, char* out, int32_t size, int16_t langue);

void AppliqueStyleTexte(const TextStyleRecord* style);
void SetTexteInterface10();
void InitStyleTexteDefaut(TextStyleRecord* style);

// Draws the frame of every selected block of the current score.
void DessineCadresTextesSelection(DocumentPartition* doc);
// The 8 x 8 marker of a pass without lyric line; true when the pass is the first of the
// bar without one.
bool RectMarquePassageSansLigne(PorteeHandle staff, int16_t bar, int32_t x, int32_t y, int16_t pass, Rect* out);
