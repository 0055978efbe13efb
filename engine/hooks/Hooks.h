// Hook tables through which the engine calls the upper layers.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/hooks/:
//   EngineHooks.h Hooks.h RappelsFichiers.h RappelsGlisse.h RappelsModules.h ServicesLecture.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/RappelsGlisse.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/hooks/ServicesLecture.h"
