#include "app/shell/ShellServices.h"

#include <cstdio>

#include "engine/language/Messages.h"

#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/memory/IxelMemory.h"


// Least form: do nothing.
void UndoLastStep(DocumentPartition*, int16_t) {}
// Least form: do nothing.
void RememberUndoStepForPart(PorteeHandle, int16_t) {}
// Least form: no alerts (answers keep), no undo.
void RememberUndoStep(DocumentPartition*, uint32_t, int16_t, int16_t) {}

// Least form: does nothing.
void ActiveDocument(DocumentPartition*, PorteeHandle) {}

