// The chord-diagram objects of a staff (DiagrammePortee entries of its list): deletion with
// its report, selection state, re-linking to the chord lists, view rectangles, hit test,
// drawing, moving to another staff and adding by chord name.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"

struct DiagrammePortee;
struct AccordRecord;

// The entry's chord value and fingering as a library record, and back (the placement kept).
AccordRecord CompacteAccord(const DiagrammePortee& d);
void DecompacteAccord(const AccordRecord& a, DiagrammePortee* d);
// The key of the entry's chord value and fingering, as SignatureAccord gives it for a record.
int32_t SignatureDiagramme(const DiagrammePortee& d);

// Entry n, null outside the list (valid until the list changes).
DiagrammePortee* GetDiagrammePorteeObjet(PorteeHandle staff, int16_t n);
// Removes entry n; a bad index is an internal error of OstDiagramme (line 1), nothing removed.
void SupprimeDiagramme(PorteeHandle staff, int16_t n);
// Bars [bar, bar + count) deleted: the time-tied diagrams starting in them go, those after them
// move back by the bars' time; fixed-scale ones are left to their anchors.
void DecaleDiagrammesSuppressionMesures(PorteeHandle staff, int32_t bar, int32_t count);
// Bars [bar, bar + count) inserted: the time-tied diagrams from the first bar's start on move
// by the inserted duration (negative: the bars' time); fixed-scale ones are left to their anchors.
void DecaleDiagrammesInsertionMesures(PorteeHandle staff, int32_t bar, int32_t count, int32_t duration);
// The time range [from, to) taken out of the staff: the time-tied diagrams after it move back by
// its length, those starting inside it go (or, with keep, start at `from`, their width kept);
// fixed-scale ones stay where they are.
void RetireTempsDiagrammes(PorteeHandle staff, int32_t from, int32_t to, bool keep);
// Sets entry n's selected flag; a bad index is reported "SetEtatSelectDiagramme: hors borne".
void SetEtatSelectDiagramme(PorteeHandle staff, int16_t n, bool state);
// Each diagram's ChordNumber: the library record of its key, else the chord's record in the
// staff's list or the library (its key then taken); true when a number changed.
bool RelieDiagrammesAccords(PorteeHandle staff);
// The view rectangle of entry n (times or fixed positions across, points down); false outside.
bool RectDiagrammeVue(PorteeHandle staff, int16_t n, LongRect* out);
// A diagram that meets the staff, or the notes or stems of the time range, goes a space above
// them (and above the chord names when `overNames`); the staff moves down in its band when the
// room is not there, or when the diagram would stand in the bar numbers' row at the band's
// top. One put wholly below the notes stays.
void PlaceDiagrammeAuDessusNotes(PorteeHandle staff, int32_t debut, int32_t fin, bool overNames, DiagrammePortee* d);
// The points the staff's bar numbers take from its band's top (their offset and a line of
// their text); 0 when it numbers no bar.
int32_t HauteurNumerosMesuresBande(PorteeHandle staff);
// The first entry in list order whose rectangle holds the point, -1 when none or when the staff
// is hidden or hides its diagrams; *edge the point's edge code (1 right, 2 bottom, 4 left, 8 top
// within 8 pixels, 0 inside).
int16_t TrouveDiagrammePoint(PorteeHandle staff, Point point, int16_t* edge);
// The window rectangle entry n is drawn in: in the page view on the line that shows its time,
// at that line's scale; false when it has none.
bool GetRectDiagrammeVue(DocumentPartition* doc, PorteeHandle staff, int16_t n, Rect* out);
// The entry under a click: in the page view the first whose drawn window rectangle holds the
// window point (edges as TrouveDiagrammePoint gives them, in window pixels), elsewhere
// TrouveDiagrammePoint at the staff point.
int16_t TrouveDiagrammeClic(DocumentPartition* doc, PorteeHandle staff, Point window, Point staffPoint, int16_t* edge);
// The selection frame of each selected diagram (state not 2) that meets the score area.
void DessineSelectionDiagrammes(DocumentPartition* doc);
// Draws the staff's diagrams meeting [from, to] whose rectangle, moved by xOffset, meets clip.
void DessineDiagrammesPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t from, int32_t to);
// One diagram object in r: the keyboard for the piano neck, else its fretted picture.
void DessineAccordDansRect(const Rect* r, const DiagrammePortee* d);
// Entry n gets the view rectangle on its staff, or moves to the end of the target's list; its
// index there, -1 (nothing appended) for a bad index.
int16_t DeplaceDiagrammePortee(PorteeHandle source, PorteeHandle target, int16_t n, const LongRect* rect);
// A diagram of the library's chord of that name (shortened from the end until found) 25 points
// left of x, 52 points wide, from y down 68; its index, -1 when nothing matches.
int16_t AjouteDiagrammeParNom(PorteeHandle staff, const char* text, int32_t x, int32_t y);
