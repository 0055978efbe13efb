// The chord-diagram dialog of the diagram tool.
#pragma once

#include "engine/score/PorteeOps.h"
#include "engine/stream/EnregistrementsNatifs.h"

// The diagram's chord in the chord dialog (short form, the key of the diagram's bar): the
// library's diagram of that name on the staff's neck, else the one the chord's lookup gives,
// else a fingering of its own appended to the staff's chord list; the chord value and
// fingering go into the diagram, its place stays. False when cancelled or when no diagram fits.
bool DialogueDiagrammePortee(DocumentPartition* doc, PorteeHandle staff, DiagrammePortee* diagram);
