#include "engine/score/PartieTablature.h"

void UpdatePartStaffRecord(PorteeHandle) {}
