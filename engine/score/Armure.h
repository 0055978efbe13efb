// Key signatures: the record, the fifteen built-in keys, tonic arithmetic,
// keys of staves and measures, the concert key and transposition.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Degree kinds (one byte per step C to B).
enum : uint8_t {
  DegreSansSigne = 0,
  DegreDiese = 1,
  DegreBecarre = 2,   // also "not set yet" while a key is built
  DegreBemol = 3,
  DegreDoubleDiese = 4,
  DegreDoubleBemol = 5,
  DegreExplicite = 6,  // microtonal: see the step's explicit pair
};

// Key modes.
enum : int32_t {
  ModeMineur = 0,
  ModeMajeur = 1,
  ModeMicrotonal = 2,
};

// Transposition kinds passed with a key or clef change.
enum : int16_t {
  TranspositionAucune = 0,
  TranspositionMonte = 1,
  TranspositionDescend = 2,
  TranspositionRenomme = 3,
};

#pragma pack(push, 1)
struct PaireExplicite {
  int32_t symbole;   // accidental-symbol code
  int16_t cents;     // deviation in cents
};

struct ArmureRecord {
  uint8_t degres[8];             // C, D, E, F, G, A, B, then an unused byte
  PaireExplicite explicites[7];
  char nom[64];
  uint8_t toniqueDegre;          // 0 (C) to 6 (B)
  int8_t toniqueAlteration;      // 0 or 2 natural, 1 sharp, 3 flat, 4 double sharp, 5 double flat
  int32_t mode;                  // 0 minor, 1 major, 2 microtonal
  int32_t relativeDisplay;
  uint8_t cancel;                // the key's cancelling naturals are asked for (kept in memory)
  uint8_t reserveCancel[3];      // keeps the records that hold a key at their fields' alignment
};
#pragma pack(pop)
static_assert(sizeof(ArmureRecord) == 128);

constexpr int NbArmures = 15;

// Accidentals in force at an event, one kind per diatonic step (2 none).
struct AlterationsCourantes {
  uint8_t degres[7];
};

// Reading and comparing.
int16_t InitArmure(int16_t numero, int16_t mode, ArmureRecord* armure);
// C major: the key of a staff without a setting.
void InitArmureDefaut(ArmureRecord* armure);
int16_t GetNumeroArmure(const ArmureRecord* armure);
int16_t GetToniqueArmure(const ArmureRecord* armure);
int16_t GetToniqueMajeureArmure(const ArmureRecord* armure);
int16_t EgaliteArmures(const ArmureRecord* a, const ArmureRecord* b);
int16_t EgaliteAlterationsArmures(const ArmureRecord* a, const ArmureRecord* b);
bool EstOctaveEntiere(int32_t n);
// Tonic value used for the chord intervals of a concert-key change.
int16_t ValeurIntervalle(const ArmureRecord* a);

// Keys of staves and measures.
void GetArmurePortee(PorteeHandle staff, int16_t measure, ArmureRecord* out);
void GetArmureAtTemps(PorteeHandle staff, int32_t time, ArmureRecord* out);
// While a batch is open (nested batches count), GetArmureAtTemps keeps the last measure's
// key of the last staff asked: a walk over a staff's events looks each measure up once. Open
// it only around work that changes neither the measures nor the staves' settings.
void OuvreLotArmures();
void FermeLotArmures();
struct LotArmures {
  LotArmures() { OuvreLotArmures(); }
  ~LotArmures() { FermeLotArmures(); }
  LotArmures(const LotArmures&) = delete;
  LotArmures& operator=(const LotArmures&) = delete;
};
bool LotArmuresOuvert();
// The open batch's number, never the same for two batches; 0 when none is open. Results kept
// for a batch are stale once the number changes.
uint32_t NumeroLotArmures();
int16_t GetNumeroArmurePortee(PorteeHandle staff, int16_t measure);
int32_t GetAffichageRelatifPortee(PorteeHandle staff, int16_t measure);
int16_t GetFinPlageArmureClef(PartitionHandle score, PorteeHandle staff, int16_t m,
                              Boolean clefWanted, Boolean keyWanted);
void GetArmureConcertMesure(PartitionHandle score, int16_t measure, ArmureRecord* out);
int16_t GetNumeroArmureConcertMesure(PartitionHandle score, int16_t measure);

// Transposition of a key.
void TransposeArmure(const ArmureRecord* source, int16_t n, ArmureRecord* out);
void CombineChangementArmure(const ArmureRecord* reference, const ArmureRecord* requested,
                             const ArmureRecord* current, ArmureRecord* out);

// Writing keys.
void ChangeArmurePortee(PartitionHandle score, PorteeHandle staff, int16_t measure,
                        const ArmureRecord* key, int16_t transposition);
void ReappliqueArmureClef(PartitionHandle score, PorteeHandle staff, int16_t measure,
                          int16_t transposition);
void ChangeArmurePlage(PartitionHandle score, PorteeHandle staff, const ArmureRecord* reference,
                       const ArmureRecord* requested, int16_t first, int16_t end,
                       int16_t transposition, int32_t flagBits, int32_t parameterBits,
                       Boolean wholeKey);
void SetArmurePartition(PartitionHandle score, const ArmureRecord* key, int32_t flags);

// The key on the given tonic whose steps keep, in cents from the tonic, the heights of the
// source's steps; microtonal steps take the nearest kind (of their family first); mode,
// display word and name copied.
void TransposeArmureMicrotonale(const ArmureRecord* source, int16_t step, int16_t alteration,
                                ArmureRecord* out);
// The same, under the name the key services give it.
inline void ConstruitArmureMicrotonale(const ArmureRecord* source, int16_t step, int16_t alteration,
                                       ArmureRecord* out) {
  TransposeArmureMicrotonale(source, step, alteration, out);
}

struct ObjetPortee;
// True when the key in force at the measure of the time has a microtonal step.
bool ArmureMicrotonale(PartitionHandle score, PorteeHandle staff, int32_t time);
// A note without a deviation of its own and spelt by the automatic choice (accidental codes 2
// and 6) takes the deviation of its step when the key in force makes that step microtonal.
void DeviationPasArmure(PartitionHandle score, PorteeHandle staff, int16_t pitch, int16_t code,
                        int32_t time, ObjetPortee* slot);
struct EvenementRecord;
// The same for a note record (its pitch and accidental byte) at the time.
void DeviationPasArmure(PartitionHandle score, PorteeHandle staff, const EvenementRecord* note,
                        int32_t time, ObjetPortee* slot);
// The same for event n of the staff, in its own slot (made when the step gives a deviation);
// the slot's deviation afterwards, 0 for none.
int16_t DeviationPasArmure(PorteeHandle staff, int32_t n);
