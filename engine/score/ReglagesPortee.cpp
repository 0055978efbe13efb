#include "engine/score/ReglagesPortee.h"

#include <cstring>

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

PorteeDescription* Entrees(PorteeHandle staff) {
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

}  // namespace

int16_t SetReglagePorteeMesure(PorteeHandle staff, int16_t measure, const ArmureRecord* key,
                               const ClefRecord* clef, int32_t flags, int32_t parameter,
                               int16_t objectSlot) {
  if (staff == nullptr) return -1;
  int16_t count = (*staff)->settingsCount;
  int16_t i = 0;
  while (i < count && Entrees(staff)[i].measure < measure) ++i;
  if (i >= count || Entrees(staff)[i].measure != measure) {
    int32_t size = static_cast<int32_t>(sizeof(PorteeDescription) * (count + 1));
    if ((*staff)->settings == nullptr) {
      Handle h = IxelNewHandleClear(size, FourCC("T295"));
      if (h == nullptr) return -1;
      (*staff)->settings = h;
    } else {
      IxelSetHandleSize((*staff)->settings, size);
      if (MemError() != noErr) return -1;
    }
    PorteeDescription* e = Entrees(staff);
    std::memmove(&e[i + 1], &e[i], sizeof(PorteeDescription) * static_cast<size_t>(count - i));
    PorteeDescription fresh{};
    fresh.measure = measure;
    if (i > 0) {
      fresh.key = e[i - 1].key;
      fresh.clef = e[i - 1].clef;
    }
    for (int16_t p = 0; p < 256; ++p) fresh.lyricPasses[p] = p;
    fresh.objectSlot = -1;
    e[i] = fresh;
    (*staff)->settingsCount = static_cast<int16_t>(count + 1);
  }
  PorteeDescription& d = Entrees(staff)[i];
  if (key != nullptr) d.key = *key;
  if (clef != nullptr) d.clef = *clef;
  d.flags = flags;
  d.parameter = parameter;
  d.objectSlot = objectSlot;
  (*staff)->settingsCacheMeasure = -1;
  return i;
}

Handle DupliqueReglagesPortee(PorteeHandle staff, int16_t keepSlots) {
  if (staff == nullptr || (*staff)->settings == nullptr) return nullptr;
  Handle copy = IxelHandToHand((*staff)->settings, FourCC("dpTT"));
  if (copy == nullptr) return nullptr;
  if (!keepSlots && (*staff)->settingsCount > 0)
    reinterpret_cast<PorteeDescription*>(*copy)[0].objectSlot = -1;
  return copy;
}

void LibereReglagesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->settings = IxelDisposeHandle((*staff)->settings);
  (*staff)->settingsCount = 0;
  (*staff)->settingsCacheMeasure = -1;
}
