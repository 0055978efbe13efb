/*
 * Selects, draws and measures music characters, either in the music font or through a character
 * set that gives each code its own font, scale and offset. InitPoliceMusicale finds the font
 * first; ChoisitPolice then sets JeuCourant and TailleJeu for a staff, and the drawing and
 * measuring calls read these two globals. Drawing goes through DessineParJeu, which picks the font
 * for one code, and DessineCode, which sends the character out. A separate group moves the pen and
 * draws lines in coordinates turned around a rectangle's centre.
 */
#include "engine/drawing/PoliceMusicale.h"

#include <cmath>
#include <cstring>

#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/Offscreens.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Portee.h"
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelFontNames.h"

// Stays across resets: the set in use and its base size.
int16_t JeuCourant = -1;
// In screen units: ChoisitPolice converts it from a document size, whereas SetTailleJeu stores its
// argument unconverted.
int16_t TailleJeu = 12;

namespace {

constexpr char kFamilleMusicale[] = "SQuarvel";
constexpr int16_t kAlertePoliceMusicale = 384;
constexpr float kRadians = 0.017453294f;
uint8_t gModeMetriques = 0;
void ResetModeMetriques() { gModeMetriques = 0; }
// The variable exists for its initialiser, which registers the reset when the program loads.
[[maybe_unused]] const bool kModeMetriquesReset = RegisterStateReset(StateLayer::kEngine, ResetModeMetriques);

// Time-signature digit widths in 1/2040 of the text size: with a character after, last.
struct LargeurChiffre {
  char c;
  int16_t suivi, dernier;
};
constexpr LargeurChiffre LargeursChiffres[] = {
    {'0', 277, 264}, {'1', 192, 183}, {'2', 274, 249}, {'3', 266, 237}, {'4', 252, 240}, {'5', 230, 220},
    {'6', 273, 244}, {'7', 261, 250}, {'8', 296, 239}, {'9', 330, 246}, {'+', 229, 219}};

// Null when no set is in use, which callers take as the plain music font. The mask keeps the index
// within 0 to 255, and the entry still belongs to the set.
const CaractereJeu* EntreeCourante(int16_t code) {
  if (JeuCourant < 0) return nullptr;
  JeuCaracteres* set = GetJeu(JeuCourant);
  if (set == nullptr) return nullptr;
  return &set->entrees[code & 0xFF];
}

// Takes the size as given, with no zoom applied, unlike SetPoliceMusicaleTaille.
void PoliceMusicaleA(int16_t size) {
  TextFont(PoliceMusicale);
  TextSize(size);
  TextFace(0);
}

// One character at the pen, the private-use form when asked.
void DessineCode(int16_t code, bool privateUse, int16_t angle) {
  if (IsUnicodeTextMode()) {
    // The private-use form puts the code at 0xF000 and up: 0xCF becomes U+F0CF, sent as the bytes
    // EF 83 8F. No value exceeds 0xF0FF, so three bytes are enough, and the length is passed
    // because there is no terminator.
    uint32_t u = static_cast<uint32_t>(code & 0xFF) | (privateUse ? 0xF000u : 0u);
    char utf8[4];
    int32_t n;
    if (u < 0x80) {
      utf8[0] = static_cast<char>(u);
      n = 1;
    } else if (u < 0x800) {
      utf8[0] = static_cast<char>(0xC0 | (u >> 6));
      utf8[1] = static_cast<char>(0x80 | (u & 0x3F));
      n = 2;
    } else {
      utf8[0] = static_cast<char>(0xE0 | (u >> 12));
      utf8[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8[2] = static_cast<char>(0x80 | (u & 0x3F));
      n = 3;
    }
    DrawTextInPort(CurrentPort(), utf8, 0, n, angle);
    return;
  }
  // Mapping is switched off so that the code reaches the font unchanged, then put back as it was.
  // The angle plays no part on this path.
  Boolean mapping = GetSymbolFontMapping();
  SetSymbolFontMapping(false);
  IxelDrawChar(static_cast<int16_t>(code & 0xFF));
  SetSymbolFontMapping(mapping);
}

// Positive angles turn counter-clockwise on a screen whose y grows downwards: at 90 degrees, (10,
// 0) becomes (0, -10), which is up.
void TourneVecteurLocal(float angle, float* dx, float* dy) {
  if (angle == 0) return;
  float a = angle * kRadians, c = std::cos(a), s = std::sin(a);
  float x = *dx, y = *dy;
  *dx = x * c + y * s;
  *dy = -x * s + y * c;
}

void TournePoint(const Rect* r, float angle, float* x, float* y) {
  if (r == nullptr || angle == 0) return;
  float cx = (r->left + r->right) / 2.0f, cy = (r->top + r->bottom) / 2.0f;
  float dx = *x - cx, dy = *y - cy;
  TourneVecteurLocal(angle, &dx, &dy);
  *x = cx + dx;
  *y = cy + dy;
}

// Draws one code through the current set, rotated by angle.
void DessineParJeu(int16_t code, int16_t angle) {
  const CaractereJeu* e = EntreeCourante(code);
  // Without a set, the character is drawn in the font and size the port already has, so
  // ChoisitPolice must have run before.
  if (JeuCourant < 0 || e == nullptr) {
    DessineCode(code, true, angle);
    return;
  }
  // Font -1 marks a code that the set leaves to the music font, at the base size and without an
  // offset.
  if (e->fontNumber == -1) {
    PoliceMusicaleA(TailleJeu);
    DessineCode(code, true, angle);
    return;
  }
  TextFont(e->fontNumber);
  // scale is a percentage of the base size: 150 with a base of 24 gives 36.
  TextSize(static_cast<int16_t>(e->scale * TailleJeu / 100));
  TextFace(0);
  // Offsets are in 1/200 of the base size, in whole units: dX 50 at size 24 moves 6. The shift is
  // turned with the character so that it keeps its place relative to it, and the pen is not moved
  // back afterwards.
  if (e->dX != 0) {
    float dx = static_cast<float>(e->dX * TailleJeu / 200), dy = 0;
    TourneVecteurLocal(angle, &dx, &dy);
    IxelMoveF(dx, dy);
  }
  if (e->dY != 0) {
    float dx = 0, dy = static_cast<float>(e->dY * TailleJeu / 200);
    TourneVecteurLocal(angle, &dx, &dy);
    IxelMoveF(dx, dy);
  }
  DessineCode(code, IsFontSymbolMapped(e->fontNumber) != 0, angle);
}

}  // namespace

void InitPoliceMusicale() {
  int16_t number = 0;
  if (GetFNumExact(kFamilleMusicale, &number)) {
    PoliceMusicale = number;
    PoliceMusicaleTrouvee = 1;
    SetMusicSymbolFontNumber(number);
    // Measuring needs a port, so the shared offscreen is used and the previous port is restored
    // below.
    GrafPtr avant = GetOffscreenPartage();
    PoliceMusicaleA(64);
    Boolean mapping = GetSymbolFontMapping();
    SetSymbolFontMapping(false);
    int16_t w = CharWidth(221);
    SetSymbolFontMapping(mapping);
    // A character wider than expected at size 64 raises the alert, but the font stays in use.
    if (w > 20) Rappels().alerte(kAlertePoliceMusicale, kFamilleMusicale);
    SetPort(avant);
  } else {
    PoliceMusicale = 0;
    PoliceMusicaleTrouvee = 0;
    SetMusicSymbolFontNumber(-1);
    Rappels().alerte(kAlertePoliceMusicale, kFamilleMusicale);
    // Font 0 stands in: its 8-bit text mapping stays as it is.
    return;
  }
  SetFontMappingFlag(PoliceMusicale, false);
}

float SetTextFontSize(int16_t font, float size) {
  if (font == kNumeroPoliceMusicale) font = PoliceMusicale;
  TextFont(font);
  IxelTextSizeF(size);
  return size;
}

void SetPoliceMusicaleTaille(float size) {
  TextFont(PoliceMusicale);
  // The fraction of size is dropped before the zoom is applied, so 10.9 counts as 10.
  TextSize(static_cast<int16_t>(DocToScreen(static_cast<int32_t>(size))));
  TextFace(0);
}

void SetPoliceMusicaleMetriques(int16_t size) { SetPoliceMusicaleTaille(size); }

void ChoisitPolice(PorteeHandle staff, int16_t size) {
  TailleJeu = static_cast<int16_t>(DocToScreen(size));
  if (staff == nullptr || *staff == nullptr) {
    JeuCourant = -1;
    TextFont(PoliceMusicale);
  } else {
    PorteeRecord* s = *staff;
    // -2 means not looked up yet. The result is stored in the staff, so the search by name runs
    // once, until something sets -2 again; -1 means no set.
    if (s->fontChoice == -2) {
      char nom[32];
      std::memcpy(nom, s->fichier.CharSet, sizeof nom);
      // The 32-byte field may be full, so the last byte is forced to zero before the name is used
      // as a string.
      nom[sizeof nom - 1] = 0;
      s->fontChoice = nom[0] == 0 || NbJeux() == 0 ? int16_t{-1} : ChercheJeu(nom);
    }
    JeuCourant = s->fontChoice;
    // A stored index can exceed the sets now loaded; the music font is then used, while the
    // staff's stored choice stays.
    if (JeuCourant >= NbJeux()) JeuCourant = -1;
    // With a set in use no font is chosen here, because DessineParJeu selects one for each
    // character.
    if (JeuCourant == -1) TextFont(PoliceMusicale);
  }
  TextSize(TailleJeu);
  TextFace(0);
}

int16_t GetTailleJeu() { return TailleJeu; }

// Returns the previous size so that the caller can put it back.
int16_t SetTailleJeu(int16_t size) {
  int16_t avant = TailleJeu;
  TailleJeu = size;
  return avant;
}

int32_t EtatGlyphesJeu(const uint8_t* codes, int32_t n, int16_t* out, int32_t room) {
  // The output takes 3 values for the state and 5 per code, so two codes need room for 13. On
  // refusal nothing is written.
  if (codes == nullptr || out == nullptr || n < 0 || room < 3 + 5 * n) return -1;
  int32_t k = 0;
  out[k++] = JeuCourant;
  out[k++] = TailleJeu;
  out[k++] = PoliceMusicale;
  for (int32_t i = 0; i < n; ++i) {
    const CaractereJeu* e = EntreeCourante(codes[i]);
    out[k++] = codes[i];
    // -2 tells a code without an entry apart from -1, an entry that uses the music font.
    out[k++] = e != nullptr ? e->fontNumber : int16_t{-2};
    out[k++] = e != nullptr ? e->scale : int16_t{0};
    out[k++] = e != nullptr ? e->dX : int16_t{0};
    out[k++] = e != nullptr ? e->dY : int16_t{0};
  }
  return k;
}

int16_t ChoisitPoliceCaractere(int16_t code) {
  const CaractereJeu* e = EntreeCourante(code);
  // -1 is returned in two cases: here, without a set, the port's font is left alone; below, the
  // music font has been selected.
  if (e == nullptr) return -1;
  if (e->fontNumber == -1) {
    PoliceMusicaleA(TailleJeu);
    return -1;
  }
  TextFont(e->fontNumber);
  TextSize(static_cast<int16_t>(e->scale * TailleJeu / 100));
  TextFace(0);
  return e->fontNumber;
}

void DessineCaractereJeu(int16_t code) { DessineParJeu(code, 0); }

void DessineCaractereJeuAngle(int16_t code, int16_t angle) {
  // Outside the Unicode mode the character is drawn unrotated.
  DessineParJeu(code, IsUnicodeTextMode() ? angle : int16_t{0});
}

void DessineChaineJeu(const char* codes) {
  if (codes == nullptr) return;
  for (const char* p = codes; *p; ++p) DessineParJeu(static_cast<uint8_t>(*p), 0);
}

void DessineCaractereAngle(int16_t code, int16_t angle) {
  if (IsUnicodeTextMode() && angle != 0) {
    char c = static_cast<char>(code);
    DrawTextInPort(CurrentPort(), &c, 0, 1, angle);
    return;
  }
  IxelDrawChar(code);
}

void DessineTexteHalo(const char* text) {
  PortRecord* p = CurrentPort();
  if (text == nullptr || p == nullptr) return;
  RGBColor couleur{};
  GetForeColor(&couleur);
  Point pen = p->pnLoc;
  int16_t n = static_cast<int16_t>(std::strlen(text));
  // The text is drawn in black at the 24 positions up to 2 pixels around the pen, then once in its
  // own colour on top. The pen ends after that last copy.
  ForeColor(kBlackColor);
  for (int dh = -2; dh <= 2; ++dh)
    for (int dv = -2; dv <= 2; ++dv) {
      if (dh == 0 && dv == 0) continue;
      MoveTo(static_cast<int16_t>(pen.h + dh), static_cast<int16_t>(pen.v + dv));
      IxelDrawText(text, 0, n);
    }
  RGBForeColor(&couleur);
  MoveTo(pen.h, pen.v);
  IxelDrawText(text, 0, n);
}

int16_t LargeurCaractereJeu(int16_t code) {
  Boolean mapping = GetSymbolFontMapping();
  SetSymbolFontMapping(false);
  int16_t w;
  if (JeuCourant < 0) {
    w = CharWidth(static_cast<int16_t>(code & 0xFF));
  } else {
    // With a set in use the width is that of the music font at the base size, not of the entry's
    // own font. Only the text size is put back; the port stays on the music font.
    float avant = GetPortTextSizeF();
    PoliceMusicaleA(TailleJeu);
    w = CharWidth(static_cast<int16_t>(code & 0xFF));
    TextSize(SaturateInt16(avant));
  }
  SetSymbolFontMapping(mapping);
  return w;
}

int16_t LargeurChiffrage(const char* text) {
  if (text == nullptr) return 0;
  int32_t s = static_cast<int32_t>(GetPortTextSizeF());
  double somme = 0;
  for (const char* p = text; *p; ++p) {
    const LargeurChiffre* l = nullptr;
    for (const LargeurChiffre& c : LargeursChiffres)
      if (c.c == *p) l = &c;
    if (l != nullptr) {
      // Widths add up as fractions and are rounded once at the end: "12" at size 68 gives (192 +
      // 249) * 68 / 2040 = 14.7, so 15.
      somme += static_cast<double>(p[1] != 0 ? l->suivi : l->dernier) * s / 2040.0;
    } else {
      // Characters outside the table are measured in the music font, and the size is restored for
      // the next one.
      float avant = GetPortTextSizeF();
      somme += LargeurCaractereJeu(static_cast<uint8_t>(*p));
      TextSize(SaturateInt16(avant));
    }
  }
  return static_cast<int16_t>(std::lround(somme));
}

void GetPlumeTournee(PointF* out, const Rect* r, float angle) {
  PortRecord* p = CurrentPort();
  if (out == nullptr || p == nullptr) return;
  float x = p->penLocF[0], y = p->penLocF[1];
  // The negative angle undoes the turn, giving the pen in the unturned coordinates that
  // MoveToTourne and LineToTourne accept.
  TournePoint(r, -angle, &x, &y);
  *out = PointF{x, y};
}

// Turns only the displacement, so no centre is needed; the MoveTo and LineTo forms take a point
// and turn it around the rectangle's centre.
void MoveTourne(float angle, float dx, float dy) {
  TourneVecteurLocal(angle, &dx, &dy);
  IxelMoveF(dx, dy);
}

void LineTourne(float angle, float dx, float dy) {
  TourneVecteurLocal(angle, &dx, &dy);
  IxelLineF(dx, dy);
}

void MoveToTourne(const Rect* r, float angle, float x, float y) {
  TournePoint(r, angle, &x, &y);
  IxelMoveToF(x, y);
}

void LineToTourne(const Rect* r, float angle, float x, float y) {
  TournePoint(r, angle, &x, &y);
  IxelLineToF(x, y);
}

void MajMetriquesMusicalesPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  // The staff's values are worked out in the shared offscreen, so the font changes do not touch
  // the caller's port. Going through ten times the height keeps tenths that the whole-number
  // conversion would lose.
  GrafPtr avant = GetOffscreenPartage();
  int16_t s = (*staff)->staffHeight;
  int32_t z = GetZoomResolution();
  (*staff)->layoutValues[0] = LargeurTeteMusique(static_cast<float>(DocToScreen(s * 10)) / 10.0f);
  PoliceMusicaleA(s);
  // Value 3 is the height over 12, or over 9 for plain chant, and value 1 is the same times zoom /
  // 72: height 36 at zoom 96 gives 3 and 4, or 4 and about 5.33 for plain chant.
  bool plainChant = (*staff)->kind == TypePorteePlainChant;
  (*staff)->layoutValues[1] = static_cast<float>(z) * s / (plainChant ? 648.0f : 864.0f);
  (*staff)->layoutValues[3] = s / (plainChant ? 9.0f : 12.0f);
  SetPort(avant);
}

// Holds until the next engine reset, which returns it to 0.
void SetModeMetriques(uint8_t on) { gModeMetriques = on; }
uint8_t GetModeMetriques() { return gModeMetriques; }
