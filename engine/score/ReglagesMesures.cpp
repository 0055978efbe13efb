#include "engine/score/ReglagesMesures.h"

#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"

int32_t GetFlagsPortee(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->score == nullptr) return 0;
  return EstSignatureAfficheeMesure((*staff)->score, n) ? 4 : 0;
}

int32_t GetDerniereMesureReglages(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->settings == nullptr) return 0;
  int32_t n = (*staff)->settingsCount;
  int32_t tenues = IxelGetHandleSize((*staff)->settings) / static_cast<int32_t>(sizeof(PorteeDescription));
  if (n > tenues) n = tenues;
  const PorteeDescription* r = reinterpret_cast<const PorteeDescription*>(*(*staff)->settings);
  int32_t derniere = 0;
  for (int32_t i = 0; i < n; i++) {
    if (r[i].measure > derniere) derniere = r[i].measure;
  }
  return derniere;
}
