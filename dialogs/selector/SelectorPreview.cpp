#include "dialogs/selector/SelectorPreview.h"

// Least form: answers whether the entry has an information text; no handler is asked.
Boolean ComputeEntryInformation(SelectorEntry* entry) { return entry && entry->information && *entry->information; }
