/*
 * Builds sound numbers by arithmetic: kit 2, note 38 gives 20000 + 250 + 38 = 20288.
 */
#include "engine/devices/NumerosSons.h"

int32_t NumeroInstrumentPercussion(int16_t kit, int16_t note) {
  return 20000 + 125 * static_cast<int32_t>(kit) + note;
}

// Least form: bank × 128 + program.
int32_t SonDepuisProgramme(int16_t program, int16_t bank) {
  // The mask wraps the program into 0..127: 130 counts as 2.
  return static_cast<int32_t>(bank) * 128 + (program & 0x7F);
}
