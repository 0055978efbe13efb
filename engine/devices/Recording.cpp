#include "engine/devices/Recording.h"

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void LibereEnregistrementPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->recordedData = IxelDisposeHandle((*staff)->recordedData);
  (*staff)->recordedLength = 0;
  (*staff)->recordedFlag = 0;
}
