#include "script/EtatScript.h"

#include <strings.h>

#include <cstring>

#include "engine/hooks/EngineHooks.h"
#include "script/MenusScripts.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/files/IxelFiles.h"

bool ScriptEnCours() { return RunningScriptState() != nullptr; }

// Least form: a script file (a catalogue name or a path) runs in a state of its own; interface
//   files do not open as floating windows (no script dialogs), so it answers null.
ContexteDialogue* OpenScriptByName(const char* name, int16_t, int16_t) {
  if (name == nullptr || name[0] == 0) return nullptr;
  char path[kIxelPathBufferSize];
  const size_t n = std::strlen(name);
  if (FindCatalogueScript(name, path, sizeof path)) RunScriptInNewState(path, 0);
  else if (n > 4 && strcasecmp(name + n - 4, ".vos") == 0 && IsRegularFile(name)) RunScriptInNewState(name, 0);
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
