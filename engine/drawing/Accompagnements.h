// The accompaniments matrix band of a score: geometry, the cell labels, measure edits and
// the clipboard type 'ACCO'.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

enum : uint32_t { kMagicAccompagnements = 0xCAFEDECAu };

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

// The parts of 'ACCO' data; ReadDonnees gives false for bad data (nothing kept then).
struct DonneesAccompagnements {
  int16_t measures;
  Handle ranges;   // range list of kind 0
  Handle lines;    // AccompagnementFichier records, null for none
};
bool LitDonneesAccompagnements(const void* data, int32_t size, DonneesAccompagnements* out);
void LibereDonneesAccompagnements(DonneesAccompagnements* d);

// Copies measures first..last of the matrix; nothing without accompaniment lines. True.
bool CopieAccompagnements(PartitionHandle score, int32_t first, int32_t last);
// Pastes the clipboard's ranges over first..last; false without valid 'ACCO' data.
bool ColleAccompagnements(PartitionHandle score, int32_t first, int32_t last, bool keepExisting);
