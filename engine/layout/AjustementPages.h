// Layout fitting: the page scale that gives a number of pages, and a number of measures per
// system.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"

// The page count of the document's current score laid out with `setup` (the layout runs).
int32_t CompteePagesReglages(DocumentPartition* doc, PageSetup* setup);
// One bisection of `setup->Scale` over 0.3..1.0 towards `target` pages; leaves in the setup
// the largest scale that met the target, else the scale of the closest count; returns the
// closest count (9999 when no layout ran). A user abort ends it with the best so far.
int32_t ChercheEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target, bool secondPass);
// Searches the scale giving `target` pages (again with page breaks cleared, then for the
// count reached when it misses); returns the page count obtained.
int32_t AjusteEchellePages(DocumentPartition* doc, bool fit, PageSetup* setup, int32_t target);
// A system break after every n-th counted measure of the layout range (a first incomplete
// measure is not counted), over-wide systems shrunk to the page; n <= 0 removes the breaks.
// With `confirm`, message 481 is asked before anything is changed beyond the breaks.
void FixeMesuresParSysteme(PartitionHandle score, int16_t n, bool confirm);
