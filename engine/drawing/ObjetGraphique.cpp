#include "engine/drawing/ObjetGraphique.h"

#include "toolkit/memory/IxelMemory.h"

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
