#include "engine/score/SlotsObjets.h"

void MarqueObjetLibre(PorteeHandle, int32_t) {}

void EffaceArpegeAccord(PorteeHandle, int32_t) {}
void RecalculeArpegesPortee(PorteeHandle) {}
