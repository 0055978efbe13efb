// Events of piano-roll staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Index of the inserted event or negative.
int32_t InsereSymbolePianoRoll(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                               int32_t option);

// Deletes event n of a piano-roll staff; true on success.
bool SupprimeSymbolePianoRoll(PorteeHandle staff, int32_t n);

// The piano-roll staff's settings dialog; true when confirmed.
bool DialogueReglagesPianoRoll(PorteeHandle staff);
