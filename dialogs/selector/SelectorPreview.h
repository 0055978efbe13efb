// The selector's preview pane and the calls it makes of the application's preview handler.
#pragma once

#include "dialogs/selector/FileSelector.h"

// Loads the entry's information text; whether the entry has one.
Boolean ComputeEntryInformation(SelectorEntry* entry);
