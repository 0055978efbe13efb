// A staff's local metrics: per-measure overrides of its geometry kept in its event table
// (EntreeTableEvenements: a the kind letter, b the 0-based measure, c the value), at most one
// record per kind and measure, in the order they were made.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The kinds: added to the staff's height, base line, chord and lyrics positions, bar-number
// position and tablature base line; the left, right and top margins themselves; the old
// lyric-line masks.
constexpr int16_t kMetriqueHauteur = 'H', kMetriqueBase = 'B', kMetriqueAccords = 'A', kMetriqueParoles = 'P',
                  kMetriqueNumeros = 'N', kMetriqueTablature = 'T', kMetriqueGauche = 'G', kMetriqueDroite = 'D',
                  kMetriqueHaut = 'M', kMetriqueLignesParoles = 'L';

int32_t CountLocalMetrics(PorteeHandle staff);
bool HasLocalMetrics(PartitionHandle score);
// Some staff of the score holds a record of the kind (of any value).
bool HasLocalMetricKind(PartitionHandle score, int16_t kind);
// Every record of the kind on every staff gets the value 0 (the records stay).
void ClearLocalMetricKind(PartitionHandle score, int16_t kind);
// Removes every record of the kind, the others kept in order.
void RemoveLocalMetricKind(PorteeHandle staff, int16_t kind);
// Removes the records of value 0, the others kept in order (the table stays, maybe empty).
void PurgeZeroLocalMetrics(PorteeHandle staff);
void PurgeZeroLocalMetricsScore(PartitionHandle score);
// Moves each relative kind's largest value into the staff's own setting: the effective value
// of every measure stays, the largest record becomes 0 and every measure gets a record.
void NormaliseLocalMetrics(PartitionHandle score);
// n measures inserted at a: the records from a on move by n and the new measures take the
// left margin of the measure they were inserted before (else of the one before them).
void InsertMeasuresLocalMetrics(PartitionHandle score, int16_t a, int16_t n);
// n measures deleted from a: their records go, the later ones move back by n; measure 0
// keeps its left margin when the first measures go.
void DeleteMeasuresLocalMetrics(PartitionHandle score, int16_t a, int16_t n);
void DeleteMeasuresLocalMetricsAfter(PartitionHandle score, int16_t measure, int16_t n);
// Drops the records whose measure lies outside the score and keeps the first record of each
// kind and measure (what a read table may hold).
void BorneLocalMetrics(PartitionHandle score);
Handle DuplicateLocalMetrics(PorteeHandle staff);
void DisposeLocalMetrics(PorteeHandle staff);
void DisposeAllLocalMetrics(PartitionHandle score);
