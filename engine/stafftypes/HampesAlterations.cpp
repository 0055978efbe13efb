#include "engine/stafftypes/HampesAlterations.h"

#include "engine/score/MetriquesPortee.h"

int16_t EcartAlteration = 2;

// The default stem of three and a half line spacings.
// Least form: three and a half line spacings; explicit stem values are not read.
int32_t GetLongueurHampeVue(PorteeHandle staff, const EvenementRecord*, int32_t) {
  if (staff == nullptr) return 0;
  return static_cast<int32_t>(InterlignePortee(*staff) * 3.5f);
}

// Every accidental keeps its place before its head.
// Least form: leaves every x in place (no columns).
void PlaceColonnesAlterations(PositionAlteration*, int32_t, float) {}

// Grace notes are not drawn yet, so none is ever under a point.
// Least form: -1 (grace notes are not drawn).
int32_t TesteNoteAccordAtPoint(PorteeHandle, int32_t, const LongRect*, bool, int32_t, int32_t,
                               const EvenementRecord*, int16_t, const void*, int32_t) {
  return -1;
}
