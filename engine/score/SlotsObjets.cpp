#include "engine/score/SlotsObjets.h"

void MarqueObjetLibre(PorteeHandle, int32_t) {}
