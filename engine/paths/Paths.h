// Install and user folders, the application's resource files and its version.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/paths/:
//   Dossiers.h Edition.h FichiersApplication.h FichiersCfg.h Paths.h RessourcesApplication.h
//   VersionApplication.h
#pragma once
