// The printed sheet of a neck's chord diagrams (Print > "Print the chord library...").
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

// Prints the sheet of the neck (negative: the user chooses it, from the last one chosen) of the
// list (null: the library; the piano's own list for neck 4000). False when nothing was printed.
bool ImprimeDiagrammes(Handle list, int32_t neck);
// The list and neck the page callback draws (the list is the caller's; the piano's own list for
// neck 4000, the library for a null list).
void PrepareImpressionDiagrammes(Handle list, int32_t neck);
// The print engine's page callback of the sheet: page `index` at the paper's resolution.
int32_t DessinePageFeuilleDiagrammes(DocumentPartition* doc, PageSetup* setup, void*, int16_t index, int16_t, int16_t,
                                     const InfoPapier* paper);
// Installs ImprimeDiagrammes as the dialog hooks' print of a neck's sheet (the neck editor's).
void InstalleImpressionDiagrammes();
