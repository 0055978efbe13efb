// Upkeep of a staff's part record after its events changed.
#pragma once

#include "engine/score/Tablature.h"

// Event flag bit: the event's tablature position is shown highlighted.
constexpr uint8_t EvtAffichage = DrapeauAffichageTablature;
