#include "app/shell/ShellDialogs.h"

// Least form: held syllables are not marked: no event field holds the mark, and only the singing
//   synthesis (whose least form stays) would read it.
void MarqueVocalisesPortee(PorteeRecord**) {}
