#include "engine/chords/MarquesTablature.h"

void DessineMarqueTablature(PorteeHandle, const EvenementRecord*, int32_t, const MarqueRecord*) {}
