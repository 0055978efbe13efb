#include "engine/stafftypes/Batterie.h"

#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/SuppressionEvenements.h"
#include "engine/score/TempsEvenements.h"

// Least form: refuse with -1.
int32_t AjouteEvenementBatterie(PorteeHandle, const EvenementRecord*, int32_t) { return -1; }

// Least form: the event becomes a rest and the rests are normalised from it; the drum staff's own
//   rules are missing.
bool SupprimeEvenementBatterie(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount) {
    return false;
  }
  EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
  e.pitch = HauteurSilence;
  e.writtenPitch = 0xFF;
  e.flags = 0;
  return RegulariseSilences(staff, n, GetDebutEvenement(staff, n));
}
