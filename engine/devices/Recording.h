// Recording: a staff's recorded data, the input drivers and the recording transport.
#pragma once

#include "engine/score/PorteeOps.h"

// Disposes the staff's recorded data and sets its length and flag to 0.
void LibereEnregistrementPortee(PorteeHandle staff);

struct PiloteEntree;
// The sequencer input of the MIDI driver: the next raw message (status byte and two data
// bytes), false when none waits.
typedef bool (*SourceEntreeMidi)(uint8_t bytes[3]);
void SetSourceEntreeMidi(SourceEntreeMidi source);
// Fill a recording input driver's operations (open, close and the others); always succeed.
bool InstalleEntreeMidi(PiloteEntree* pilote);
bool InstalleEntreeAudio(PiloteEntree* pilote);
// Until the devices are driven: how the inputs answer, and how often they were opened and closed.
void SetOuvertureEntreesReussit(bool succeeds);
int32_t GetNbOuverturesEntrees();
int32_t GetNbFermeturesEntrees();
// Refreshes the recording transport for the score.
void ActualiseTransportEnregistrement(PartitionHandle score);
int32_t GetNbActualisationsTransport();
// MIDI recording runs.
bool IsMidiRecording();
// A MIDI-through output is set.
bool IsMidiThruActif();
