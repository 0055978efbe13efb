#include "app/shell/ShellDialogs.h"

// Least form: held syllables are not marked.
void MarqueVocalisesPortee(PorteeRecord**) {}
