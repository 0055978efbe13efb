#include "engine/prefs/StylesPref.h"

#include <cstdio>

// Least form: one fixed style for every number.
void GetStylePref(int16_t n, StyleTexte* dst) {
  if (dst == nullptr) return;
  if (n < 0 || n > 16) {
    std::fprintf(stderr, "GetStylePref bad index %d\n", n);
    return;
  }
  *dst = StyleTexte{1, 0, 12, 0, 0, 0, 0};
}

// Least form: one fixed style for every number.
void InitPoliceInterface(PoliceInterface* p) {
  if (p == nullptr) return;
  *p = PoliceInterface{1, 10, 0, 0};
}

// Least form: first letters of each space-separated word; no other word separators.
void AbregeNom(const char* src, int16_t letters, char* dst) {
  if (dst == nullptr) return;
  dst[0] = 0;
  if (src == nullptr) return;
  int32_t o = 0;
  int32_t inWord = 0;
  for (const char* p = src; *p != 0 && o < 255; ++p) {
    if (*p == ' ') {
      if (inWord > 0 && o < 255) dst[o++] = ' ';
      inWord = 0;
      continue;
    }
    if (inWord++ < letters) dst[o++] = *p;
  }
  while (o > 0 && dst[o - 1] == ' ') --o;
  dst[o] = 0;
}
