#include "engine/drawing/DessinPartition.h"

#include <cstring>
#include <string>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenText.h"

void InvalideZonePartition(DocumentPartition* doc, int16_t flags) {
  if (doc != nullptr) IxelDrawLogAppend("InvalideZonePartition %d", flags);
}

void AfficheNomsLoisPortee(PorteeRecord**) {}
