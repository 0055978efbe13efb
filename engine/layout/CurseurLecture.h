// The playback cursor and the window that follows playback: the bar at the played time, the
// sounding notes redrawn in the played colour, bar-wise jumps or continuous scrolling of the
// score view, and the page view brought to a time.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct PortRecord;

// Follow state (0 or 1). Setting it only acts on the played document without a held position;
// both return the previous state.
uint8_t GetEtatDefilement();
uint8_t SetEtatDefilement(DocumentPartition* doc, uint8_t state);
void BasculeEtatDefilement();
// Following scrolls the score view continuously for the document.
bool IsDefilementContinu(DocumentPartition* doc);
void LibereOffscreenDefilement();
// The follow offscreen's rectangle (empty when there is none).
void GetRectOffscreenDefilement(Rect* out);

// Time where the bar is drawn now, -1 when none.
int32_t GetTempsCurseurLecture();
// The bar is drawn at all ("MontrePosMusique", a width, not the edge-follow mode).
bool IsCurseurLectureVisible();
int16_t GetCouleurNotesJouees();
void SetCouleurNotesJouees(int16_t colour);

// One idle step of following.
void SuitLecture();
// Moves the bar and the played notes to the playing time.
void MetAJourCurseurLecture(DocumentPartition* doc);
// Erases the bar and un-highlights the notes; 1 for the played document, else 0 (the Doc form
// does not test).
int16_t EffaceCurseurLecture(DocumentPartition* doc);
void EffaceCurseurLectureDoc(DocumentPartition* doc);
// When the document plays and its cursor is drawn: the cursor erased (only inside the region's
// box when one is given) and its position forgotten.
void EffaceCurseurLectureDocument(DocumentPartition* doc, RgnHandle region);
// After a repaint of the whole score area: the bar again at its time.
void RedessineCurseurApresMaj(DocumentPartition* doc);
// Inverts the bar at t, clipped to the rectangle (null: the score area), and records t.
void DessineCurseurLecture(DocumentPartition* doc, int32_t t, const Rect* clip);
// Before a part of the area is repainted: the bar inverted once more inside it, and forgotten.
void EffaceCurseurDansRect(DocumentPartition* doc, const Rect* r);
// After a part of the area was repainted without the bar (a window update): the bar again
// inside it, so that the next step's erasing inversion finds it.
void RedessineCurseurDansRect(DocumentPartition* doc, const Rect* r);
// Redraws the events that start or stop sounding at t (-1 none) into the port (null: the
// document's); with remember each staff keeps its played event.
void MajNotesJouees(DocumentPartition* doc, PortRecord* port, int32_t t, uint8_t remember);
// Every staff forgets its played event.
void OublieNotesJouees(DocumentPartition* doc);
// Redraws the chord of event n, played or normally.
void RedessineEvenementJoue(DocumentPartition* doc, PorteeHandle staff, int32_t n, bool played);
// Where an event drawn into its place in the view stands: its window x and y and the staff's
// frame there; dessine false when the view does not show it.
struct PlaceEvenement {
  bool dessine = false;
  int32_t x = 0, y = 0;
  Rect cadre{};
};
// Draws event n alone where the view shows it (as it is, not as played).
PlaceEvenement DessineEvenementEnPlace(DocumentPartition* doc, PorteeHandle staff, int32_t n);
// Page view: the bar inverted in every system holding t.
void InverseCurseurPage(DocumentPartition* doc, int32_t t);
// A time in a measure hidden inside a multi-measure rest of the layout, moved to the same
// place in the rest's first measure; other times unchanged.
int32_t TempsDansPremiereMesureSilence(PartitionHandle score, int32_t t, int32_t firstMeasure);
// The copy of an event drawn as played: a plain value in its measure (see the source); true
// when it is to be drawn uncut.
bool SimplifieEvenementJoue(PartitionHandle score, EvenementRecord* ev, int32_t start);
// The held playback position becomes t; the view follows it.
void DeplacePositionLecture(DocumentPartition* doc, uint8_t highlight, int32_t t);

// Following.
void DefileParSauts(DocumentPartition* doc, int32_t t);
void DefileContinu(DocumentPartition* doc, uint8_t highlight, int32_t t);
void SuitLecturePage(DocumentPartition* doc, int32_t t);
// Page view: scrolls so that the system (or the staff line of the staff) holding t is seen;
// true when it scrolled.
bool DefileVersTemps(DocumentPartition* doc, PorteeHandle staff, int32_t t, uint8_t playback,
                     uint8_t wholeSystem);

// Page view: the first measure of the first music system of a shown page that meets the
// score area (with `corner`, whose top-left corner lies in it), after placing the pages; -1
// when none does or in another mode.
int32_t PremiereMesureEnVue(DocumentPartition* doc, bool corner = false);
// Page view: a music system of a shown page holds the window point (as last placed).
bool SystemeAuPoint(DocumentPartition* doc, int16_t h, int16_t v);
// Page view: scrolls the music system holding the measure (clamped to the score) to the score
// area's top left; with `ifNoneSeen`, only when no system meets the area. True when it scrolled.
bool GardeSystemeEnVue(DocumentPartition* doc, int32_t measure, bool ifNoneSeen);

void ResetCurseurLecture();
