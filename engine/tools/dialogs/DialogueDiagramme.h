// The chord-diagram dialog of the diagram tool.
#pragma once

#include "engine/score/PorteeOps.h"
#include "engine/stream/EnregistrementsNatifs.h"

// Prompt of the diagram's chord name.
constexpr int16_t kMessageAccordDiagramme = 786;

// Asks the diagram's chord by name (shown: its current name): the library's diagram of that
// name on the staff's neck, else the diagram the chord's lookup gives; the chord value and
// fingering go into the diagram, its place stays. False when cancelled or when no diagram fits.
bool DialogueDiagrammePortee(DocumentPartition* doc, PorteeHandle staff, DiagrammePortee* diagram);
