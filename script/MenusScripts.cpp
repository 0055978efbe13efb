#include "script/MenusScripts.h"

// Least form: no script catalogue fills the menus, so no choice runs a script.
void CommandeMenuScript(int16_t, int16_t) {}
// Least form: no script catalogue fills the menus, so no choice runs a script.
void CommandeItemScript(int16_t, int16_t) {}

// Least form: no script catalogue; no script runs.
bool LanceScriptCatalogue(const char*) { return false; }
