#include "voice/ChantPortee.h"

void MarkPartSungDirty(PorteeHandle) {}

void MarkAllPartsSungDirty(PartitionHandle) {}
