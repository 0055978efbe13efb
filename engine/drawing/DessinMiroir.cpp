#include "engine/drawing/DessinMiroir.h"

#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/layout/Miroir.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// The glyphs whose mirrored advance differs from the plain 1.05.
float FacteurSymbole(int16_t code) {
  switch (code) {
    case 75: return 0.95f;
    case 106:
    case 107: return 1.1f;
    case 240: return 1.2f;
    case 250: return 1.15f;
    default: return 1.0f;
  }
}

}  // namespace

float LargeurChaineJeu(const char* codes) {
  float w = 0;
  for (const char* p = codes; p != nullptr && *p; ++p) w += LargeurCaractereJeu(static_cast<uint8_t>(*p));
  return w;
}

void DessineCaractereJeuMiroir(int16_t code, int16_t angle) {
  if (IsDessinMiroir()) IxelMoveF(-static_cast<float>(LargeurCaractereJeu(code)), 0);
  DessineCaractereJeuAngle(code, angle);
}

void DessineChaineJeuMiroir(const char* codes) {
  if (codes == nullptr) return;
  if (IsDessinMiroir()) IxelMoveF(-LargeurChaineJeu(codes), 0);
  DessineChaineJeu(codes);
}

void DessineSymboleMusique(int16_t code) {
  TextFontMusique();
  TextSize(GetTailleJeu());
  if (IsDessinMiroir()) {
    const Boolean mapping = GetSymbolFontMapping();
    SetSymbolFontMapping(false);
    const float w = IxelCharWidthF(static_cast<uint8_t>(code)) * 1.05f * FacteurSymbole(code);
    SetSymbolFontMapping(mapping);
    IxelMoveF(-w, 0);
  }
  DessineCaractereJeuAngle(code, 0);
}

void DessineTexteStyleMiroir(const char* text, int32_t length, const Rect* r, int16_t justification,
                             const TextStyle* style, int16_t rotation, bool noWrap) {
  if (r == nullptr) return;
  Rect m = *r;
  RectMiroir(&m);
  DessineTexteStyleBrut(text, length, &m, justification, style, rotation, noWrap);
}
