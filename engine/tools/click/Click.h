// The score area's click handling: the click target's hit test, the click handler, and the
// gestures and popups that the click kinds run.
//
// Public headers of engine/tools/click/:
//   Click.h
#pragma once

#include "engine/tools/click/AideCible.h"
#include "engine/tools/click/CibleClic.h"
#include "engine/tools/click/ClicZonePartition.h"
#include "engine/tools/click/GestesPartition.h"
#include "engine/tools/click/GestesPianoRoll.h"
#include "engine/tools/click/MenuGrille.h"
#include "engine/tools/click/OutilDiagramme.h"
#include "engine/tools/click/OutilGraphique.h"
#include "engine/tools/click/PalettePianoRoll.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/tools/click/AideCible.h"
#include "engine/tools/click/ClicZonePartition.h"
