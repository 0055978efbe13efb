// Marks on tablatures (the stem-direction variants of marks are in engine/score/SlotsObjets.h).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct MarqueRecord;

// Draws a mark of event n on the tablature.
void DessineMarqueTablature(PorteeHandle staff, const EvenementRecord* ev, int32_t n,
                            const MarqueRecord* mark);
// A guitar technique of tablature (mark kinds 1 to 11).
bool EstMarqueGuitare(int32_t kind);
