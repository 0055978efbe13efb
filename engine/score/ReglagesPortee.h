// Per-measure staff settings: a sorted table of entries, one per measure
// where a staff's key, clef, drawn signs or lyric passes change.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeOps.h"

// Bits of an entry's flag word: what is drawn at its measure.
enum : int32_t {
  ReglageClef = 1,
  ReglageArmure = 2,
  ReglageSignature = 4,
};

constexpr int NbPassagesParoles = 256;

#pragma pack(push, 1)
struct PorteeDescription {
  int16_t measure;               // first measure the entry applies to; sort key
  ArmureRecord key;
  ClefRecord clef;
  int32_t flags;
  int16_t option;                // kept when the entry is overwritten
  int32_t parameter;
  int16_t lyricPasses[NbPassagesParoles];  // lyric line of each repeat pass
  int16_t objectSlot;            // -1 none
};
#pragma pack(pop)
static_assert(sizeof(PorteeDescription) == 664);

// Searches.
// Index of the entry in force at measure m (cached), -1 for none.
int16_t GetIndexReglageAtMesure(PorteeHandle staff, int16_t m);
// Index of the entry that starts exactly at m, -1 for none.
int16_t GetIndexReglagePorteeMesure(PorteeHandle staff, int16_t m);
// Sets out[m - first] to 1 for each measure m of [first, end) where an entry starts.
void MarqueMesuresReglees(PorteeHandle staff, int32_t first, int32_t end, uint8_t* out);
// Measure of the entry after the one in force at m; the score's measure count
// when there is none.
int16_t GetMesureReglageSuivant(PorteeHandle staff, int16_t m);
// True when the entries' measures strictly increase: the entry in force at m then stays in
// force up to FinReglageEnVigueur.
bool ReglagesEnOrdre(PorteeHandle staff);
// Measure of the entry after the one in force at m (of the first entry before any is in
// force); INT16_MAX when there is none.
int16_t FinReglageEnVigueur(PorteeHandle staff, int16_t m);
// Largest measure of the last entry of any staff; 0 without entries.
int16_t GetDerniereMesureReglages(PartitionHandle score);
// 1 when a staff shown in the current view has an entry starting at m with
// nonzero flags (with a nonzero parameter for the second).
int16_t ReglageVisibleAMesure(PartitionHandle score, int16_t ignored, int16_t m);
int16_t ParamReglageAMesure(PartitionHandle score, int16_t ignored, int16_t m);
// Clef and key drawn last at or before m, and the key in force at m - 1.
// Outputs are left alone when the staff has no entries.
void GetReglagesAtMesure(PorteeHandle staff, int16_t m, ArmureRecord* key,
                         ArmureRecord* previousKey, Boolean* keyFound, ClefRecord* clef,
                         Boolean* clefFound);
// Key of the last entry at or before m that draws a key (of measure 0 without one).
void GetArmureReglageMesure(PorteeHandle staff, int16_t m, ArmureRecord* key);

// Changes.
// Writes the entry at m (null key or clef: those in force at m; slot -1 keeps the
// entry's slot, another frees the old one); its index, -1 when the table cannot grow.
int16_t SetReglagePorteeMesure(PorteeHandle staff, int16_t measure, const ArmureRecord* key,
                               const ClefRecord* clef, int32_t flags, int32_t parameter,
                               int16_t objectSlot);
// Removes entry n (never entry 0) and the graphics attached to it.
void SupprimeReglagePortee(PorteeHandle staff, int16_t n);
// Removes entries that change nothing; true when some were removed.
bool CompacteReglagesPortee(PorteeHandle staff);
// Removes each entry at the measure of the entry kept before it (a damaged table), in one
// pass; true when some were removed.
bool SupprimeReglagesMemeMesure(PorteeHandle staff);
// Identity lyric passes for the entry starting exactly at m.
void RazTableLignesParoles(PorteeHandle staff, int16_t m);
// Entries after the first starting at or after measure a move on by b measures.
void DecaleReglagesPortee(PorteeHandle staff, int16_t a, int16_t b);
void DecaleReglagesPartition(PartitionHandle score, int16_t a, int16_t b);
// Upkeep for the deletion of measures a..a+b-1: entries inside go, later ones move
// back, and an entry reaching measure 0 becomes the first (keeping its flags word).
void SupprimeMesuresReglagesPortee(PorteeHandle staff, int16_t a, int16_t b);
void SupprimeMesuresReglagesPartition(PartitionHandle score, int16_t a, int16_t b);
// Copy of the table (tag 'dpTT'); without keepSlots the first entry loses its slot.
Handle DupliqueReglagesPortee(PorteeHandle staff, int16_t keepSlots);
void LibereReglagesPortee(PorteeHandle staff);
// Forgets the table without disposing it.
void DetacheReglagesPortee(PorteeHandle staff);

// Stores a per-measure setting (the notes follow a key or clef change by the given
// transposition); true when it was stored.
bool InsertToolAction(PartitionHandle score, PorteeHandle staff, int16_t measure,
                      const ArmureRecord* key, const ClefRecord* clef, int16_t transposition,
                      int32_t flags, int32_t parameter, int16_t word);
