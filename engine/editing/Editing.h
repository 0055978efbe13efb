// Editing commands on staves and scores: a new staff shown, the time caches, bar-action
// widths and the scroll origin.
//
// Public headers of engine/editing/:
//   Defilement.h Editing.h LignesParoles.h ParcoursSelection.h PartieTablature.h
//   SuppressionEvenements.h
#pragma once

#include "engine/score/PorteeOps.h"

void MontreNouvellePortee(DocumentPartition* doc);
void LibereCacheTempsPortee(PorteeHandle staff);
void LibereCachesTempsPartition(PartitionHandle score);

// Width in view units of the bar actions (repeats, endings) at the start of measure m.
int32_t LargeurActionsMesure(PartitionHandle score, int32_t m);
// The same for measures first..first+n-1 into out[0..n-1], in one pass over the actions.
void LargeursActionsMesures(PartitionHandle score, int32_t first, int32_t n, int32_t* out);
struct ArmureRecord;
struct ClefRecord;

// Headers of this module that its callers outside reach through this one:
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/BandesDocument.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/DiagrammesObjets.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/editing/EditionParoles.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/editing/EnregistrementMidi.h"
#include "engine/editing/EntetesPages.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/EtapesAnnulation.h"
#include "engine/editing/Fenetres.h"
#include "engine/editing/FichiersASupprimer.h"
#include "engine/editing/HauteursSymboles.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/LibellesRythmes.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/MesuresPisteAudio.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/NotesBatterie.h"
#include "engine/editing/NotesPianoRoll.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/editing/Panes.h"
#include "engine/editing/ParolesTextes.h"
#include "engine/editing/PartieTablature.h"
#include "engine/editing/PassagesParoles.h"
#include "engine/editing/PistesPianoRoll.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/editing/PorteesLois.h"
#include "engine/editing/PressePapiersMesures.h"
#include "engine/editing/RectsObjets.h"
#include "engine/editing/SaisieLigne.h"
#include "engine/editing/SonsReels.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/editing/TextesActionsMesure.h"
#include "engine/editing/Transposition.h"
#include "engine/editing/ValeursSelection.h"
