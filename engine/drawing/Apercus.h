// Previews of score files without a window, and the page-printing callbacks.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct ReglagesImpression;
struct MargesImpression;

// A hidden document holding the file's score, or null; the page rectangle and kind when asked.
DocumentPartition* ChargeDocumentApercu(const char* path, Rect* page, int16_t* kind);
// The file's first page (or first two, or the first four scores of an archive) as the
// bytes of a BMP file in a 'susj' handle, within size x size; null on failure.
Handle ImageApercuDocument(DocumentPartition* doc, const char* path, int16_t pages, int16_t size);
// Drags the margins' outline in the print preview and adds the move to the margins.
void DeplaceMargesImpression(const ReglagesImpression* settings, MargesImpression* margins,
                             const Rect* r, const Rect* limit);
// Print callbacks: pages of every view one after the other, and one page of the print view.
int32_t ImprimePagesVues(DocumentPartition* doc, int16_t page, int16_t lastPage);
int32_t ImprimePageVue(DocumentPartition* doc, int16_t page, int16_t first);
