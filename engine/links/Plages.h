// Range lists: the accompaniment (kind 0) and rhythm (kind 1) matrices of a score, one
// relocatable block ('T154') of a header followed by its ranges, and their upkeep under
// measure edits.
#pragma once

#include <cstdint>

#include "engine/score/ListesPlages.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"


void VidePlages(Handle list);
void DetacheEffetsPlages(Handle list);
// GetHauteurPlages, PlagesDe, NbPlages: engine/score/ListesPlages.h.
int32_t RecalculeHauteurPlages(Handle list);  // 1 when the height changed
// Appends one range (a copy of range source when source >= 0); its index, -1 on failure.
int32_t AjoutePlage(Handle list, int32_t source, int16_t row, int16_t first, int16_t last,
                    int16_t key);
void SupprimePlagesVides(Handle list);
int32_t ChercheDernierePlageRangee(Handle list, int16_t row, int16_t measure);
bool ListePlagesContientCle(Handle list, int16_t key);
bool PlageActivePourElement(Handle list, int16_t key);
void SupprimeReferencePlages(Handle list, int16_t key);
void DecalePlagesMesures(PartitionHandle score, Handle list, int32_t a, int32_t n, int32_t d);
void SupprimeIntervallePlages(PartitionHandle score, Handle list, int32_t a, int32_t n);
void EffaceIntervallePlages(Handle list, int32_t a, int32_t b);
Handle CopiePlagesEntre(Handle list, int32_t a, int32_t b);
// map(data, source key) gives the destination key, negative to skip the range.
void InserePlagesDepuis(Handle source, Handle dest, int32_t a, int32_t b,
                        int32_t (*map)(void* data, int32_t key), void* data);
// Lays copies of the source's ranges from measure first on, each `span` measures after the
// last (one copy for a span of 0), cut at measure last; map gives each range's key in the
// destination (negative: skipped).
void PoseCopiesPlages(Handle source, Handle dest, int32_t first, int32_t last, int32_t span,
                      int32_t (*map)(void* data, int32_t key), void* data);
// 0 when the user refused the confirmation (the list is then unchanged).
int32_t ResoutChevauchementsPlage(DocumentPartition* doc, Handle list, int32_t n, bool confirm);
void NettoieListePlages(Handle list);
// Removes range i (a bad index is reported with "DeleteRange: bad index %d").
void SupprimePlageIndex(Handle list, int32_t i);
