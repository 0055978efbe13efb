// Invalidation of the parts of the document window.
#pragma once

#include "engine/score/Document.h"

// Invalidates the ruler of the document window.
void InvalideRegle(DocumentPartition* doc);
