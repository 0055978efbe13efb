// Marks and dynamics a test gives a generated score before writing it: one row a mark, one row
// a dynamics object.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "engine/score/SlotsObjets.h"

namespace acceptance {

struct MarqueEcrite {
  int staff, event;
  int16_t kind;
  uint8_t origin;
  const char* text;
};

// Adds each mark to its event, free of the stem; a text below the staff and an arpeggio from
// above the chord are locked where a person puts them, a trill gets three waves.
inline bool AjouteMarquesEcrites(PartitionHandle score, std::span<const MarqueEcrite> marques) {
  for (const MarqueEcrite& m : marques) {
    PorteeHandle staff = (*score)->staves[m.staff];
    const int32_t k = AjouteMarqueEvenement(staff, m.event, m.kind, 0, 0, m.origin, false);
    if (k < 0) return false;
    ObjetPortee* o = GetObjetSymbole(staff, m.event);
    MarqueRecord* r = GetMarqueListe(o->marques, k);
    r->AlongStemDirection = 0;
    if (m.text != nullptr) std::strcpy(r->zone.texte, m.text);
    if (m.kind == 31) o->extensionTrille = 3;
    if (m.kind == 98) o->longueurArpege = 2;
    if (m.kind == 99 || m.kind == 98) {
      r->XOffset = m.kind == 98 ? -4 : 0;
      r->YOffset = m.kind == 98 ? 15 : -10;
      r->LockedPosition = 1;
    }
  }
  return true;
}

struct NuanceEcrite {
  int32_t kind, start, end, top, bottom;
};

// Adds each dynamics object to the staff, in colour 1; top and bottom in points below the base
// line.
inline bool AjouteNuancesEcrites(PorteeHandle staff, std::span<const NuanceEcrite> nuances) {
  for (const NuanceEcrite& n : nuances) {
    const int16_t k = AjouteNuance(staff);
    if (k < 0) return false;
    NuanceRecord* r = GetNuance(staff, k);
    InitNuance(r, n.kind);
    r->AreaLeft = n.start;
    r->AreaRight = n.end;
    r->AreaTop = n.top;
    r->AreaBottom = n.bottom;
    r->Color = 1;
  }
  return true;
}

}  // namespace acceptance
