#include "engine/chords/MarquesTablature.h"

// Least form: draws nothing (the fretted tablature's mark placement, slot 26, is not installed).
void DessineMarqueTablature(PorteeHandle, const EvenementRecord*, int32_t, const MarqueRecord*) {}

bool EstMarqueGuitare(int32_t kind) { return kind >= 1 && kind <= 11; }
