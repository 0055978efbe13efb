// Page layout and score views.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/layout/:
//   AjustementPages.h AncragesDiagrammes.h ApercuPage.h BandesPage.h BarGeometry.h
//   CompteurLecture.h CoordonneesFenetre.h CurseurLecture.h DecalageX.h DessinPages.h DeuxMains.h
//   EchellesPages.h EntetesMesures.h EvenementsAuX.h GeometrieMesures.h GeometrieVue.h Graveur.h
//   GroupesPortees.h Impression.h ItemsMesure.h ItemsMiseEnPage.h LargeursActionsMesure.h Layout.h
//   MetriquesLocalesPage.h MetriquesPages.h MetriquesVue.h Miroir.h MiseEnPage.h
//   MiseEnPageMesures.h ModesVue.h NumeroPoliceMusicale.h PageLayout.h RecherchesPages.h
//   RectsPortees.h ReglagesGraveur.h RegleMesures.h RepetitionsMesures.h TableauxCompactes.h
//   VuePage.h Vues.h Zoom.h
#pragma once
