// A score's chord grid laid out on a page: one box per bar in rows and columns, the play
// highlight and the box under a point.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The layout kept with a grid (screen units).
struct MiseEnPageGrilleRecord {
  int16_t celluleSurlignee = -1;  // -1 none
  int16_t tempsSurligne = 0;
  int16_t haut = 0, gauche = 0, bas = 0, droite = 0;
  int16_t largeurCellule = 0, hauteurCellule = 0;
  int16_t largeur = 0, hauteur = 0;
  int16_t margeH = 0, margeV = 0;
  int16_t premiere = 0, fin = 0;  // first cell shown, one past the last
  int16_t colonnes = 0, rangees = 0;
  uint8_t inverse = 0;
  uint8_t diagrammes = 0;
};

// Lays the grid's bars firstBar (1-based, the page's first) to lastBar out in the area and draws
// them, under the title when it is not empty; columns below 1 choose them. False when nothing fits.
bool MiseEnPageGrille(const char* title, PartitionHandle score, MiseEnPageGrilleRecord* grid, int32_t firstBar,
                      int32_t lastBar, int16_t columns, bool inverted, bool centreVertically, const Rect* area);
// Draws the box of a cell in rect, its beat highlighted (-1 none).
void DessineCelluleGrille(PartitionHandle score, const MiseEnPageGrilleRecord* grid, const Rect* rect, int16_t cell,
                          int16_t beat, bool inverted);
// The rectangle of a shown cell; false for a cell not shown.
bool RectCelluleGrille(const MiseEnPageGrilleRecord* grid, int16_t cell, Rect* out);
// Moves the play highlight to the bar and beat of the tick; the number of boxes drawn again.
int16_t SurligneGrille(PartitionHandle score, MiseEnPageGrilleRecord* grid, int32_t tick);
// The cell under a point, never past the last one shown.
int16_t CelluleGrilleAt(const MiseEnPageGrilleRecord* grid, Point where);
// Whether a cell shows the repeat sign in place of its chords: the same chords as the bar before.
bool CelluleRepeteePrecedente(PartitionHandle score, int16_t cell);
