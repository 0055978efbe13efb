/*
 * Frees or edits the marker list of an audio track, a handle of 32-bit values whose length is kept
 * in markerCount. Both functions change the count and the handle together.
 */
#include "engine/samples/Markers.h"

#include <cstring>

#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

void LibereMarqueursPiste(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->markerCount = 0;
  (*staff)->markers = IxelDisposeHandle((*staff)->markers);
}

bool SupprimeMarqueurPisteAudio(PorteeHandle staff, int32_t i) {
  if (staff == nullptr || (*staff)->markers == nullptr || i < 0 || i >= (*staff)->markerCount) return false;
  int32_t* m = reinterpret_cast<int32_t*>(*(*staff)->markers);
  const int32_t n = (*staff)->markerCount;
  // The later markers move down before the handle shrinks; shrinking first would cut off the last
  // one.
  std::memmove(m + i, m + i + 1, static_cast<size_t>(n - i - 1) * sizeof(int32_t));
  (*staff)->markerCount = static_cast<int16_t>(n - 1);
  IxelSetHandleSize((*staff)->markers, (n - 1) * static_cast<int32_t>(sizeof(int32_t)));
  return true;
}
