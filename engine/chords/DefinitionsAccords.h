// Chord definitions as the file readers see them: keys of definitions, neck
// references, default mark attributes and rhythm-pattern variants.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct AccordRecord;

// 32-bit key of a definition's contents.
int32_t CleAccord(const AccordRecord* chord);
// Appends a cleared variant to pattern `index` of a pattern list; its index, negative
// on failure.
int16_t AjouteLigneMotif(Handle list, int16_t index);
