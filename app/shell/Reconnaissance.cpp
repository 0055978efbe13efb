#include "app/shell/Reconnaissance.h"

// Least form: no link file is written and no command file is read.
void EcritFichierLienReconnaissance() {}

// Least form: no link file is written and no command file is read.
void ActiveLienReconnaissance() {}

// Least form: no link file is written and no command file is read.
void VerifieCommandeReconnaissance() {}
