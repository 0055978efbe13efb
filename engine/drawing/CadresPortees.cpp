#include "engine/drawing/CadresPortees.h"

#include "toolkit/drawing/IxelPenText.h"

// Least form: does nothing.
void PlaceCadresPortees(DocumentPartition*) {}
// Least form: does nothing (no document window).
void InvalideBandeauPlages(DocumentPartition*) {}
