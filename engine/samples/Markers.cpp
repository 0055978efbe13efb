#include "engine/samples/Markers.h"

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void LibereMarqueursPiste(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->markerCount = 0;
  (*staff)->markers = IxelDisposeHandle((*staff)->markers);
}
