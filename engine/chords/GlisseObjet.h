// The drag loop that moves an object with the mouse.
#pragma once

#include <cstdint>

#include "engine/hooks/RappelsGlisse.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Follows the mouse until the button is released, calling `move` at each new position; true
// when it moved. With ops, the object's frame follows it and an object left off its staff
// goes to the staff under it (ops->staffFinal and ops->indexFinal tell where it ended).
bool GlisseObjet(DocumentPartition* doc, Point start, PorteeHandle staff, int16_t index, int16_t angle,
                 int16_t cursor, RappelGlisseObjet move, void* data, OpsGlisseObjet* ops = nullptr);
