#include "script/engine/ScriptServices.h"

// Least form: no catalogue entry runs.
const char* RunningCatalogueScriptName() { return ""; }
int32_t RunningCatalogueScriptVersion() { return 0; }
// Least form: there is no script editor window.
bool OpenScriptFile(const char*) { return false; }
// Least form: there are no script floating windows.
void* FindScriptFloatingWindow(const char*) { return nullptr; }
int32_t CloseScriptFloatingWindow(void*) { return 0; }
// Least form: no score carries a script's mark.
void UpdateScriptChangedScores() {}
