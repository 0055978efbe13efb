#include "engine/stafftypes/Batterie.h"

#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/score/TempsEvenements.h"

int32_t AjouteEvenementBatterie(PorteeHandle, const EvenementRecord*, int32_t) { return -1; }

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
