// The score model: documents, scores, staves, events and the records they hold.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/score/:
//   AccesEvenements.h Armure.h ChampsEvenement.h ChampsFichier.h ChangementsReglages.h Clef.h
//   Document.h EntreesEnregistrement.h EvenementRecord.h Evenements.h GeometrieMesures.h
//   GrillePortee.h Groupes.h Hampes.h LigneTextePortee.h ListesRectangles.h LongRect.h
//   MenusTemporaires.h MesureRecord.h Metrique.h MetriquesPortee.h ObjetsGraphiquesPage.h
//   ObjetsPortee.h OrdreJeu.h Ornements.h Partition.h Placeholders.h Portee.h PorteeKinds.h
//   PorteeList.h PorteeOps.h PorteeQueries.h PorteesAuPoint.h PorteesChantees.h
//   PressePapiersMesures.h Recalcul.h ReglagesMesures.h ReglagesPortee.h SlotsObjets.h
//   SuiviLecture.h SuppressionEvenements.h Tablature.h TableMesures.h TempsAudio.h
//   TempsEvenements.h TimeModel.h
#pragma once
