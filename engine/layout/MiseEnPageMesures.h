// Horizontal layout of the measures: the geometry fields of each entry.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// Lays out measures first..count-1 of `table` at `resolution`; `format` is the page
// format or null; `limit` is an x distance from the first measure's start, -1 for none.
void CalculeMiseEnPageMesures(PartitionHandle score, const void* format, Handle table,
                              int32_t first, int32_t count, int16_t resolution, int32_t limit);
// The slots holding grace notes before their notes (staff, slot), found once for a page
// layout's system trials; the events and slots must not change meanwhile.
struct SlotsGraces {
  std::vector<std::pair<int16_t, int32_t>> slots;
  bool pret = false;
};
void PrepareSlotsGraces(PartitionHandle score, SlotsGraces* out);
// A span in which no object slot of the score gains or loses grace notes, is hidden or shown,
// or changes its owner or the owner's pitch (beaming and its slurs' shaping): the horizontal
// layouts run in it share one search of the grace slots. Spans of one score nest; one of
// another score inside shares nothing.
struct GracesFigees {
  explicit GracesFigees(PartitionHandle score);
  ~GracesFigees();
  GracesFigees(const GracesFigees&) = delete;
  GracesFigees& operator=(const GracesFigees&) = delete;
  PartitionHandle score = nullptr;
};
// The same with the bar actions' widths of measures 0..widthCount-1 given, the grace slots and
// the measures where a staff's settings start (`settingsStarts[m]` nonzero for m below
// `startCount`, from MarqueDebutsReglages); a page layout reads them once for all its system
// trials; null finds them.
void CalculeMiseEnPageMesuresAvec(PartitionHandle score, const void* format, Handle table, int32_t first,
                                  int32_t count, int16_t resolution, int32_t limit, const int32_t* actionWidths,
                                  int32_t widthCount, const SlotsGraces* slotsGraces = nullptr,
                                  const uint8_t* settingsStarts = nullptr, int32_t startCount = 0);
// Marks into out[0..n-1] the measures where some staff's settings start; the staves' settings
// must not change while the marks are used.
void MarqueDebutsReglages(PartitionHandle score, int32_t n, uint8_t* out);
// Those widths for measures 0..n-1 of `table` at `resolution` into out[0..n-1].
void LargeursActionsTable(PartitionHandle score, Handle table, int16_t resolution, int32_t n, int32_t* out);
// Note-area scale of one entry from the end space stored in it.
float GetEchelleNotesMesure(PartitionHandle score, const MesureRecord* entry);
// Start ticks only of entries first..count-1 of `table`.
void CalculeTempsDebutMesures(PartitionHandle score, Handle table, int32_t first, int32_t count);
