// Recording: a staff's recorded data, the input drivers and the recording transport.
#pragma once

#include "engine/score/PorteeOps.h"

// Disposes the staff's recorded data and sets its length and flag to 0.
void LibereEnregistrementPortee(PorteeHandle staff);

struct PiloteEntree;
// Fill a recording input driver's operations: the MIDI driver's (InitPiloteMidi), the pitch
// input's (InitPiloteAudio); true when filled.
bool InstalleEntreeMidi(PiloteEntree* pilote);
bool InstalleEntreeAudio(PiloteEntree* pilote);
// The first selected staff's instrument sent to the through device.
void ActualiseInstrumentThru(PartitionHandle score);
// Refreshes the recording transport for the score: the through instrument follows the selection.
void ActualiseTransportEnregistrement(PartitionHandle score);
int32_t GetNbActualisationsTransport();
// MIDI recording runs.
bool IsMidiRecording();

// The MIDI recording state: the flag, the slot of the track file and the events written.
struct EtatEnregistrementMidi {
  uint8_t enregistre;
  int16_t fichier;
  int32_t nbEvenements;
  DocumentPartition* document;  // the document being recorded
};
EtatEnregistrementMidi* GetEtatEnregistrementMidi();

// One recorded event: the delta in 192ths of a quarter note and the message bytes.
struct EvenementEnregistre {
  uint32_t delta;
  uint8_t nbOctets;
  uint8_t octets[3];
};
typedef bool (*SourceEnregistrementMidi)(DocumentPartition* doc, EvenementEnregistre* out);
void SetSourceEnregistrementMidi(SourceEnregistrementMidi source);
// The next recorded MIDI event for the document; false when none is pending.
bool ReadMidiRecordEvent(DocumentPartition* doc, int32_t* length, uint8_t* bytes, uint32_t* delta);
// The recording source option: 1 the MIDI input, 0 the audio input.
uint8_t GetSourceEnregistrement();
// A MIDI-through output is set.
bool IsMidiThruActif();
// The note dialog: the note's name shown, another typed or played on the MIDI input; true
// with the note set on OK.
bool DialogueHauteurNote(int16_t* note);
// The recording settings dialog on a split pitch (in/out): true with the pitch set when confirmed.
bool DialogueReglagesEnregistrement(int16_t* splitPitch);
