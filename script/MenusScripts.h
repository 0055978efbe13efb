// The script catalogue and the script menus: the Scripts menu 1010 with its submenus 20000
// to 20099, and the script items the catalogue adds to the other menus.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The Scripts menu and its submenus.
constexpr int16_t kMenuScriptsCatalogue = 1010;
constexpr int16_t kFirstScriptSubmenu = 20000;
constexpr int16_t kLastScriptSubmenu = 20099;

// Reads the catalogue again (the .vos files of the program's Scripts/ folder and of the
// user's script folder, "Includes" left out), deleting a "ScriptCache.dat" of the user
// folder, and rebuilds the script menus.
void RebuildScriptCatalogue();
// A choice in the Scripts menu or one of its submenus: item 1 rebuilds the catalogue, a
// script item runs its script in a state of its own.
void CommandeMenuScript(int16_t menuId, int16_t item);
// Runs the script attached to the item of any menu; nothing when none is attached.
void CommandeItemScript(int16_t menuId, int16_t item);
// Runs the catalogue script whose name is `name` (case-insensitive) from its folder; 1 when
// found, else 0.
int RunCatalogueScript(const char* name);
inline bool LanceScriptCatalogue(const char* name) { return RunCatalogueScript(name) != 0; }
// The catalogue's scripts: their count, and script n's displayed name (255 bytes) and the
// identifier it is found by (780 bytes); false outside.
int16_t GetNbScriptsCatalogue();
bool GetNomScriptCatalogue(int16_t n, char* name, char* identifier);
// The name of the catalogue script that runs into buffer (256 bytes), "" when none; its
// version (catalogue scripts carry none: 0).
void GetRunningScriptName(char* buffer);
int32_t GetRunningScriptVersion();
// The path of the catalogue script of that name (case-insensitive) into path (size bytes);
// false when there is none.
bool FindCatalogueScript(const char* name, char* path, int32_t size);
// The icon picture of the catalogue script of that name: a ".bmp" file beside the script, else
// a ".pct" one. GetCadreIconeScript gives its frame (from 0, 0); DessineIconeScript draws it
// into r of the current port. False when the script has no readable icon.
bool GetCadreIconeScript(const char* name, Rect* out);
bool DessineIconeScript(const char* name, const Rect* r);
// The catalogue's web pages into folder: the list file "vorscripts.htm" with the English page
// "index.htm", then the French page "frindex.htm"; false when one cannot be written.
bool GenerateScriptCataloguePages(const char* folder);
