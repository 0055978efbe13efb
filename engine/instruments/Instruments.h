// Instrument slots and accompaniment entries of a score.
//
// Public headers of engine/instruments/:
//   DegresMicrotonaux.h Microtons.h
#pragma once

#include <cstdint>
#include "engine/playback/EffetsFX.h"
#include "toolkit/core/IxelTypes.h"

enum : int32_t { kZonesSonsMax = 256 };

// A key zone of an instrument's own sampled sounds.
struct ZoneSon {
  int16_t valeurs[4];  // the first is 9999 for zones of old blocks
  int32_t valeur32;
  uint8_t options[3];
};

struct GroupeSon {
  uint8_t octet;
  int32_t valeurs[3];
};

// The instrument's own sampled sounds: settings, zones and one sample per zone.
struct SonsNumeriques {
  uint8_t reserve;
  uint8_t present;      // samples are held (or, in the export variant, embedded)
  int16_t reglages[6];
  uint8_t octetReglage;
  GroupeSon groupes[4];
  uint8_t extension[15];
  int16_t nbZones;      // 0..kZonesSonsMax
  ZoneSon zones[kZonesSonsMax];
  Handle echantillons[kZonesSonsMax];  // 'T020': EnteteEchantillon then the data; null none
};

struct InstrumentRecord {
  char nom[80];       // Name
  int16_t valeur;     // set to 0 by ornament refresh
  int16_t programme;  // MidiProgramChange
  Handle son;         // loaded samples, released by LibereInstrumentsSon
  int16_t transposition;  // KeyShift: semitones from written to sounding pitch
  uint8_t enService;      // slot in use
  uint8_t batterie;       // drum instrument (numbers from 20000)
  int32_t numero;         // SoundID: instrument number
  int16_t noteBatterie;   // MidiDrumKey: drum note of a percussion sound
  int16_t canal;          // MidiChannel, 0-based, 9 for percussion
  OSType source;          // OutputDevice: 'midi', 'obsn', 'vors', 'exmo', 'quic'; 0 the default
  int32_t port;           // port of the output device (MIDI 0..11)
  uint8_t IsCustomInstrument;
  int16_t VelocityOffset, VelocityDepth;
  uint8_t IsVolume, IsPanning, IsFading, IsReverberation, IsChorus;
  int16_t Volume, Panning, Fading, Reverberation, Chorus;
  uint8_t IsCustomVibrato;
  int16_t VibratoDelay, VibratoRaiseDuration, VibratoPeriod, VibratoDepth;
  uint8_t IsCustomTremolo;
  int16_t TremoloDelay, TremoloRaiseDuration, TremoloPeriod, TremoloDepth;
  uint8_t IsCustomFXProcessor;
  ProcesseurFX FXProcessor;
  uint8_t IsMidiBankChange;
  int16_t MidiBankChange;  // 14 bits
  char nomPilote[2047];    // output driver named by older files
  uint8_t tableOnde[512];  // wave table of old files
  int16_t valeurHP;        // kept as read
  SonsNumeriques sons;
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
