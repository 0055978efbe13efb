// Dialog helpers: dialog items, lists, tabs, styled fields, progress and silenced alerts.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/dialoghelpers/:
//   DialogHelpers.h ItemsDialogue.h Onglets.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/CheminsCategories.h"
#include "engine/dialoghelpers/DefileurSymboles.h"
#include "engine/dialoghelpers/DialoguesRegle.h"
#include "engine/dialoghelpers/DoubleProgression.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/JetonsAlertes.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/dialoghelpers/PaletteMarques.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/dialoghelpers/ResolutionEcran.h"
