// Events of piano-roll staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Index of the inserted event or negative.
int32_t InsereSymbolePianoRoll(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                               int32_t option);

// Deletes event n of a piano-roll staff; true on success.
bool SupprimeSymbolePianoRoll(PorteeHandle staff, int32_t n);

// The piano-roll view's edit action of kind 11 (PorteeOps slot 10).
int32_t ActionPianoRollVue(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key, EvenementRecord* ev,
                           uint8_t* consumed, int32_t* mark, bool noPopup);

// The piano-roll staff's settings dialog; true when confirmed.
bool DialogueReglagesPianoRoll(PorteeHandle staff);
