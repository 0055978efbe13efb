// Score drawing primitives: staves, symbols, pictures, texts, knobs, screens and the
// drawing of the score's parts.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/drawing/:
//   Accolades.h Accompagnements.h ApercuInsertion.h BoutonsDialogue.h BoutonsEntete.h
//   CadreSelection.h CadresPortees.h ChoixSouris.h ClavierVirtuel.h Courbes.h CourbesEpaisses.h
//   Curseurs.h DessinAlterations.h DessinEffets.h DessinGraphiques.h DessinMiroir.h
//   DessinPartition.h DessinPictures.h Drawing.h Ecrans.h Epellation.h FichiersImages.h Fonds.h
//   FormesTournees.h GrilleAccords.h Images.h ImagesAnciennes.h ImagesBMP.h JeuPictures.h
//   JeuxCaracteres.h LibellesPlages.h ListesRectangles.h MenusTemporaires.h NombresTuplets.h
//   NomsPorteesPage.h Nuances.h ObjetGraphique.h Offscreens.h PaletteMicroIcones.h PisteAudio.h
//   Poignees.h PoliceMusicale.h PorteesAuPoint.h Potards.h PrimitivesPortee.h RegionsTemps.h
//   Rotatifs.h SignesGroupes.h TempsAudio.h TextesDessin.h ZonePartition.h
#pragma once
