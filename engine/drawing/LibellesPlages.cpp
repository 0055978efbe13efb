/*
 * Blanks each text buffer it is given; a null one is skipped.
 */
#include "engine/drawing/LibellesPlages.h"

void LibellePlageAccompagnement(PartitionHandle, Handle, int32_t, int32_t, char* name, char* position) {
  if (name) name[0] = 0;
  if (position) position[0] = 0;
}
