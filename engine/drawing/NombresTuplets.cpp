/*
 * Turns tuplet numbers into music-font strings and draws them at a reference point. A lone number
 * is drawn unless the display flags hide it or ask for the full ratio; each string is measured
 * before it is drawn because its width sets its place.
 */
#include "engine/drawing/NombresTuplets.h"

#include <algorithm>

#include "engine/drawing/DessinMiroir.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/Zoom.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "toolkit/drawing/IxelFloatPen.h"

namespace {

// The digits of the music font by value: 1 is 193, 2 is 170, 3 is 163, 8 is 165. (A triplet
// thus shows 163 and 12:8 shows 193 170 : 165.)
constexpr uint8_t kChiffres[10] = {188, 193, 170, 163, 162, 176, 164, 166, 165, 187};

constexpr uint8_t kAffichageComplet = 1;
constexpr uint8_t kAffichageSansNombre = 8;

// Converting a float outside the 16-bit range is undefined, so the value is clamped first.
int16_t C16(float v) { return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f)); }

}  // namespace

// The second modulo keeps the index in 0 to 9 for negative input: -3 gives -3, then 7.
uint8_t ChiffreMusical(int32_t digit) { return kChiffres[((digit % 10) + 10) % 10]; }

void TexteNombreTuplet(int32_t n, char* out) {
  if (out == nullptr) return;
  int32_t i = 0;
  if (n > 9) out[i++] = static_cast<char>(ChiffreMusical(1));
  out[i++] = static_cast<char>(ChiffreMusical(n % 10));
  out[i] = 0;
}

float DessineNombreTuplet(const NoletRecord* t, Rect* rect, float x, float y) {
  if (t == nullptr || NoletMult(t->ratio) == 0 || (t->affichage & kAffichageSansNombre)) return 0;
  char m[3];
  TexteNombreTuplet(NoletMult(t->ratio), m);
  const float wm = LargeurChaineJeu(m);
  const float haut = y + static_cast<float>(DocToScreen(-8));
  if (!(t->affichage & kAffichageComplet)) {
    const float x0 = x - 0.4f * wm;
    if (rect != nullptr) *rect = Rect{C16(haut), C16(x0), C16(y), C16(x0 + wm)};
    IxelMoveToF(x0, y);
    DessineChaineJeuMiroir(m);
    return wm;
  }
  char d[3];
  TexteNombreTuplet(NoletDiv(t->ratio), d);
  const float wd = LargeurChaineJeu(d);
  IxelMoveToF(x - wm - DocToScreenF(1), y);
  DessineChaineJeuMiroir(m);
  IxelMoveToF(x + static_cast<float>(DocToScreen(3)), y);
  DessineChaineJeuMiroir(d);
  const float un = static_cast<float>(DocToScreen(1));
  IxelMoveToF(x - un, y - un);
  DessineCaractereJeuMiroir(46, 0);
  IxelMoveF(-un, -static_cast<float>(DocToScreen(4)));
  DessineCaractereJeuMiroir(46, 0);
  // The 4 units are the gaps on either side of x: 1 after the first number and 3 before the
  // second.
  const float w = wm + wd + static_cast<float>(DocToScreen(4));
  if (rect != nullptr) *rect = Rect{C16(haut), C16(x - w / 2), C16(y), C16(x + w / 2)};
  return w;
}
