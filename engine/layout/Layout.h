// Page layout and score views.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/layout/:
//   CoordonneesFenetre.h ItemsMesure.h ItemsMiseEnPage.h Layout.h NumeroPoliceMusicale.h
//   RecherchesPages.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/layout/AjustementPages.h"
#include "engine/layout/AncragesDiagrammes.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/BandesPage.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/DeuxMains.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/DessinVue.h"
#include "engine/layout/EchellesPages.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/EvenementsAuX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/LargeursActionsMesure.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/MetriquesLocalesPage.h"
#include "engine/layout/MiseEnPageMesures.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/RectsPortees.h"
#include "engine/layout/ReglagesGraveur.h"
#include "engine/layout/RegleMesures.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/layout/TableauxCompactes.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
