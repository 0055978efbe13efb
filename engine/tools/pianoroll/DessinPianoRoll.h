// Drawing of the piano-roll staff (kind 11): the rows, grid and keyboard of its body, its
// note boxes with their labels and extra notes, and the roll's miniature.
//
// Public headers of engine/tools/pianoroll/:
//   DessinPianoRoll.h
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
// The piano-roll layout of a document and its groups.
#include "engine/tools/pianoroll/MiseEnPagePianoRoll.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

// A width in quarter points at the zoom (72 = 100 %) in pixels: at least 0.5, 0 for 0.
float LargeurTraitPianoRoll(float quartsDePoint, int32_t zoom);
// The label size of a note box, as a part of its height: 0 under 2520 ticks, 0.2 under
// 5040, else 0.6.
float TailleEtiquettePianoRoll(int32_t duree);
// 0 blue, 42 red, 84 yellow, 126 and above white.
void CouleurVelocite(int32_t velocite, RGBColor* out);

// Kind 11's body (slot 1) and one event (slot 7; option1 1 places the box from x and the
// event's own start and length, as the insertion preview does).
void DessineFondPianoRoll(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip,
                          int32_t startTime, int32_t full);
int32_t DessineEvenementPianoRoll(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                                  int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link,
                                  int32_t option1, int32_t option2);
// The same, the note box (window units) written to *box when given.
int32_t DessineEvenementPianoRollRect(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                                      int32_t time, int32_t n, int32_t count, int32_t measure, bool timeMode,
                                      Rect* box);
// One key of the keyboard; false when the pitch lies outside the shown range or the key
// outside the staff.
bool DessineTouchePianoRoll(PorteeHandle staff, int16_t pitch);
// The keys from the centre row up, then down, each run to the first key not drawn.
void DessineClavierPianoRoll(PorteeHandle staff);

// A note box: rounded by a third of its height, plain or with a vertical gradient to the
// colour halfway to white, framed in 10 % grey when asked.
void DessineCorpsNote(const RectF* r, const RGBColor* couleur, bool framed, bool gradient);
// Labels at factor x the rectangle's height in the interface font; alignment 1 centred,
// -1 ended at the right edge, 0 from the left edge.
void DessineTexteDansRect(PorteeHandle staff, const char* text, const Rect* r, const RGBColor* couleur,
                          int16_t alignment, float factor);
void DessineNomNoteDansRect(PorteeHandle staff, int32_t pitch, const Rect* r, const RGBColor* couleur,
                            int16_t alignment, float factor);
void DessineNombreDansRect(PorteeHandle staff, int32_t number, const Rect* r, const RGBColor* couleur,
                           int16_t alignment, float factor);
// The polyline of a link from a to b between two notes of pitches p0 and p1 (kind 2 or one
// semitone: straight; else a staircase whose risers stand at white keys, or at every step for
// kind 1); the number of points written, at most max.
int32_t EscalierLienPianoRoll(PointF a, PointF b, int32_t p0, int32_t p1, int32_t kind, PointF* out, int32_t max);

// printf-style text at (x, y) in font 14 at size 8; the pen ends after it.
void DessineTexteFormate(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The extra notes of event n drawn beside its box, or with a point, the entry under it
// (-1 none).
int32_t ParcourtNotesSupplementaires(PorteeHandle staff, int32_t measure, const Rect* box, int32_t n,
                                     const EvenementRecord* ev, const RGBColor* fill, const RGBColor* label,
                                     bool connect, int32_t length, const Point* pt);
void DessineNotesSupplementaires(PorteeHandle staff, int32_t measure, const Rect* box, int32_t n,
                                 const EvenementRecord* ev, const RGBColor* fill, const RGBColor* label,
                                 bool connect, int32_t length);
// The extra note under a window point in measures m - 1 to m + 1: its event and entry, and
// the note's box; false when none.
bool ChercheNoteSupplementaireAuPoint(DocumentPartition* doc, PorteeHandle staff, Point pt, int32_t measure,
                                      int32_t* event, int32_t* entry, Rect* box);

// The miniature of the page-map palette: the notes of the first piano-roll group in r, the
// view's rectangle in it, and a click that scrolls the view there.
void DessineApercuPianoRoll(DocumentPartition* doc, const Rect* r);
void RectVueApercuPianoRoll(DocumentPartition* doc, const Rect* r, Rect* out);
void ClicApercuPianoRoll(DocumentPartition* doc, const Rect* r);
