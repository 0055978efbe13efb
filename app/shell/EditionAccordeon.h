// The pattern of a score's accompaniment line edited in its window under restricted menus.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// When line `index` of the score plays a pattern: the main menus keep only the editing and
// playing commands while the pattern's window is open, the score's document is made current
// again after it and the menus come back as they were. 0; kept (may be null) tells whether
// the window's pattern was kept.
int16_t EditeAccordeonPartition(PartitionHandle score, int16_t index, bool* kept = nullptr);
// The accompaniment band's pattern command goes through EditeAccordeonPartition.
void InstalleEditionAccordeon();
// While that edit runs; the menu update then keeps the restriction.
bool EditionAccordeonEnCours();
