// Page layout and score views.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/layout/:
//   AjustementPages.h ApercuPage.h BandesPage.h BarGeometry.h CompteurLecture.h
//   CoordonneesFenetre.h CurseurLecture.h DessinPages.h DessinVue.h EchellesPages.h
//   EntetesMesures.h EvenementsAuX.h
//   GeometrieMesures.h GeometrieVue.h Graveur.h GroupesPortees.h Impression.h
//   ItemsMesure.h
//   ItemsMiseEnPage.h MetriquesPages.h MetriquesVue.h Miroir.h MiseEnPage.h MiseEnPageMesures.h
//   ModesVue.h PageLayout.h RecherchesPages.h RectsPortees.h ReglagesGraveur.h RegleMesures.h
//   RepetitionsMesures.h TableauxCompactes.h VuePage.h Vues.h Zoom.h
#pragma once
