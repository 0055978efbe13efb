#include "script/SymbolesScript.h"

void SignaleIndexSymbolesChanges(PorteeHandle) {}
