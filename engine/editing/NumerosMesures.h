// Measure numbers printed above a staff: drawing one measure's number, and the settings dialog.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// The text shown for number n: decimal for style 1, letters otherwise (1 "A", 27 "AA"),
// behind the prefix character when there is one.
void TexteNumeroMesure(int32_t style, int32_t n, uint8_t prefix, char* out, int32_t size);
// Draws the number of measure b for the staff at x (screen units).
void DessineNumeroMesure(PorteeHandle staff, int32_t x, int32_t b);
// Edits the settings of the staff's group head (dialog 1113); true when closed with OK.
bool DialogueNumerotationMesures(DocumentPartition* doc, PorteeHandle staff, bool allAllowed);
// The number's box distance below the staff frame top, from a screen length.
void SetDecalageNumeroMesure(PorteeHandle staff, int32_t length);
