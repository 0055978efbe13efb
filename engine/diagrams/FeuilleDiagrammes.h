// A sheet of the chord diagrams of one neck: a grid of equal cells under a title, page after
// page.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Draws page `page` of the sheet of the list's diagrams of the neck (4000: piano diagrams)
// into the area: the title (when not empty) with " (page/total)" when total is above 1, then
// the cells left to right, row after row. The next page number when diagrams follow this page,
// minus the number of pages when it holds the last one (page 9999 draws no diagram and measures
// them), -1 for a null list.
int32_t DessinePageDiagrammes(const char* title, Handle list, int32_t neck, int32_t page, int32_t total,
                              const Rect* area);
