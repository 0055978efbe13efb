// The menu button of the chord grid's band.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// A click on the band's header column: on the menu button the grid's popup menu (menu 304:
// list 1022, then the search modes of list 1160), the chosen row done; a double click beside
// it opens the chord-grid editor. The row chosen, 0 when none.
int16_t MenuGrilleAccords(DocumentPartition* doc, Point where);
