#include "voice/ChantPortee.h"

void MarkPartSungDirty(PorteeHandle) {}
