#include "engine/prefs/StylesPref.h"

#include <cstdio>

void GetStylePref(int16_t n, StyleTexte* dst) {
  if (dst == nullptr) return;
  if (n < 0 || n > 16) {
    std::fprintf(stderr, "GetStylePref bad index %d\n", n);
    return;
  }
  *dst = StyleTexte{1, 0, 12, 0, 0, 0, 0};
}

void InitPoliceInterface(PoliceInterface* p) {
  if (p == nullptr) return;
  *p = PoliceInterface{1, 10, 0, 0};
}
