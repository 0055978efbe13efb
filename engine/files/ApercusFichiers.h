// Previews of score files without a window.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// A hidden document holding the file's score, or null; the page rectangle and kind when asked.
DocumentPartition* ChargeDocumentApercu(const char* path, Rect* page, int16_t* kind);
// The file's first page (or first two, or the first four scores of an archive) as the
// bytes of a BMP file in a 'susj' handle, within size x size; null on failure.
Handle ImageApercuDocument(DocumentPartition* doc, const char* path, int16_t pages, int16_t size);
