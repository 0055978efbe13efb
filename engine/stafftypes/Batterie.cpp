#include "engine/stafftypes/Batterie.h"

int32_t AjouteEvenementBatterie(PorteeHandle, const EvenementRecord*, int32_t) { return -1; }
