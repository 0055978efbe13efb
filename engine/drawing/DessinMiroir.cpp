/*
 * Lets callers draw music characters, styled text, frames and turned lines with the same calls
 * whether or not the page is mirrored. The character routines step the pen left by the width about
 * to be drawn, then draw normally. The others take unmirrored coordinates, mirror them and hand
 * them to the plain routines, while GetPenRotationMiroir goes the opposite way and reports the pen
 * in the caller's coordinates.
 */
#include "engine/drawing/DessinMiroir.h"

#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/layout/Miroir.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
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
  // The cast keeps codes above 127 positive where char is signed. A null or empty string measures
  // 0.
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
    // Symbol font mapping is off only while the width is measured; the former setting returns
    // before the glyph is drawn.
    const Boolean mapping = GetSymbolFontMapping();
    SetSymbolFontMapping(false);
    // For code 106 and a width of 20, the pen moves 20 x 1.05 x 1.1 = 23.1 to the left.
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

void FrameRectStyleMiroir(const Rect* r, int16_t style) {
  if (r == nullptr) return;
  Rect m = *r;
  RectMiroir(&m);
  FrameRectStyle(&m, style);
}

namespace {

// Mirroring turns an angle the other way.
int16_t AngleMiroir(int16_t angle) { return IsDessinMiroir() ? static_cast<int16_t>(-angle) : angle; }

}  // namespace

void MoveToRotationMiroir(float h, float v, int16_t angle, float cx, float cy) {
  MoveToRotation(XMiroirF(h), v, AngleMiroir(angle), XMiroirF(cx), cy);
}

void LineToRotationMiroir(float h, float v, int16_t angle, float cx, float cy) {
  LineToRotation(XMiroirF(h), v, AngleMiroir(angle), XMiroirF(cx), cy);
}

void MoveRotationMiroir(float dh, float dv, int16_t angle) {
  // A displacement has no position on the page, so mirroring only flips its sign, where absolute x
  // values go through XMiroirF.
  MoveRotation(IsDessinMiroir() ? -dh : dh, dv, AngleMiroir(angle));
}

void LineRotationMiroir(float dh, float dv, int16_t angle) {
  LineRotation(IsDessinMiroir() ? -dh : dh, dv, AngleMiroir(angle));
}

void GetPenRotationMiroir(int16_t angle, float cx, float cy, PointF* out) {
  if (out == nullptr) return;
  float pen[2] = {0, 0};
  // The pen lies in mirrored coordinates, so x is mirrored back first; the turn is then undone
  // with the caller's own angle, without AngleMiroir.
  GetPenF(pen);
  // Back to the unmirrored pen, then unturned about the centre.
  TourneVecteur(static_cast<int16_t>(-angle), out, XMiroirF(pen[0]) - cx, pen[1] - cy);
  out->h += cx;
  out->v += cy;
}
