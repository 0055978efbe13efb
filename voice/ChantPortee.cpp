#include "voice/ChantPortee.h"

// Least form: do nothing.
void MarkPartSungDirty(PorteeHandle) {}

// Least form: do nothing.
void MarkAllPartsSungDirty(PartitionHandle) {}
