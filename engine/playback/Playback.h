// Playback state of scores and staves: whether a score plays, instrument samples, tempo
// maps, curves and effects of staves, and the events to refresh.
//
// Public headers of engine/playback/:
//   ActiviteMidi.h Anticipation.h CourbesEffets.h DialogueEffets.h EcouteNotes.h EditeurEffets.h
//   EffetsCanaux.h EffetsFX.h EnregistrementAudio.h EnregistrementMidi.h EntreeDigitale.h
//   EtatLecture.h ExpansionNotes.h FluxAudio.h JeuPrepare.h KitLecture.h Lecteur.h NomsLecture.h
//   PedalesSustain.h Playback.h PostProcess.h ReglagesFx.h SelectionFX.h SortieDigitLecture.h
//   SortiesSon.h SuiviLecture.h SyntheBackEnd.h TableTempo.h TouchesJouees.h ValeursCourbes.h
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
