// The accompaniments band of a score view: the strip of measure ranges above the staves naming
// the accompaniment that plays over each range (the score's range list of kind 0). Its hit
// tests, drawing, mouse handling, the popup of a cell and the menu of its header column.
// Points are packed with the horizontal position in the high 16 bits and the vertical one in
// the low 16 bits. The geometry and the cell labels are in engine/drawing/Accompagnements.h.
//
// Public headers of engine/accompanimentband/:
//   BandeAccompagnements.h GenerationAccompagnement.h
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The dialogs the band opens, installed by the layer that holds them; a missing member is a
// dialog cancelled.
struct RappelsBandeAccompagnements {
  // The choice dialog of the matrix's current range; true when an accompaniment was chosen.
  bool (*choisitAccompagnement)(PartitionHandle score, Handle matrix);
  // The settings dialog of accompaniment n; true on OK.
  bool (*regleAccompagnement)(PartitionHandle score, int16_t n);
  // The pattern of accompaniment n in its editing window; true when kept.
  bool (*editeMotif)(PartitionHandle score, int16_t n);
  // Asks a new name for accompaniment n, with an undo step; 0 when cancelled.
  int16_t (*renomme)(PartitionHandle score, int16_t n);
};
void InstalleRappelsBandeAccompagnements(const RappelsBandeAccompagnements& r);

// Hit tests of a document window; a hidden band answers no test.
bool EstSurLignesBandeAccompagnements(DocumentPartition* doc, int32_t point);
bool EstSurPoigneeBandeAccompagnements(DocumentPartition* doc, int32_t point);
bool EstSurEtiquetteBandeAccompagnements(DocumentPartition* doc, int32_t point);
// The band part under the point (the cursor's code of the range bands).
int16_t CurseurMatriceAccompagnements(DocumentPartition* doc, int32_t point);
void InvalideMatriceAccompagnements(DocumentPartition* doc);

// Draws the band (with its header column when asked) between two times into the current port;
// its height, 0 when hidden.
int16_t DessineMatriceAccompagnements(DocumentPartition* doc, bool header, int32_t from, int32_t to,
                                      const Rect* update);

// Mouse: a click in the rows (a new range or a double click on one opens the choice dialog;
// Option or the second button the cell's popup), the grip's drag, the header column (row
// buttons, else the band menu).
void ClicMatriceAccompagnements(DocumentPartition* doc, int32_t point);
void RedimensionneMatriceAccompagnements(DocumentPartition* doc, int32_t point);
void MenuColonneAccompagnements(DocumentPartition* doc, int32_t point);
// Plays measure `measure` of accompaniment `line` alone, over and over while the mouse button is
// held (the last time once it leaves `rect`, when given); a staff made for it goes after, and
// the score's selection and play settings come back. Nothing while the score plays.
void EcouteMesureAccompagnement(PartitionHandle score, int16_t line, int16_t measure, const Rect* rect);
// The popup of range `range` at the point; 1 when something changed.
int16_t MenuCaseAccompagnement(PartitionHandle score, int32_t point, int32_t range);
