#include "engine/synth/Synthe.h"

void ActualiseCanauxEffets(int32_t, bool) {}

void TraiteCanauxEffets(int32_t) {
  CanalSynthe* c = GetCanauxEffets();
  for (int32_t i = 0; i < GetNbCanauxEffets(); ++i) c[i].actif = c[i].ecrit;
}

void TraiteChaineMaitre(const ReglagesPostProcess*, int32_t*, int32_t) {}

void TraiteSortieMaitre(const ReglagesPostProcess*, int32_t*, int32_t, int32_t) {}
