#include "engine/tools/PianoRoll.h"

int32_t InsereSymbolePianoRoll(PorteeHandle, const EvenementRecord*, int32_t, int32_t) {
  return -1;
}
