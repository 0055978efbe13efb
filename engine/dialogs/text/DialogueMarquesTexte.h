// The settings dialog of the auto-numbered text marks (1174).
//
// Public headers of engine/dialogs/text/:
//   DialogueMarquesTexte.h
#pragma once

#include "engine/score/PorteeOps.h"

// True when confirmed: the settings are stored and the marks made again.
bool DialogueMarquesTexte(DocumentPartition* doc);
