// The file commands of menu 1001 that take more than one call: quit; the edit menu 1002 and
// the recent-files menu 154.
#pragma once

#include <cstdint>

#include "toolkit/windows/IxelWindows.h"

// The quit request: true when the program may end (the caller exits with status 0).
bool QuitRequest();
// Items 1 (new), 2 (open), 4 (close), 6 (save) and 7 (save as) for the front window.
void CommandeMenuFichier(WindowPtr front, int16_t item);
// An item of the edit menu on what the front window holds.
void CommandeMenuEdition(WindowPtr front, int16_t item);
// An item of the recent-files menu.
void OuvreFichierRecent(int16_t item);
