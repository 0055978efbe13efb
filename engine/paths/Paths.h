// Install and user folders, the application's resource files and its version.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/paths/:
//   Paths.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/paths/Dossiers.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/paths/VersionApplication.h"
