#include "dialogs/DocumentWindow.h"

// Least form: does nothing (no document window).
void InvalideRegle(DocumentPartition*) {}
