// The engraver: its spacing of the notes inside each measure (a column of stops per measure,
// cached per score) and the conversions between time and x over that spacing.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "toolkit/core/IxelTypes.h"

// One stop of a measure.
#pragma pack(push, 1)
struct TaquetRecord {
  int16_t portee;             // staff that made the stop (its own in the improved mode)
  int32_t temps;              // absolute time, ticks
  uint8_t alteration;         // a note starting here shows an accidental
  uint8_t alterationLarge;    // shown with a cancellation sign
  uint8_t alterationParenthese;
  uint8_t noteParenthese;
  uint8_t marqueMicrotonale;
  uint8_t crochet;            // an unbeamed note shorter than a quarter starts here
  int16_t appogAvant, appogApres;   // grace notes before and after
  int16_t x;                  // engraver units from the measure's start
  int16_t parolesAvant, parolesApres;
};
#pragma pack(pop)
static_assert(sizeof(TaquetRecord) == 22);

// The working table: stops of the last measure computed or loaded.
const TaquetRecord* TaquetsCourants();
int16_t NbTaquetsCourants();
int16_t CapaciteTaquetsCourants();
// Empties and frees the working table.
void ResetTaquets();

// A staff the engraver spaces: kind 3 with its own flag, or a shown standard staff of kind 0,
// 7 or 8.
bool IsPorteeGravee(PorteeHandle staff);

// Index of the stop for time (see the stop rules of the table); -1 when the table cannot grow.
int16_t AddPositionTaquet(int32_t time, int16_t staff, bool perStaff, int16_t start);
// Space after a stop followed by the next one delta ticks later.
int32_t EspacePourDuree(const ReglagesGraveur* r, int64_t delta);
// Computes measure n into the working table and the score; the scan start for measure n + 1.
int32_t CalculeTaquetsMesure(PartitionHandle score, int32_t n, int32_t scanStart);
// The stops of measure n (clamped to the measures) in the working table, from the cache or
// computed and cached.
void ChargeTaquetsMesure(PartitionHandle score, int32_t n);
// The same, then a copy of the stops in a new block ('taqu'); null when it cannot be made.
Handle CopieTaquetsMesure(PartitionHandle score, int32_t n);
// Rebuilds the cache of the document's current score; 0.
int32_t RecalculeEspacementGraveurPartition(PartitionHandle score);
// Rebuilds the cache of the document's current score, then offers to clear the note-head
// shifts of the engraved staves.
void ActualiseGraveurDocument(DocumentPartition* doc);
// Measure n is computed again the next time it is loaded (after an edit inside it).
void OublieTaquetsMesure(PartitionHandle score, int32_t n);
// Frees the score's cache.
void LibereCacheGraveur(PartitionHandle score);
// Points (time offset, engraved x) of measure n sorted by time ('enph'); null out of range.
struct PointTempsX {
  int32_t temps;
  int32_t x;
};
Handle TableTempsXMesure(PartitionHandle score, bool useScoreTable, int32_t n);
int32_t AjoutePointTempsX(PointTempsX point, Handle block, int32_t count);
// Gap between grace notes of the score's graphic settings.
int16_t GetEcartAppogiatures(PartitionHandle score);

// Time and x over the engraved spacing (negative where noted).
int32_t GetXOfTempsGraveur(PartitionHandle score, int32_t time);
int32_t GetXOfTempsGraveurVue(PartitionHandle score, int32_t time);
int32_t DecalageXTempsGraveur(PartitionHandle score, bool useScoreTable, int32_t measure, int32_t offset,
                              int32_t width);
int32_t TimeToPixelGraveur(PartitionHandle score, int32_t time);
int32_t TempsPourFractionMesure(PartitionHandle score, bool useScoreTable, int32_t measure, float fraction,
                                float* asFloat);
int32_t PixelToTimeGraveur(PartitionHandle score, int32_t x);
int32_t GetTempsOfXGraveur(PartitionHandle score, int32_t x);
int32_t GetXTaquetMesure(PartitionHandle score, int32_t measure, int32_t time);
