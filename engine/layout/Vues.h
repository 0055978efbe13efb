// Views of a document and the window-to-document link.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Makes view n of the document current.
void OnViewChange(DocumentPartition* doc, int16_t view, int16_t flag);
