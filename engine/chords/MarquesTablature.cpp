#include "engine/chords/MarquesTablature.h"

void AdapteMarqueHampe(int32_t, MarqueRecord*) {}

void DessineMarqueTablature(PorteeHandle, const EvenementRecord*, int32_t, const MarqueRecord*) {}
