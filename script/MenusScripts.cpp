#include "script/MenusScripts.h"

// Least form: no script catalogue fills the menus, so no choice runs a script.
void CommandeMenuScript(int16_t, int16_t) {}
// Least form: no script catalogue fills the menus, so no choice runs a script.
void CommandeItemScript(int16_t, int16_t) {}

// Least form: no script catalogue; no script runs.
bool LanceScriptCatalogue(const char*) { return false; }

// Least form: no script catalogue: it holds no script, so the shortcut editor lists none.
int16_t GetNbScriptsCatalogue() { return 0; }

// Least form: no script catalogue: it holds no script, so the shortcut editor lists none.
bool GetNomScriptCatalogue(int16_t, char* name, char* identifier) {
  if (name != nullptr) name[0] = 0;
  if (identifier != nullptr) identifier[0] = 0;
  return false;
}
