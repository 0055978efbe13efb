// Marks on tablatures (the stem-direction variants of marks are in engine/score/SlotsObjets.h).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct MarqueRecord;

// DessineMarqueTablature, a mark drawn for the tablature or as a preview: engine/markdrawing/DessinMarques.h.
// A guitar technique of tablature (mark kinds 1 to 11).
bool EstMarqueGuitare(int32_t kind);
