// The chord-diagram library dialog of the diagram tool and the object list.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/core/IxelTypes.h"

// Dialog 1040 on a working list (the library's records, then the staff's own): the chords of
// one neck (the piano's list for the piano), a preview in the diagram's colours, listening
// (with a staff, when nothing plays), the name option, the time-scale box, three colours and
// the neck popup. OK copies the chosen chord, its number, the options and colours into the
// diagram: 1; Cancel 0; -1 when there is nothing to choose from or nothing was chosen. The
// working list may be replaced (a neck's diagrams loaded).
int32_t DialogueDiagrammesManche(PartitionHandle score, PorteeHandle staff, Handle* list, DiagrammePortee* diagram);
// The dialog on the library and the staff's own chords (the library alone without a staff); a
// named chord found in neither is first appended to the staff's own list. As the dialog.
int32_t ChoisitDiagrammeAccord(PartitionHandle score, PorteeHandle staff, DiagrammePortee* diagram);
// The tool's entry (the dialog hook): ChoisitDiagrammeAccord ended with OK.
bool DialogueDiagrammePortee(DocumentPartition* doc, PorteeHandle staff, DiagrammePortee* diagram);
