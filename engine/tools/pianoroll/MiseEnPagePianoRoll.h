// Preparing a score for the piano roll: the vertical layout of a kind-11 group, the whole
// document's layout, and the command that turns runs of plain staves into groups of kind 11
// or, with none, the piano roll back into plain staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The group of the staff: one kind, the range from its notes, track colours, and each
// track's band laid out from the range's height.
void MiseEnPageGroupePianoRoll(PorteeHandle staff);
// 100 % in the scroll view, every piano-roll group laid out, every measure 4000 units wide.
void MiseEnPagePianoRoll(DocumentPartition* doc);
// The conversion command (undoable); false when the user declined or nothing was changed.
bool BasculePianoRoll(DocumentPartition* doc);
