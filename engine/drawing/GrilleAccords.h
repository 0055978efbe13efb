// The chord grid of a score: one cell per measure with up to 16 chord slots, and the
// band that shows it above the score area.
#pragma once

#include <cstdint>

#include "engine/chords/GrilleAccords.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"

// Cells. A measure edit that inserts or deletes cells restarts a running playback itself.
void SetNbCasesGrille(PartitionHandle score, int32_t n);
void InitCaseGrille(PartitionHandle score, int32_t i);
void InsereCasesGrille(PartitionHandle score, int32_t start, int32_t n);
void SupprimeCasesGrille(PartitionHandle score, int32_t start, int32_t n);
// Deletes a..a+b-1 keeping the first measure: start a + 1, count b - 1.
void SupprimeCasesGrilleApres(PartitionHandle score, int32_t a, int32_t b);
Handle CopieCasesGrille(PartitionHandle score);  // 'dga1', null when none
void OublieCasesGrille(PartitionHandle score);
void LibereCasesGrille(PartitionHandle score);
// GetCaseGrille, InitAccordGrille, MemeAccordGrille: engine/chords/GrilleAccords.h.

// Band geometry of a document window.
int16_t HauteurGrilleAccords(DocumentPartition* doc);
// Stores the row height of the grid's font (at least 16); the unrounded text height.
float CalculeHauteurGrilleAccords(PartitionHandle score);
void RectGrilleAccords(DocumentPartition* doc, Rect* out);
void RectEnteteGrille(DocumentPartition* doc, Rect* out);
// The part of a band's height left of the band, from the score area's left edge.
void RectEnteteBande(DocumentPartition* doc, const Rect* band, Rect* out);
bool ClicGrilleAccords(DocumentPartition* doc, Point where);
bool ClicEnteteGrille(DocumentPartition* doc, Point where);
// The help line over the grid's cells.
void AideGrilleAccords();

// Invalidation.
void InvalideGrilleAccords(PartitionHandle score);
void InvalideBandeGrilleDocument(DocumentPartition* doc);
void InvalideZoneGrille(DocumentPartition* doc);
// The band's menu-button column (the score area's left edge, 12 or 24 wide) marked for redraw
// while the grid shows.
void InvalideEnteteGrille(DocumentPartition* doc);
// Invalidates the chord grid and ends the editing of every staff.
void FinEditionPartition(PartitionHandle score);
