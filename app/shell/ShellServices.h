// Application-shell services: jump targets, alerts and confirmations, the dock, undo
// steps, chord lines and the generated staves of origin 9.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Portee.h"

void RememberUndoStep(DocumentPartition* doc, uint32_t scope, int16_t label, int16_t flag);

// Makes the document's window current (null clears the current document).
void ActiveDocument(DocumentPartition* doc, PorteeHandle staff);

void UndoLastStep(DocumentPartition* doc, int16_t flag);
void RememberUndoStepForPart(PorteeHandle staff, int16_t label);

