// Recording services used by the score model.
#pragma once

#include "engine/score/PorteeOps.h"

// Disposes the staff's recorded data and sets its length and flag to 0.
void LibereEnregistrementPortee(PorteeHandle staff);
