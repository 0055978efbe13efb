// The current copy of the graphic setup that the drawing reads; a score's record is copied
// in before the score is recomputed or drawn.
#pragma once

#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/PorteeOps.h"

GraphicSetup* GetGraphicSetupCourant();
// Copies the score's record into the current copy; in the page view modes the line
// thicknesses are then raised to the printing minimums.
void InstalleReglagesGraphiques(PartitionHandle score);
// Raises the line thicknesses of the current copy to the printing minimums of the general
// preferences (vertical and horizontal lines).
void AppliqueEpaisseursMinimales();
// The current copy and the default back to the built-in values.
void ResetGraphicSetup();
