// Instrument slots and accompaniment entries of a score.
//
// Public headers of engine/instruments/:
//   Instruments.h
#pragma once

#include <cstdint>
#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/IxelTypes.h"

#include "engine/score/PorteeOps.h"

struct ArmureRecord;


// Instrument slots of a score. Appends a cleared slot in service (the slots before it and
// the staves' pointers to them kept); false when memory is short.
bool AllocInstrumentSlot(PartitionHandle score);
void SetNomInstrument(PartitionHandle score, int16_t n, const char* name);
void LibereInstrumentsSon(PartitionHandle score);
// Copies every slot; the copies' own samples are duplicated, the loaded sound is not.
bool DupliqueInstruments(PartitionHandle src, PartitionHandle dst);
// Appends an instrument with that number, name and sound source (0 the default); its
// index, negative on failure.
int16_t CreeInstrumentNumero(PartitionHandle score, int32_t number, const char* name,
                             OSType source);
// True when some staff of the score plays instrument slot n.
bool InstrumentUtiliseParPortee(PartitionHandle score, int16_t n);
// Index of the in-use instrument with that number, negative when none.
int16_t ChercheInstrumentNumero(PartitionHandle score, int32_t number);

// Copies an instrument record into target with its own copies of the samples (the loaded
// sound is not copied); false when memory is short, target then without samples.
bool CopieInstrument(const InstrumentRecord* source, InstrumentRecord* target);
// Index of a new instrument copying instrument n under the name "base-k"; -1 when none.
int16_t CopieInstrumentCopie(PartitionHandle score, int16_t n);
// Releases the instrument's loaded sound and samples.
void ResetInstrumentSon(InstrumentRecord* instrument);
// Releases the instrument's samples (every zone's handle) and clears their count.
void LibereEchantillonsInstrument(InstrumentRecord* instrument);

// Velocity layers of a sampled instrument (0 to 3). The number of layers: one more than
// the highest layer of its zones, at most 4; 0 without zones.
int16_t NbCouchesInstrument(const InstrumentRecord* instrument);
// Layer n's lowest and highest velocity and the levels there; layer 0's low is always 0 and
// layer 3's high always 127. Another n is logged and leaves the outputs as they are.
void GetParamLayer(const InstrumentRecord* instrument, int16_t n, int16_t* low, int16_t* lowLevel,
                   int16_t* high, int16_t* highLevel);
// Stores them as signed bytes (layer 0's low and layer 3's high are not stored).
void SetParamLayer(InstrumentRecord* instrument, int16_t n, int16_t low, int16_t lowLevel, int16_t high,
                   int16_t highLevel);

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

// Prepares the metronome's sound for the score again; false when it cannot.
bool PrepareMetronome(PartitionHandle score);
int32_t GetNbPreparationsMetronome();
// Removes the instruments that no staff uses.
void RemoveUnusedInstruments(PartitionHandle score);
int32_t GetNbNettoyagesInstruments();

// Accordion and fretted parts of a staff's part record.
struct TablatureRecord;
void ChargeDefGuitare(TablatureRecord** part);
void ChargeDefAccordeon(TablatureRecord** part);
void LibereDonneesAccordeon(TablatureRecord** part);
void InstallePartieAccordeon(PorteeHandle staff);
void InstalleRappelsAccordeon(PorteeHandle staff);
// The staff's instrument and chord settings dialog; true when something changed.
bool DialogueInstrumentPortee(PorteeHandle staff);

// Outputs and the instrument dialogs of the staff outputs dialog.
// The display name of an output port ("MIDI %d" from 1 for MIDI ports) into out (size bytes).
void NomPortSortie(char* out, int32_t size, OSType source, int32_t port);
// The instrument selection dialog; true when confirmed.
bool InstrumentDialog(DocumentPartition* doc, PorteeHandle staff, int32_t flags, int32_t flags2, const Rect* rect);
// Asks a new instrument name (at most 80 characters, not empty, not used in the score);
// false when cancelled.
bool DemandeNomInstrument(PartitionHandle score, char* name);
// The instrument-to-output assignment dialog (1031).
void DialogueAssignationSorties(DocumentPartition* doc);

// The picture dialog of picture graphic object n of the staff at the given scales; true on OK.
bool DialogueImage(PartitionHandle score, PorteeHandle staff, int16_t n, float scaleH, float scaleV);

// Headers of this module that its callers outside reach through this one:
#include "engine/instruments/Alterations.h"
#include "engine/instruments/DegresMicrotonaux.h"
