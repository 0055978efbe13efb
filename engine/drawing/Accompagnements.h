// The accompaniments matrix band of a score: geometry and the cell labels.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct AccompagnementRecord;

// The entries of an accompaniment list block; entry i, null outside the list.
int16_t NbLignesAccompagnement(Handle lines);
AccompagnementRecord* LigneAccompagnement(Handle lines, int32_t i);
// Entry i of the score's list, null outside it.
AccompagnementRecord* AccompagnementPartition(PartitionHandle score, int32_t i);

int16_t HauteurMatriceAccompagnements(DocumentPartition* doc);
void RectMatriceAccompagnements(DocumentPartition* doc, Rect* out);
void RectColonneAccompagnements(DocumentPartition* doc, Rect* out);
bool PointDansMatriceAccompagnements(DocumentPartition* doc, Point where);
bool PointDansColonneAccompagnements(DocumentPartition* doc, Point where);
// Help texts: the band's item 5 left of the pane's left edge plus the margin, else item 7; the
// column's item 4.
void AideMatriceAccompagnements(DocumentPartition* doc, Point where);
void AideColonneAccompagnements();
int16_t ReglageMatriceAccompagnements(PartitionHandle score);

// The bar number of a measure d ticks after a range's start in a pattern of `length` ticks
// with bars of `barLength`: "1".. repeating with the pattern, "-" off a pattern bar, empty
// for a pattern or bar length of 0. out holds at least 16 bytes.
void NumeroMesureMotif(int64_t d, int32_t length, int32_t barLength, char* out);

// The matrix's measure edits: engine/measures/InsertionMesures.h.
