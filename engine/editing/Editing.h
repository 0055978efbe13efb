// Editing commands on staves and scores: a new staff shown, the time caches, bar-action
// widths and the scroll origin.
//
// Public headers of engine/editing/:
//   ActionsMesure.h BandesDocument.h BarreNavigation.h ChoixCouleurs.h ClicsGroupes.h CurseurTemps.h
//   Defilement.h DiagrammesObjets.h DialoguesPortee.h Editing.h EditionGroupes.h EditionParoles.h
//   EffetsPortees.h EnregistrementMidi.h EntetesPages.h EnveloppesNuances.h EtapesAnnulation.h
//   Fenetres.h FichiersASupprimer.h HauteursSymboles.h InsertionMesuresPartition.h
//   LibellesRythmes.h LignesParoles.h Metrique.h NotesBatterie.h NotesPianoRoll.h NumerosMesures.h
//   Panes.h ParcoursSelection.h ParolesTextes.h PartieTablature.h PassagesParoles.h
//   PistesPianoRoll.h PorteesGenerees.h PorteesLois.h PressePapiersMesures.h RectsObjets.h
//   SaisieLigne.h SonsReels.h SuppressionEvenements.h SuppressionMesures.h TextesActionsMesure.h
//   Transposition.h ValeursSelection.h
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
