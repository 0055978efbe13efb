#include "script/EtatScript.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/hooks/EngineHooks.h"
#include "engine/paths/FichiersApplication.h"
#include "script/MenusScripts.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/files/IxelFiles.h"

bool ScriptEnCours() { return RunningScriptState() != nullptr; }

WindowPtr OpenScriptByName(const char* name, int16_t, int16_t) {
  if (name == nullptr || name[0] == 0) return nullptr;
  char path[kIxelPathBufferSize];
  if (!FindCatalogueScript(name, path, sizeof path)) std::snprintf(path, sizeof path, "%s", name);
  if (!IsRegularFile(path)) return nullptr;
  // Interface files open as floating windows; scripts run in a state of their own.
  if (HasExtension(path, "vof")) return OpenScriptFloatingWindow(path);
  if (HasExtension(path, "vos")) RunScriptInNewState(path, 0);
  return nullptr;
}

namespace {
// The user changed a score while a script runs in the background: the script stops.
void StopScriptOnScoreChange() {
  if (RunningScriptState() != nullptr && ScriptBackgroundFlag()) RequestScriptStop();
}
}  // namespace

void RemplitHooksScripts(EngineHooks* hooks) {
  if (hooks != nullptr) hooks->killScriptOnScoreChange = StopScriptOnScoreChange;
}
