// The score drawing area of a document window.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Score drawing rectangle of the document's window (option bit 1: the area
// below the top bars).
void ZonePartition(DocumentPartition* doc, int32_t option, Rect* out);
// Makes the pane's drawing port current; without a pane port or window the current port stays.
void SetPortDocument(DocumentPartition* doc);
