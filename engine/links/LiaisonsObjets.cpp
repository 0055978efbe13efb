#include "engine/links/LiaisonsObjets.h"

#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

int32_t GetLiaisonDebutObjet(PorteeHandle staff, int32_t i, int16_t* partner, int32_t set) {
  ObjetPortee* o = GetSlotPortee(staff, i);
  if (o == nullptr || o->libre) return -1;
  int32_t id = set ? o->ligature.lienSortant : o->liaison.lienSortant;
  if (partner) *partner = set ? o->ligature.porteeSortante : o->liaison.porteeSortante;
  return id ? id : -1;
}

int16_t ChercheLiaisonFin(PorteeHandle staff, int32_t id, int16_t, int32_t set) {
  if (staff == nullptr || (*staff)->events == nullptr || id == 0) return -1;
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  for (int32_t n = 0; n < (*staff)->eventCount && n < 0x7FFF; ++n) {
    ObjetPortee* o = GetSlotPortee(staff, ev[n].objectSlot);
    if (o && !o->libre && (set ? o->ligature.lienEntrant : o->liaison.lienEntrant) == id)
      return static_cast<int16_t>(n);
  }
  return -1;
}

int32_t DialogueParametres(void*, int32_t, EvenementRecord*, int32_t, ObjetPortee*, int16_t,
                           const PotardChamp*, RappelParametres) {
  return 0;
}
