// The singing-voice block of a staff in the native score file.
#pragma once

#include "engine/score/PorteeOps.h"

// Writes the staff's voice block (byte 1, its language, flags and voice parameters with their
// fragments) when it has voice parameters; false (nothing written) otherwise.
bool EcritVoixPorteeFichier(PorteeHandle staff);
// Reads a voice block into the staff; byte 2 is a staff without voice. False when the stream
// ended.
bool LitVoixPorteeFichier(PorteeHandle staff);
