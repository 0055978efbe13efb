// The page setup each page of a layout was laid out with, and the rescaling of a layout (its
// measure table and page records) from one resolution to another.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

// The page setup of page `page` (1-based) of the document's layout, after the pending
// recomputation: the lyrics-and-diagrams setup when the first item of kind 4, 9 or 10 comes
// before any item of kind 5, the chord-grid setup when an item of kind 5 comes first, else
// (and out of range) the main setup.
PageSetup GetPageSetupPage(DocumentPartition* doc, int32_t page);
// The same with the custom-export setup as default, unless export with the main setup is on.
PageSetup GetPageSetupPageExport(DocumentPartition* doc, int32_t page);
// The process-wide switch of graphic export with the main page setup; returns the previous value.
bool SetExportReglagesPrincipaux(bool on);
// For the general view and then each view: switches to it, runs the whole recomputation and
// stores its page count (SetNbPagesVue); the view current before is current again at the end.
void ComptePagesVues(DocumentPartition* doc);
// Page `page` (1-based) counted across the views' stored page counts, in the order above:
// switches to the view holding it and answers that page's setup as GetPageSetupPage does; the
// main setup past the last view's pages or without score.
PageSetup GetPageSetupPageVues(DocumentPartition* doc, int32_t page);
// Some item of page `page` (1-based) is the score's first system.
bool IsPagePremierSysteme(DocumentPartition* doc, int32_t page);

// Rescales a laid-out measure table by `factor`, each run of measures up to a system break
// from its own start; returns the factor. A table without measures is left alone.
float EchelleMesures(PartitionHandle score, Handle table, float factor);
// Rescales the document score's layout (its layout measure table, pages, items and staff
// lines) from resolution `from` to `to`. Does nothing when either is not positive.
void EchelleMiseEnPage(DocumentPartition* doc, float from, float to);

void ResetEchellesPages();
