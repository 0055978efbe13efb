// The callbacks through which the object drag moves text blocks: their state, rectangle,
// selection and the anchor feedback drawn while one moves.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// The state a drag stores into a block.
struct EtatBlocTexte {
  uint8_t selectionne;
  int32_t placement;  // 1: not placed
};
void SetEtatBlocRappel(PorteeHandle staff, int16_t index, const EtatBlocTexte* value);
// The block's rectangle in the view; an empty one when it is not placed.
void GetRectBlocRappel(PorteeHandle staff, int16_t index, LongRect* rect);
// The arrow from a block's new position (a packed window point) to the staff and time under
// it, with a dot on that anchor.
void DessineAncrageBlocRappel(DocumentPartition* doc, int32_t position);
// The block's placement state and whether it counts as selected; false for a bad index.
bool EtatSelectionBlocRappel(PorteeHandle staff, int16_t index, bool* selected, int32_t* placement);
