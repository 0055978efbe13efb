// The "$" codes of page headers, footers and page texts.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The text with its codes expanded for the page (1-based) in a new zero-filled pointer
// block of size bytes (IxelDisposePtr); null for an empty text.
char* RemplaceCodesEntete(DocumentPartition* doc, const char* text, int16_t first, int16_t page, int16_t pageCount,
                          int16_t viewPage, int16_t viewPageCount, int32_t size);
