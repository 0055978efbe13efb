// The script menus: the Scripts menu 1010 with its submenus 20000 to 20099, and the script
// items the catalogue adds to the other menus.
#pragma once

#include <cstdint>

// A choice in the Scripts menu or one of its submenus.
void CommandeMenuScript(int16_t menuId, int16_t item);
// Runs the script attached to the item of any menu; nothing when none is attached.
void CommandeItemScript(int16_t menuId, int16_t item);
// Runs the catalogue script whose name is `name` (case-insensitive); false when none ran.
bool LanceScriptCatalogue(const char* name);
// The catalogue's scripts: their count, and script n's displayed name (255 bytes) and the
// identifier it is found by (780 bytes); false outside.
int16_t GetNbScriptsCatalogue();
bool GetNomScriptCatalogue(int16_t n, char* name, char* identifier);
