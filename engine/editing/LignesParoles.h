// The sung-lyrics lines of a staff as texts.
#pragma once

#include <cstdint>

#include "engine/links/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"

// Makes the text lyric line `line` (from 1) of the staff; the parser's result.
int16_t SetScoreTextElement(PorteeHandle staff, int16_t line, const char* text);
// Gives the staff's lyric line the style.
void AppliqueStyleLigneParoles(PorteeHandle staff, int16_t line, const TextStyleRecord* style);
// Lays the staff's lyric line out again from its entries.
void ReconstruitLigneParoles(PorteeHandle staff, int16_t line);
