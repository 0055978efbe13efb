// Marks on tablatures and stem-direction variants of marks.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct MarqueRecord;

// Swaps a stem-following mark's kind for the variant of the other stem direction.
void AdapteMarqueHampe(int32_t stemDown, MarqueRecord* mark);
// Draws a mark of event n on the tablature.
void DessineMarqueTablature(PorteeHandle staff, const EvenementRecord* ev, int32_t n,
                            const MarqueRecord* mark);
