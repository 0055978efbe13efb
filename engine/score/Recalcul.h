// Recomputation of a score's derived data: edits mark what became stale,
// readers ask for what they are about to read.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

enum : uint16_t {
  RecalculHorizontal = 1,  // horizontal layout of the measures
  RecalculPages = 2,       // systems and pages
  RecalculTemps = 4,       // measure start ticks and table size
};

void InvalideCalculsPartition(PartitionHandle score, uint16_t bits);
// The same for an edit that changed the score between ticks first and last (INT32_MAX: to its
// end) and nothing else: the measures' and pages' layout is made again from the measure of
// `first`, and the pages after the measure of `last` are taken back as they were once their
// breaks come out as before. A plain invalidation pending, or one to come before the
// recomputation, lays everything out again.
void InvalideCalculsTemps(PartitionHandle score, uint16_t bits, int32_t first, int32_t last);
void RecalculePartition(PartitionHandle score, uint16_t mask);
void SuspendCalculs(PartitionHandle score);
uint16_t ReprendCalculs(PartitionHandle score);
void SetMasqueRecalculs(PartitionHandle score, uint16_t mask);

// Process-wide quiet-update flag (it also filters the shown staves by view). Batch work holds the quiet-update flag: begin returns the flag's previous value, and the
// work ends it only when it was clear before.
bool BeginQuietUpdate();
void EndQuietUpdate();
bool IsQuietUpdate();

// Layout table of the score's current view kind, recomputed when needed.
Handle GetMiseEnPageVue(PartitionHandle score);
