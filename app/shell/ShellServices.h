// Application-shell services: jump targets, alerts and confirmations, the dock, undo
// steps, chord lines and the generated staves of origin 9.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Portee.h"
#include "toolkit/windows/IxelWindows.h"

// Alert id shown with one text; the item hit.
int16_t AlerteRessource(int16_t alertId, const char* text);
void RememberUndoStep(DocumentPartition* doc, uint32_t scope, int16_t label, int16_t flag);

// The question before closing a modified document: 1 save, 2 cancel, 3 do not save.
int16_t DemandeSauvegarde(WindowPtr window, const char* name);

void UndoLastStep(DocumentPartition* doc, int16_t flag);
void RememberUndoStepForPart(PorteeHandle staff, int16_t label);
// Alert with message string n.
void MessageStr(int16_t n);

