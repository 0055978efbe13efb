#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorMenus.h"

// Least form: makes no folder; answers false.
bool NewFolderInSelector(SelectorState*) { return false; }
