#include "app/shell/ShellServices.h"

#include <cstdio>

#include "engine/language/Messages.h"

#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/memory/IxelMemory.h"


// Without a user interface the alerts keep things as they are.
int16_t AlerteRessource(int16_t, const char*) { return 2; }
void UndoLastStep(DocumentPartition*, int16_t) {}
void RememberUndoStepForPart(PorteeHandle, int16_t) {}
void RememberUndoStep(DocumentPartition*, uint32_t, int16_t, int16_t) {}

void ActiveDocument(DocumentPartition*, PorteeHandle) {}

void MessageStr(int16_t n) { std::fprintf(stderr, "MessageStr %d: %s\n", n, GetChaineMessage(n)); }

