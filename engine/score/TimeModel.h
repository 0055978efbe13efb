// Time model: measure lengths and starts, the measure at a time, beat groupings and the
// 128-bit beaming masks, beat times, multi-measure rests, the selection's measures, tempo
// conversions and the shared search and rounding helpers.
#pragma once

#include <cstdint>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// Measure lengths and starts.
int32_t GetDureeEltMesure(const MesureRecord* mesure);
int32_t GetDureeMesure(PartitionHandle score, int32_t n);
int32_t GetDureeMesureComposee(PartitionHandle score, int32_t n);
int32_t GetTempsDebutMesure(PartitionHandle score, int32_t n);
int32_t GetMesureAtTemps(PartitionHandle score, int32_t t);

// Beat groupings and beats.
int32_t GroupementDeNumerateur(int32_t numerateur);
int32_t GetGroupementTemps(PartitionHandle score, int32_t n);
int32_t GetGroupementTempsCompose(PartitionHandle score, int32_t n);
int32_t GetTempsBattue(PartitionHandle score, int32_t n, int32_t battue, int32_t centiemes);
void GetBattueAtTemps(PartitionHandle score, int32_t t, int16_t* mesure, int16_t* battue,
                      int16_t* centiemes);

// 128-bit sets of eight 16-bit words: bit n is bit (n mod 16) of word (n div 16) mod 8.
void SetBit128(int32_t n, int32_t v, uint16_t* set);
int32_t TestBit128(int32_t n, const uint16_t* set);

// Default beaming of a numerator: a group ends after every (numerator / grouping)
// units. Bits from numerator - 1 on (127 on above 128) are left as they are.
void CalculeMasqueGroupement(int32_t numerateur, uint16_t* masque);

// Time-signature block of a measure.
void GetSignatureMesure(PartitionHandle score, int32_t n, SignatureMesure* out);
uint8_t EstSignatureAfficheeMesure(PartitionHandle score, int32_t n);
int32_t TesteFlagSignaturePortee(PorteeHandle staff, int32_t n);

// Multi-measure rests (read from the current view's layout table).
bool EstMesureDansGroupeSilence(PartitionHandle score, int32_t n);
int32_t GetDureeGroupeSilence(PartitionHandle score, int32_t n);

// First and last measure of the selection; either out value may be null.
void GetMesuresSelection(PartitionHandle score, int16_t* premiere, int16_t* derniere,
                         int32_t flag);

// Milliseconds and ticks at the score tempo.
int32_t MsVersTemps(PartitionHandle score, int32_t ms);
int32_t TempsVersMs(PartitionHandle score, int32_t t);

// Searches over records sorted ascending on a key at byte position `position`:
// -1 below the first key, the first of a run of equal keys on a match,
// otherwise the last record whose key is below the value.
int32_t RechercheTableTriee(const void* base, int32_t count, int32_t taille, int32_t position,
                            int32_t valeur);
int32_t RechercheDichotomique(const void* base, int32_t count, int32_t taille, int32_t position,
                              int32_t valeur);
int32_t RechercheDichotomiqueReel(const void* base, int32_t count, int32_t taille,
                                  int32_t position, float valeur);

// a * b / c rounded half away from zero, in single precision.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// Entries the measure table really holds (0 without a table).
int32_t NbEntreesTableMesures(PartitionHandle score);

// The two texts a time signature draws (C strings of at most size - 1): 1 when the first is
// the common-time or cut-time sign ("c", "C", "C C") and the second empty, else 0 with the
// shown numerator (and "+" the added part) and the denominator, each empty when not positive.
int32_t TexteChiffrage(const SignatureMesure* signature, char* numerateur, char* denominateur,
                       int32_t size);
