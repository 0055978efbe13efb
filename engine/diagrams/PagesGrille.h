// A score's chord grid laid out on a page: one box per bar in rows and columns, the play
// highlight and the box under a point.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

struct InfoPapier;

// Lays the grid's bars firstBar (1-based, the page's first) to lastBar out in the area and draws
// them, under the title when it is not empty; columns below 1 choose them. The grid is the
// score's own (staff null: its diagrams shown as the grid's setting says) or, standing in the
// score's grid, a staff's (its diagrams as the staff's). False when nothing fits.
bool MiseEnPageGrille(const char* title, PartitionHandle score, PorteeHandle staff, MiseEnPageGrilleRecord* grid,
                      int32_t firstBar, int32_t lastBar, int16_t columns, bool inverted, bool centreVertically,
                      const Rect* area);
// Draws the box of a cell in rect, its beat highlighted (-1 none), with the bar's repeat and
// volta marks and, when the layout shows them, the chords' diagrams over their names.
void DessineCelluleGrille(PartitionHandle score, PorteeHandle staff, const MiseEnPageGrilleRecord* grid, const Rect* rect,
                          int16_t cell, int16_t beat, bool inverted);
// The rectangle of a shown cell; false for a cell not shown.
bool RectCelluleGrille(const MiseEnPageGrilleRecord* grid, int16_t cell, Rect* out);
// Moves the play highlight to the bar and beat of the tick; the number of boxes drawn again.
// A box drawn again is first painted with the ground (null: the page's white, black inverted).
int16_t SurligneGrille(PartitionHandle score, PorteeHandle staff, MiseEnPageGrilleRecord* grid, int32_t tick,
                       const RGBColor* ground = nullptr);
// The cell under a point, never past the last one shown.
int16_t CelluleGrilleAt(const MiseEnPageGrilleRecord* grid, Point where);
// Whether a cell shows the repeat sign in place of its chords: the same chords as the bar before.
bool CelluleRepeteePrecedente(PartitionHandle score, int16_t cell);

// The score's grid brought up to date (CalculeGrilleAccords) and drawn without title in rect, as
// the page setup lays it out (its first and last bar, NumberOfColumns, JustifyGroup centres the
// rows; null: every bar, automatic columns); the layout is kept with the score for the play
// highlight and clicks. False when nothing was drawn.
bool DessineGrillePartition(PartitionHandle score, const Rect* rect, const PageSetup* page, bool inverted);
// A staff's chord-grid page: the chords of its chord-name line, bar by bar, laid out under the
// staff's name in rect as the page setup says (see DessineGrillePartition). False when nothing
// was drawn.
bool DessineGrillePortee(PorteeHandle staff, const Rect* rect, const PageSetup* page, bool inverted);
// The play highlight of a staff's chord-grid page drawn in `drawn` moved to the tick (see
// SurligneGrille); 0 when its grid is not laid out there.
int16_t SurligneGrillePortee(PorteeHandle staff, const Rect* drawn, int32_t tick, bool inverted);
// For a document in page view whose main page setup adds the chord-grid page: the highlight of
// the grids on each shown page (the score's, the staves') moved to the tick; the number of boxes
// drawn again.
int16_t SurligneGrillesDocument(DocumentPartition* doc, int32_t tick, bool inverted);
// The cell of the score's grid under a point of its page item drawn in `drawn`, -1 when the
// grid is not laid out there.
int16_t CelluleGrillePartitionAt(PartitionHandle score, const Rect* drawn, Point where);

// The print and export page of the document's score's chord grid: one page, the grid in the
// paper less the setup's margins, under its header and over its footer (when they have text).
// Minus the page count (-1) after the page, also for index 9999; 0 when nothing was drawn.
int32_t ImprimePageGrille(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index, int16_t number,
                          int16_t count, const InfoPapier* paper);
