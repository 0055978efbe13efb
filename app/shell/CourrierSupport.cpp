#include "app/shell/CourrierSupport.h"

// Least form: no dialog and no mail: nothing is sent.
bool DialogueCourrierSupport(const char*, const char*) { return false; }
