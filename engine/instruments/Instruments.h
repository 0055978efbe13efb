// Instrument slots and accompaniment entries of a score.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct InstrumentRecord {
  char nom[64];
  int16_t valeur;     // set to 0 by ornament refresh
  int16_t programme;
  Handle son;         // loaded samples, released by LibereInstrumentsSon
  int16_t transposition;  // semitones from written to sounding pitch
  uint8_t enService;      // slot in use
  uint8_t batterie;       // drum instrument (numbers from 20000)
  int32_t numero;         // instrument number
  int16_t noteBatterie;   // drum note of a percussion sound
  int16_t canal;          // MIDI channel, 9 for percussion
  OSType source;          // sound-source code, 0 the default
};

struct AccordeonRecord {
  int16_t portee;     // staff generated for the accompaniment line, -1 none
  int16_t instrument;  // instrument index of the line
  Handle objet;       // attached object
};

#include "engine/score/PorteeOps.h"

struct ArmureRecord;

// The key with the given tonic whose degrees keep, in cents from the tonic,
// the intervals of the source key; mode, display word and name copied.
void ConstruitArmureMicrotonale(const ArmureRecord* source, int16_t step, int16_t alteration,
                                ArmureRecord* out);

// Instrument slots of a score.
bool AllocInstrumentSlot(PartitionHandle score);
void SetNomInstrument(PartitionHandle score, int16_t n, const char* name);
void LibereInstrumentsSon(PartitionHandle score);
bool DupliqueInstruments(PartitionHandle src, PartitionHandle dst);
// Appends an instrument with that number, name and sound source (0 the default); its
// index, negative on failure.
int16_t CreeInstrumentNumero(PartitionHandle score, int32_t number, const char* name,
                             OSType source);
// Index of the in-use instrument with that number, negative when none.
int16_t ChercheInstrumentNumero(PartitionHandle score, int32_t number);

// Accompaniment list.
bool DupliqueAccompagnements(PartitionHandle src, PartitionHandle dst);
void DetacheAccompagnements(PartitionHandle score);
void LibereAccompagnements(PartitionHandle score);
void SupprimeAccordeon(PartitionHandle score, int16_t n);

PorteeHandle GetPorteeDialogueInstrument();
void SetPorteeDialogueInstrument(PorteeHandle staff);
void DeplacePorteeSourceGeneree(PartitionHandle score, int16_t oldIndex, int16_t newIndex);
void SupprimePorteesAccordage(PartitionHandle score);
void RegenerePorteesAccordage(PartitionHandle score, int16_t option);
void SupprimePorteesInstrumentStandard(PartitionHandle score);
void RegenerePorteesInstrumentStandard(PartitionHandle score);

// Prepares the metronome's sound for the score again.
void PrepareMetronome(PartitionHandle score);
int32_t GetNbPreparationsMetronome();

// Accordion and fretted parts of a staff's part record.
struct TablatureRecord;
void ChargeDefGuitare(TablatureRecord** part);
void ChargeDefAccordeon(TablatureRecord** part);
void LibereDonneesAccordeon(TablatureRecord** part);
void InstallePartieAccordeon(PorteeHandle staff);
void InstalleRappelsAccordeon(PorteeHandle staff);
