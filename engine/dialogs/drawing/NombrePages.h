// The fit-to-pages dialog: lays the front score out in a wanted number of pages, or clears
// the measures' line-break marks when no count is given.
#pragma once

#include <cstdint>

struct DocumentPartition;

// The check box of the dialog, kept while the program runs.
extern uint8_t OptionAjustePages;

bool DialogueNombrePages(DocumentPartition* doc);
