#include "engine/chords/MarquesTablature.h"

// Least form: keep the kind and draw nothing; the table of paired kinds is missing.
void DessineMarqueTablature(PorteeHandle, const EvenementRecord*, int32_t, const MarqueRecord*) {}

bool EstMarqueGuitare(int32_t kind) { return kind >= 1 && kind <= 11; }
