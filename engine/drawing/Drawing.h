// Score drawing primitives: staves, symbols, pictures, texts, knobs, screens and the
// drawing of the score's parts.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/drawing/:
//   BoutonsDialogue.h CadresPortees.h Drawing.h JeuxCaracteres.h ObjetGraphique.h Offscreens.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/drawing/Accolades.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/drawing/DessinPictures.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ImagesAnciennes.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/LibellesPlages.h"
#include "engine/drawing/LignesTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/Poignees.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/PrimitivesPortee.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/TextesDessin.h"
