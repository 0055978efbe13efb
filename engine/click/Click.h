// The score area's click handling: the click target's hit test, the click handler, and the
// gestures and popups that the click kinds run.
//
// Public headers of engine/click/:
//   Click.h
#pragma once

#include "engine/click/AideCible.h"
#include "engine/click/CibleClic.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/click/GestesPartition.h"
#include "engine/click/GestesPianoRoll.h"
#include "engine/click/MenuGrille.h"
#include "engine/click/OutilDiagramme.h"
#include "engine/click/OutilGraphique.h"
#include "engine/click/PalettePianoRoll.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/click/AideCible.h"
#include "engine/click/ClicZonePartition.h"
