// Drawing the pages of a document's current view.
#pragma once

#include <cstdint>

struct DocumentPartition;

// Draws page n (from 1) of the current view; page 9999 answers minus the number of pages.
int32_t DessinePage(DocumentPartition* doc, int16_t page);
// The global drawing option that printing switches off.
bool GetOptionDessinGlobale();
void SetOptionDessinGlobale(bool on);
// Until pages are laid out: the number of pages of a view (1 when not set).
void SetNbPagesVue(int16_t view, int16_t pages);
