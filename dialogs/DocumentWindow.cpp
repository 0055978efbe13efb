#include "dialogs/DocumentWindow.h"

void InvalideRegle(DocumentPartition*) {}
