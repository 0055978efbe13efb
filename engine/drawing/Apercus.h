// The page-printing callbacks and the margins of the print preview.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct ReglagesImpression;
struct MargesImpression;

// Drags the margins' outline in the print preview and adds the move to the margins.
void DeplaceMargesImpression(const ReglagesImpression* settings, MargesImpression* margins,
                             const Rect* r, const Rect* limit);
// Print callbacks: pages of every view one after the other, and one page of the print view.
int32_t ImprimePagesVues(DocumentPartition* doc, int16_t page, int16_t lastPage);
int32_t ImprimePageVue(DocumentPartition* doc, int16_t page, int16_t first);
