#include "engine/drawing/ObjetGraphique.h"

#include "engine/score/Portee.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/memory/IxelMemory.h"

int16_t AjouteGraphiquePortee(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteEntreeListe(&(*staff)->graphicObjects, &(*staff)->graphicObjectCount,
                           static_cast<int32_t>(sizeof(ObjetGraphique)), FourCC("T141"));
}

void LibereObjetsGraphiquesListe(Handle list, int16_t count) {
  if (list == nullptr) return;
  int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(ObjetGraphique));
  if (n > count) n = count;
  for (int32_t i = 0; i < n; ++i) {
    ObjetGraphique* o = reinterpret_cast<ObjetGraphique*>(*list) + i;
    o->donnees = IxelDisposeHandle(o->donnees);
  }
  IxelDisposeHandle(list);
}

void PreserveAncragesGraphiques(PartitionHandle, int16_t) {}
void RestaureAncragesGraphiques(PartitionHandle, int16_t) {}

// The objects' settings carry no selection flag yet: nothing is added.
void UnionSelectionObjetsPortee(PartitionHandle, LongRect*) {}
