// The dialog of a staff's graphic line (1169): style, end shapes, thickness, colour, level and
// background on a working copy with a live preview, written back on OK.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// True when confirmed; Cancel leaves the object as it was.
bool DialogueObjetLigne(PartitionHandle score, PorteeHandle staff, int16_t n);
void InstalleDialogueObjetLigne();
