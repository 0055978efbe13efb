#include <algorithm>
#include <cmath>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/GeometrieMesures.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/StaffTypes.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

// Least form: the free space before an event is the distance from the previous chord's x less one
//   head width (0 for the first chord); the staff kind's own spacing is not used.
int8_t CalculeDecalageX(PorteeHandle staff, int32_t n, int32_t dx) {
  if (staff == nullptr || n < 0 || n >= Nb(staff) || dx == 0) return 0;
  int32_t d = GetDebutAccord(staff, n);
  if (d == 0) return 0;
  int32_t p = GetDebutAccord(staff, d - 1);
  // Free space: from the previous chord's head to this one, less a head.
  float libre = static_cast<float>(GetXEvenement(staff, d) - GetXEvenement(staff, p)) -
                (*staff)->layoutValues[0];
  if (!(libre > 1.0f)) return 0;
  float v = std::round(static_cast<float>(dx) * 100.0f / (libre / 2.0f));
  return static_cast<int8_t>(std::clamp(v, -100.0f, 100.0f));
}

void SetDecalageXAccord(PorteeHandle staff, int32_t n, int8_t shift) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  int32_t i = GetDebutAccord(staff, n);
  EvenementRecord* ev = Evts(staff);
  for (; i < Nb(staff); ++i) {
    ev[i].shift = shift;
    if (!(ev[i].flags & EvtChaine)) break;
  }
}
