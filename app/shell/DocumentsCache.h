// Documents opened without a window of their own: previews and printing.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPictures.h"

struct DocumentPartition;

// A hidden document with one empty score, or null.
DocumentPartition* CreeDocumentCache();
// A document window of the kind (hidden until shown), or null.
DocumentPartition* CreeFenetreDocument(int16_t kind);
// Closes and frees a hidden document.
void FermeDocumentCache(DocumentPartition* doc);
// The page rectangle and the page kind of the document.
void GetRectPageDocumentCache(DocumentPartition* doc, Rect* page, int16_t* kind);
// Page n of the current score as a picture of the page's frame, or null.
PicHandle RendPageDocumentCache(DocumentPartition* doc, int16_t page, int32_t layoutEntries);
