#include "engine/synth/Synthe.h"

void ActualiseCanauxEffets(int32_t, bool) {}

void TraiteCanauxEffets(int32_t) {
  CanalSynthe* c = GetCanauxEffets();
  for (int32_t i = 0; i < GetNbCanauxEffets(); ++i) c[i].actif = c[i].ecrit;
}

