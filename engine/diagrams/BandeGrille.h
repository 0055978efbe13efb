// The chord grid's band above the score: a menu button and a title, then one cell per bar
// split into its beats, a chord name in each, with a diagram under it when asked.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Title of the band.
constexpr int16_t kMessageTitreGrille = 51;

// Draws the cells of the bars from the bar of `from` to the bar of `to` into the band (window
// units, the score view), the title and menu button first with `title`; only what meets the
// clip. The band's height, 0 when the grid is not shown. In page mode the band is a system's
// on a page (its bars from the band's left edge, lengths in points through DocToScreen, cells
// erased rather than framed), drawn whatever the document's display flag.
int16_t DessineGrilleAccords(DocumentPartition* doc, const Rect* band, bool title, int32_t from, int32_t to,
                             const Rect* clip, bool pageMode = false);
