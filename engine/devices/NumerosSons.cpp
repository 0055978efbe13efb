#include "engine/devices/NumerosSons.h"

int32_t NumeroInstrumentPercussion(int16_t kit, int16_t note) {
  return 20000 + 125 * static_cast<int32_t>(kit) + note;
}
