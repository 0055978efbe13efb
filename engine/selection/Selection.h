// The selection of a score: the range selection with its hilite in every pane, and the
// queries that answer for both the range and the symbol-by-symbol form.
//
// Public headers of engine/selection/:
//   CommandesSelection.h EditionRepetitions.h PressePapiersAccompagnements.h PressePapiersSelection.h
//   ScrapSon.h Selection.h SelectionAudio.h
//   SelectionPlages.h SelectionSymboles.h TextesPressePapiers.h TransformationsSelection.h
#pragma once

#include <cstdint>
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/SelectionPartition.h"
#include "toolkit/core/IxelTypes.h"




// Sets the range selection of the pane's score (start raised to -2, staff bounds moved off
// inactive group members) and repaints what changed of its hilite in every pane of the
// window group: at once when redrawNow, else through the update region.
void SetScoreSelection(DocumentPartition* doc, int32_t firstStaff, int32_t start, int32_t end,
                       int32_t lastStaff, int32_t redrawNow, uint8_t fullHeight = 0);
// Collapses the selection onto its start (a caret or an empty selection), deselects every
// object and symbol and paints the selection.
void ResetSelection(DocumentPartition* doc, uint8_t caret);
// Hiding also empties the selection; showing shows what is stored.
void SetSelectionVisible(DocumentPartition* doc, uint8_t shown);
bool IsSelectionOneUnit(DocumentPartition* doc);
void SetSelectionPoint(DocumentPartition* doc, int32_t time, int16_t staff, uint8_t caret, uint8_t scroll);
void MoveSelectionToTime(DocumentPartition* doc, int32_t time, uint8_t caret, uint8_t scroll);
// Scrolls so that the time on the staff is in view; true when the window scrolled.
bool ScrollToStaffTime(DocumentPartition* doc, int16_t staff, int32_t time);
// Hilite updates off and on (batch work stores selections without any drawing).
void SuspendSelectionHilite();
void ResumeSelectionHilite();

// The range selection in the staff view's own coordinates; false when empty.
bool GetSelectionBounds(DocumentPartition* doc, LongRect* out);
// Gives the effect objects of the shown staves showing their effects the selected flag
// `select` (1 or 0), redrawing each one changed; with `withinRect` and a selection wider than
// one unit, only the objects whose box meets it. Selecting hides the range hilite first.
void SelectionneFXZone(DocumentPartition* doc, uint8_t select, bool withinRect);
// The hilite rectangle of the selection `sel` (left start, right end, top first staff, bottom
// last staff) in window coordinates; lowers sel's last staff to the last staff. False when empty.
bool GetSelectionHiliteRect(DocumentPartition* doc, uint8_t fullHeight, LongRect* sel, Rect* out);
// Paints the pane's selection: the hilite and the frames of the selected objects.
void DrawSelection(DocumentPartition* doc);
void InvalidateSelectionHilite(DocumentPartition* doc);
// Origin of what is selected: the symbol range's first staff and start, else the
// top-left corner of the box of every selected object.
void GetDebutSelectionObjets(PartitionHandle score, int16_t* staff, int32_t* temps);

// The effect objects of the selection on the clipboard ('FXPR'): inside the time selection
// when there is one, else the selected ones; times from the selection's start. True.
struct ObjetFX;
bool CopieFXPressePapiers(PartitionHandle score);
// The chord diagrams the selection holds on the clipboard ('DIAG'): those of the selected
// staves meeting the range selection, or those selected; edges as times from the selection's
// start, staves as offsets in shown staves. Nothing is put there without one. 1.
struct DiagrammePortee;
int32_t CopieDiagrammesPresse(PartitionHandle score);
// The diagrams with their selected flag added to the box (times across, fixed-scale edges
// turned into times; staff index down; left > right is empty).
void UnionSelectionDiagrammes(PartitionHandle score, LongRect* rect);
// Diagram n of the staff meets the score's range selection on a selected staff (a diagram
// meets [s, e] when its left edge lies in it, or its right edge is >= s and it starts at or
// before s or ends by e; fixed-scale edges taken as times).
bool DiagrammeDansSelection(PartitionHandle score, PorteeHandle staff, int16_t n);
// The selection's diagrams (meeting the range selection, or without one those selected): one
// exists; all deleted; all given one palette colour for lines, fingers and texts. Each one
// changed is redrawn.
bool ExisteDiagrammeSelectionne(PartitionHandle score);
void EffaceDiagrammesSelectionnes(PartitionHandle score);
void SetCouleurDiagrammesSelectionnes(PartitionHandle score, uint8_t colour);
// Diagram n's window rectangle marked for redraw.
void InvalideDiagramme(DocumentPartition* doc, PorteeHandle staff, int16_t n);
// The diagrams of the shown staves that show them (meeting the range selection with useBounds
// and a range wider than one tick) take the selected flag, each one changed redrawn; selecting
// hides the range hilite first.
void SelectionneDiagrammes(DocumentPartition* doc, bool select, bool useBounds);
// A reading of the 'DIAG' data: the count (0, nothing open, without data, with a wrong marker,
// an unknown version or no diagram), then each diagram with its staff offset until false; a
// record cut short ends the reading.
int32_t OuvreLecturePresseDiagrammes();
bool LitDiagrammePresse(int16_t* staffOffset, DiagrammePortee* diagram);
void FermeLecturePresseDiagrammes();
int32_t NbDiagrammesPresse();
// The clipboard's diagrams added at the paste position, each on the shown staff its offset
// counts from the paste staff (skipped when there is none), its chord found again in the
// staff's list or the library, else added to the staff's list. 1.
int32_t ColleDiagrammesPresse(PartitionHandle score);
// The chord grid's bars first..last on the clipboard ('GRIL'; the last bar held to the cells).
void CopieGrillePresse(PartitionHandle score, int32_t first, int32_t last);
// Bars first..last from the 'GRIL' data, the copied bars repeated over a longer range; false,
// nothing changed, without such data or when its marker, version or cells are not sound.
bool ColleGrillePresse(PartitionHandle score, int32_t first, int32_t last);
// The clipboard's objects added at the paste position, each on the shown staff its offset
// counts from the paste staff (skipped when there is none). True.
bool ColleFXPressePapiers(PartitionHandle score);
// A reading of the clipboard's objects: the count (0 without valid data, counts bounded by
// the data's bytes), then each object with its staff offset until false; a record cut short
// ends the reading.
int32_t DebutLectureFXPressePapiers();
bool LitFXPressePapiers(int16_t* staffOffset, ObjetFX* record);
void FinLectureFXPressePapiers(bool restoreStream);
int32_t NbFXPressePapiers();
