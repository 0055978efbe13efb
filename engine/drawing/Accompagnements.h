// The accompaniments matrix band of a score: geometry, the cell labels and measure edits.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct AccompagnementFichier;

// The lines of a list of AccompagnementFichier records; line i, null outside the list.
int16_t NbLignesAccompagnement(Handle lines);
AccompagnementFichier* LigneAccompagnement(Handle lines, int32_t i);

int16_t HauteurMatriceAccompagnements(DocumentPartition* doc);
void RectMatriceAccompagnements(DocumentPartition* doc, Rect* out);
void RectColonneAccompagnements(DocumentPartition* doc, Rect* out);
bool PointDansMatriceAccompagnements(DocumentPartition* doc, Point where);
bool PointDansColonneAccompagnements(DocumentPartition* doc, Point where);
int16_t ReglageMatriceAccompagnements(PartitionHandle score);

// The bar number of a measure d ticks after a range's start in a pattern of `length` ticks
// with bars of `barLength`: "1".. repeating with the pattern, "-" off a pattern bar, empty
// for a pattern or bar length of 0. out holds at least 16 bytes.
void NumeroMesureMotif(int64_t d, int32_t length, int32_t barLength, char* out);

// Measure edits.
void InsereMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count, int32_t direction);
void SupprimeMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count);
void SupprimeMesuresAccompagnementsInterieures(PartitionHandle score, int32_t at, int32_t count);
void EffaceAccompagnements(PartitionHandle score, int32_t first, int32_t last);

// Lays copies of the source's ranges from measure first on, each `span` measures after the
// last (one copy for a span of 0), cut at measure last; map gives each range's key in the
// destination (negative: skipped).
void PoseCopiesPlages(Handle source, Handle dest, int32_t first, int32_t last, int32_t span,
                      int32_t (*map)(void* data, int32_t key), void* data);
