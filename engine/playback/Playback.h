// Playback state of scores and staves: whether a score plays, instrument samples, tempo
// maps, curves and effects of staves, and the events to refresh.
//
// Public headers of engine/playback/:
//   DialogueEffets.h EcouteNotes.h EffetsFX.h Lecteur.h PedalesSustain.h SelectionFX.h
//   SuiviLecture.h TableTempo.h
#pragma once

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

bool EstPartitionJouee(PartitionHandle score);
void StoppeLecture(int16_t a, int16_t b);
void LibereCartesTempo(PartitionHandle score);
Handle CopieCourbesPortee(PorteeHandle staff);
void LibereCourbesPortee(PorteeHandle staff);
Handle DupliqueFX(PorteeHandle staff);
void LibereFX(PorteeHandle staff);

// Sets the changed byte of the staff's events from `premier` up to `fin`.
void MarqueElementsAMettreAJour(PorteeHandle staff, int32_t premier, int32_t fin);
