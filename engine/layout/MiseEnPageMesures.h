// Horizontal layout of the measures: the geometry fields of each entry.
#pragma once

#include <cstdint>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// Lays out measures first..count-1 of `table` at `resolution`; `format` is the page
// format or null; `limit` is an x distance from the first measure's start, -1 for none.
void CalculeMiseEnPageMesures(PartitionHandle score, const void* format, Handle table,
                              int32_t first, int32_t count, int16_t resolution, int32_t limit);
// Note-area scale of one entry from the end space stored in it.
float GetEchelleNotesMesure(PartitionHandle score, const MesureRecord* entry);
// Start ticks only of entries first..count-1 of `table`.
void CalculeTempsDebutMesures(PartitionHandle score, Handle table, int32_t first, int32_t count);
