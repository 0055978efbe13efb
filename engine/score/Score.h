// The score model: documents, scores, staves, events and the records they hold.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/score/:
//   AccesEvenements.h AnnotationRecord.h Armure.h ChampsEvenement.h ChampsFichier.h ChangementsReglages.h CiblesSaut.h
//   Clef.h Diatonique.h Document.h EvenementRecord.h Evenements.h FenetreDocument.h FinPortee.h
//   GraphicSetupPartition.h Groupes.h InstrumentRecord.h LigneTextePortee.h ListesPlages.h
//   LongRect.h MesureRecord.h MetriquesPortee.h Microtons.h ObjetFXRecord.h ObjetsPortee.h
//   Observateurs.h OrdreJeu.h Ornements.h ParamVoix.h Partition.h Placeholders.h Portee.h
//   PorteeKinds.h PorteeList.h PorteeOps.h PorteeQueries.h PrefixeTexteStyle.h PreserveObjets.h
//   Recalcul.h ReglagesFichierPortee.h ReglagesGeneraux.h ReglagesGraveurPartition.h
//   ReglagesMarques.h ReglagesMesures.h ReglagesPage.h ReglagesPortee.h SaisieCourante.h Score.h
//   SelectionPartition.h SlotsObjets.h StylesTexte.h SubdivisionGrille.h Tablature.h TableMesures.h
//   TempsEvenements.h TextStyleRecord.h TimeModel.h ValeursAccords.h VueRecord.h
#pragma once
