#include "app/shell/ShellServices.h"

#include <cstdio>

#include "engine/language/Messages.h"

#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/memory/IxelMemory.h"


// Without a user interface the alerts keep things as they are.
// Least form: no alerts (answers keep), no undo.
int16_t AlerteRessource(int16_t, const char*) { return 2; }

// Least form: does nothing.
void ActiveDocument(DocumentPartition*, PorteeHandle) {}

// Least form: writes the message number and text to standard error; no alert.
void MessageStr(int16_t n) { std::fprintf(stderr, "MessageStr %d: %s\n", n, GetChaineMessage(n)); }

