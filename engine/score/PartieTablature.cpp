#include "engine/score/PartieTablature.h"

#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"

void UpdatePartStaffRecord(PorteeHandle) {}

namespace {
EvenementRecord* Evenement(PorteeHandle staff, int32_t event) {
  if (staff == nullptr || (*staff)->events == nullptr || event < 0 || event >= (*staff)->eventCount)
    return nullptr;
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events) + event;
}
}  // namespace

void SetDisplayFlag(PorteeHandle staff, int32_t event) {
  EvenementRecord* ev = Evenement(staff, event);
  if (ev != nullptr && (*staff)->kind != TypePorteeTablature) ev->flags |= EvtAffichage;
}

void ClearDisplayFlag(PorteeHandle staff, int32_t event) {
  if (EvenementRecord* ev = Evenement(staff, event)) ev->flags &= static_cast<uint8_t>(~EvtAffichage);
}

void ClearDisplayFlags(PorteeHandle staff) {
  for (int32_t i = 0; staff != nullptr && i < (*staff)->eventCount; ++i) ClearDisplayFlag(staff, i);
}
