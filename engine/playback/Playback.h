// Playback state of scores and staves: whether a score plays, instrument samples, tempo
// maps, curves and effects of staves, and the events to refresh.
//
// Public headers of engine/playback/:
//   ActiviteMidi.h Anticipation.h CourbesEffets.h DialogueEffets.h EcouteNotes.h EditeurEffets.h EffetsCanaux.h EnregistrementAudio.h EnregistrementMidi.h EntreeDigitale.h EtatLecture.h ExpansionNotes.h FluxAudio.h JeuPrepare.h KitLecture.h Lecteur.h NomsLecture.h Playback.h PostProcess.h ReglagesFx.h SelectionFX.h
//   SortieDigitLecture.h SortiesSon.h SuiviLecture.h SyntheBackEnd.h ValeursCourbes.h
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

// Headers of this module that its callers outside reach through this one:
#include "engine/playback/ActiviteMidi.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EditeurEffets.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/EntreeDigitale.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/ExpansionNotes.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/playback/NomsLecture.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/playback/PostProcess.h"
#include "engine/playback/ReglagesFx.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/playback/ValeursCourbes.h"
