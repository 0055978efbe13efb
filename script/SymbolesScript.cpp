#include "script/SymbolesScript.h"

// Least form: do nothing.
void SignaleIndexSymbolesChanges(PorteeHandle) {}
