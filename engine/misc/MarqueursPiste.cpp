// Primitives of an audio-track staff's marker list: the order, the copy and the append.
#include "engine/misc/Misc.h"

#include <algorithm>
#include <cstdint>

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

// Keeps a staff's markers as a packed block of 32-bit positions plus a separate 16-bit count. The
// copy duplicates the whole block, while the append relies on the count only as far as the block's
// size bears it out.
int32_t CompareMarqueurs(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

Handle DupliqueMarqueursPiste(PorteeHandle staff) {
  return staff != nullptr && (*staff)->markers != nullptr ? IxelHandToHand((*staff)->markers, FourCC("dmp1")) : nullptr;
}

int32_t AjouteMarqueurPiste(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  Handle liste = (*staff)->markers;
  const int32_t place = liste != nullptr ? IxelGetHandleSize(liste) / static_cast<int32_t>(sizeof(int32_t)) : 0;
  // A count of 5 over a 12-byte block gives 3: the new marker takes slot 3 and the block becomes
  // 16 bytes.
  const int32_t n = std::clamp<int32_t>((*staff)->markerCount, 0, place);
  if (n >= INT16_MAX) return -1;
  if (liste == nullptr) {
    liste = IxelNewHandleClear(0, FourCC("Mrk1"));
    if (liste == nullptr) return -1;
    (*staff)->markers = liste;
  }
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(int32_t));
  IxelSetHandleSize(liste, taille);
  // The size is read back because growth can fail; the count rises only once the slot exists.
  if (IxelGetHandleSize(liste) < taille) return -1;
  reinterpret_cast<int32_t*>(*liste)[n] = 0;
  (*staff)->markerCount = static_cast<int16_t>(n + 1);
  return n;
}
