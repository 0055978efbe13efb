// Hook tables through which the engine calls the upper layers.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/hooks/:
//   DialogHooks.h EngineHooks.h Hooks.h RappelsFichiers.h RappelsGestes.h RappelsGlisse.h
//   RappelsModules.h RappelsOutilsSouris.h RappelsPianoRoll.h ServicesDialogues.h
//   ServicesDocuments.h ServicesLecture.h
#pragma once
