/*
 * Computes where a staff's content ends, as the latest end among its events; audio staves are
 * delegated to the observer.
 */
#include "engine/score/FinPortee.h"

#include <algorithm>

#include "engine/score/EvenementRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"

int32_t GetTempsFinPortee(PorteeHandle staff, int32_t flag) {
  if (staff == nullptr) return 0;
  if ((*staff)->kind == TypePorteeAudio)
    return Observateurs().tempsFinPisteAudio(staff);
  int32_t count = (*staff)->eventCount;
  if ((*staff)->events == nullptr || count <= 0) return 0;
  // Zero or less in the cache means not computed.
  if (flag == 0 && (*staff)->cachedEndTime > 0) return (*staff)->cachedEndTime;
  int64_t fin = GetDebutEvenement(staff, count);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  // Every event is scanned since an early one can outlast later ones: 0+960 ends after 480+240.
  for (int32_t i = count - 1; i >= 0; i--) {
    int64_t d = ev[i].duration;
    // playedLength is a percentage: 480 at 50 gives 240. Negative pitches keep their full
    // duration.
    if (flag != 0 && ev[i].pitch >= 0) d = d * static_cast<int32_t>(ev[i].playedLength) / 100;
    fin = std::max(fin, static_cast<int64_t>(ev[i].cachedStart) + d);
  }
  int32_t r = static_cast<int32_t>(std::clamp<int64_t>(fin, INT32_MIN, INT32_MAX));
  (*staff)->cachedEndTime = r;
  return r;
}
