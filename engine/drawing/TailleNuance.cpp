/*
 * Gives record types 1 and 2 a 40 by 12 box, others 24 by 16; a null record leaves it empty.
 */
#include "engine/drawing/TailleNuance.h"

#include "engine/files/EnregistrementsNatifs.h"

void TailleNuance(PorteeHandle, const NuanceRecord* record, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  if (record == nullptr) return;
  const bool soufflet = record->Type == 1 || record->Type == 2;
  out->bottom = soufflet ? 12 : 16;
  out->right = soufflet ? 40 : 24;
}
