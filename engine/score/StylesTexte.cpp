#include "engine/score/StylesTexte.h"

#include <cstdio>

#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// n as a 16-bit value; above 16 (negative values too, taken unsigned) is no entry.
bool IndexStyleValide(int16_t n) { return static_cast<uint16_t>(n) < static_cast<uint16_t>(kNbStylesPref); }

}  // namespace

void GetStylePref(int16_t n, StyleTexte* dst) {
  if (!IndexStyleValide(n)) {
    IxelCollapse("GetStylePref bad index %d", n);
    return;
  }
  if (dst != nullptr) *dst = ReglagesGeneraux().StylesPref[n];
}

int16_t GetFontStylePref(int16_t n) {
  if (IndexStyleValide(n)) return ReglagesGeneraux().StylesPref[n].font;
  IxelCollapse("GetFontStylePref bad index %d", n);
  return 0;
}

int16_t GetSizeStylePref(int16_t n) {
  if (IndexStyleValide(n)) return ReglagesGeneraux().StylesPref[n].size;
  IxelCollapse("GetSizeStylePref bad index %d", n);
  return 0;
}

int16_t GetFaceStylePref(int16_t n) {
  if (IndexStyleValide(n)) return ReglagesGeneraux().StylesPref[n].face;
  IxelCollapse("GetFaceStylePref bad index %d", n);
  return 0;
}

void ForceStylePref(int16_t n, const StyleTexte* style) {
  if (!IndexStyleValide(n)) {
    IxelCollapse("ForceStylePref bad index %d", n);
    return;
  }
  if (style != nullptr) ReglagesGeneraux().StylesPref[n] = *style;
}

void AppliqueStylePref(int16_t n) {
  if (!IndexStyleValide(n)) {
    IxelCollapse("GetStylePref bad index %d", n);
    return;
  }
  const StyleTexte& style = ReglagesGeneraux().StylesPref[n];
  TextFont(style.font);
  TextSize(style.size);
  TextFace(style.face);
  const RGBColor couleur{style.red, style.green, style.blue};
  RGBForeColor(&couleur);
}

void InitStyleTexteDefaut(StyleTexte* style) {
  if (style != nullptr) *style = StyleTexte{GetInterfaceFontNum(), 0, 10, 0, 0, 0, 0};
}

void InitStylesPref() {
  StyleTexte* styles = ReglagesGeneraux().StylesPref;
  for (int16_t i = 0; i < kNbStylesPref; ++i) InitStyleTexteDefaut(&styles[i]);
  int16_t times = 0;
  GetIDFontSelonNom("Times", &times, nullptr);
  int16_t doduzu = 0;
  GetFNum("Za Doduzu", &doduzu);
  constexpr int16_t kGras = 1;
  styles[1].font = times, styles[1].face = kGras, styles[1].size = 8;
  styles[2].font = times, styles[2].size = 12;
  styles[3].font = times, styles[3].face = kGras, styles[3].size = 12;
  styles[4].font = times, styles[4].size = 12;
  styles[10].font = GetInterfaceFontNum();
  styles[11].font = doduzu;
  styles[16].font = GetInterfaceFontNum(), styles[16].size = 9;
}

void InitPoliceInterface(PoliceInterface* p) {
  if (p == nullptr) return;
  *p = PoliceInterface{GetInterfaceFontNum(), 10, 0, 0};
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

// Least form: font 1; accompaniments are not generated.
int16_t GetInterfaceFontNum() { return 1; }
