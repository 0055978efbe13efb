#include "engine/score/Tablature.h"

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

Handle GetStaffTable(PorteeHandle staff, int16_t) {
  if (staff == nullptr) return nullptr;
  if ((*staff)->partRecord != nullptr) return (*staff)->partRecord;
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  if (h == nullptr) return nullptr;
  auto* t = reinterpret_cast<TablatureRecord*>(*h);
  t->flags = DrapeauTablatureNotation;
  for (uint8_t& b : t->switches) b = 1;
  for (uint8_t& b : t->followSwitches) b = 1;
  t->servesGroup = 1;
  (*staff)->partRecord = h;
  return h;
}

TablatureRecord** GetPartStaffRecord(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  return reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
}

void InstalleRappelsTablature(PorteeHandle) {}
