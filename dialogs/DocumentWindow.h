// Parts of the document window that the score model invalidates.
#pragma once

#include "engine/score/PorteeOps.h"

// Invalidates the ruler of the document window.
void InvalideRegle(DocumentPartition* doc);
