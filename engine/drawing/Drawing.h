// Score drawing primitives: staves, symbols, pictures, texts, knobs, screens and the
// drawing of the score's parts.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/drawing/:
//   BoutonsDialogue.h CadresPortees.h ClavierVirtuel.h Drawing.h JeuxCaracteres.h ObjetGraphique.h
//   Offscreens.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/drawing/Accolades.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/BoutonsEntete.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/DessinAlterations.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/DessinMiroir.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/drawing/DessinPictures.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/Images.h"
#include "engine/drawing/ImagesAnciennes.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/LibellesPlages.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/NombresTuplets.h"
#include "engine/drawing/NomsPorteesPage.h"
#include "engine/drawing/Nuances.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PaletteMicroIcones.h"
#include "engine/drawing/PisteAudio.h"
#include "engine/drawing/Poignees.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/PrimitivesPortee.h"
#include "engine/drawing/RegionsTemps.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ChoixSouris.h"
#include "engine/drawing/ZonePartition.h"
