// The score model: documents, scores, staves, events and the records they hold.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/score/:
//   AccesEvenements.h Armure.h ChampsEvenement.h ChampsFichier.h Clef.h Document.h
//   EvenementRecord.h FenetreDocument.h GraphicSetupPartition.h InstrumentRecord.h
//   LigneTextePortee.h ListesPlages.h LongRect.h MesureRecord.h ObjetFXRecord.h ObjetsPortee.h
//   Observateurs.h OrdreJeu.h Portee.h PorteeOps.h PorteeQueries.h PrefixeTexteStyle.h Recalcul.h
//   ReglagesGraveurPartition.h ReglagesMarques.h ReglagesPage.h ReglagesPortee.h Score.h
//   SelectionPartition.h StylesTexte.h SubdivisionGrille.h Tablature.h TextStyleRecord.h
//   ValeursAccords.h VueRecord.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/score/AccesEvenements.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/ChangementsReglages.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Clef.h"
#include "engine/score/Diatonique.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/FinPortee.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/Groupes.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/LongRect.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Microtons.h"
#include "engine/score/ObjetFXRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Ornements.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Partition.h"
#include "engine/score/Placeholders.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesAccords.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/score/ReglagesMarques.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPage.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/SubdivisionGrille.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/TimeModel.h"
#include "engine/score/ValeursAccords.h"
