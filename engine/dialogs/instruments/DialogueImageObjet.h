// The picture dialog of a staff's graphic object (1072): a built-in picture or a picture file,
// its colour, scales, rotation, anchoring and the two display switches.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Runs the dialog on a copy of graphic object n of the staff; the scales (percent) come in
// and go out. On OK the copy replaces the object (its former data and image freed) and true is
// returned; Cancel frees what the copy read and leaves the object and the scales as they were.
bool DialogueImageObjet(PartitionHandle score, PorteeHandle staff, int16_t n, float* widthScale, float* heightScale);
// Installs it as the dialog hooks' picture dialog.
void CableDialogueImageObjet();
