// The player's colour schemes, its shaded box and bevelled frame, and its popup slider.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/playback/Lecteur.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/audio/TempsLecture.h"
#include "engine/score/OrdreJeu.h"
#include "player/GluePlayer.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// The place of a colour in the list decides which player colour it sets, through Slot, so both
// must keep the same order.
struct Schema {
  const char* nom;
  const char* couleurs[14];
};

const Schema kSchemas[] = {
    {"OPAL", {"F7F5E7", "7AD1E1", "484105", "39B1C7", "094E5A", "C0EEF6", "000000", "66BAC9", "000000", "5DC0D2",
              "101010", "B0E5EF", "49CDE5", "094E5A"}},
    {"BLUELAGOON", {"ffffff", "eeffff", "0000FF", "eeffff", "0000FF", "ddffff", "0080FF", "0080ff", "008080",
                    "00ffff", "008080", "00d0d0", "00d0ff", "000080"}},
    {"SPRINGFIELD", {"ffffdd", "00FF80", "008000", "eeffff", "00FF00", "00D000", "004000", "00D000", "003000",
                     "00ff50", "008000", "80ff80", "00FF00", "008000"}},
    {"SNOWBALL", {"FFFFFF", "FFFFFF", "606060", "000000", "FFffff", "FFffff", "000000", "FFFFFF", "606060", "FFffFF",
                  "E0E0E0", "d0d0d0", "808080", "000000"}},
    {"LIMEJUICE", {"FFFFdd", "FFFF90", "707030", "eedd00", "FFff00", "FFff00", "000000", "d0d000", "FFffff",
                   "FFff00", "404000", "909000", "D0D000", "000000"}},
    {"PINKY", {"FFF2FF", "FF90FF", "404050", "400040", "FF00ff", "FF00FF", "000000", "Ff90Ff", "FFffff", "d000d0",
               "400040", "F0a0F0", "F080F0", "800080"}},
    {"CHARCOAL", {"f0f0f0", "000000", "c0c0c0", "000000", "808080", "909090", "FFFFFF", "808080", "000000",
                  "d0d0d0", "101010", "000000", "a0a0a0", "000000"}},
    {"BRONZE", {"F7F5E7", "CFC46B", "484105", "CFC46B", "808080", "e3d45c", "000000", "e3d45c", "000000", "F1E26E",
                "101010", "D9D4A8", "CFC46B", "8A7D18"}},
    // Reached by its name only.
    {"DRACULA", {"ffbbbb", "dd0000", "ffffff", "dd0000", "ff0000", "dd0000", "ffffff", "ff0000", "000000", "ff0000",
                 "000000", "090000", "ff0000", "800000"}},
};
// Counts the rows that can be picked by number. DRACULA is row 8 and so falls outside; a new
// numbered scheme must go before it, with this count raised.
constexpr int16_t kSchemasNumerotes = 8;

struct EtatCouleurs {
  // Refreshed by AppliqueSchemaCouleurs; black before that and after a reset.
  RGBColor clavier{0, 0, 0};  // the keyboard strip's colour
  EtatCurseurPopup curseur{};
};
EtatCouleurs gCouleurs;

[[maybe_unused]] const bool kResetCouleurs = RegisterStateReset(StateLayer::kUpper, [] {
  gCouleurs = EtatCouleurs{};
});

// Turns a scheme index into a pointer to the player's own colour field, so writing through it
// changes the player at once. The index must be 0 to 13; it is not checked.
RGBColor* Slot(PlayerInstance* p, int i) {
  CouleursPlayer& c = p->colours;
  RGBColor* slots[14] = {&c.imgBk,     &c.titleBk,       &c.titleFr,       &c.scrollBk,    &c.scrollThumb,
                         &c.titleBkPlay, &c.titleFrPlay, &c.menuBk1,       &c.menuBk2,     &c.timeSliderBk1,
                         &c.timeSliderBk2, &c.desktop,   &c.textSelect,    &c.keyboardBk};
  return slots[i];
}

// Clamped before the cast, so a factor above 1 saturates at 65535 instead of wrapping to a dark
// value.
uint16_t Mul(uint16_t c, double f) { return static_cast<uint16_t>(std::clamp(c * f, 0.0, 65535.0)); }
RGBColor Fois(const RGBColor& c, double f) { return RGBColor{Mul(c.red, f), Mul(c.green, f), Mul(c.blue, f)}; }

void Ligne(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const RGBColor& c) {
  RGBForeColor(&c);
  MoveTo(x0, y0);
  LineTo(x1, y1);
}

}  // namespace

int16_t NbSchemasCouleurs() { return kSchemasNumerotes; }

// A null entry leaves its colour alone, so a partial list changes just the colours it names.
void ParseSchemaCouleurs(PlayerInstance* p, const char* const colours[14]) {
  if (p == nullptr || colours == nullptr) return;
  for (int i = 0; i < 14; ++i)
    if (colours[i] != nullptr) HexTextToColor(colours[i], Slot(p, i));
}

bool AppliqueSchemaCouleurs(PlayerInstance* p, uint16_t n) {
  if (p == nullptr) return false;
  const bool connu = n < kSchemasNumerotes;
  if (connu) ParseSchemaCouleurs(p, kSchemas[n].couleurs);
  else SetDefaultColorScheme(p);
  gCouleurs.clavier = p->colours.keyboardBk;
  return connu;
}

bool AppliqueSchemaCouleursNom(PlayerInstance* p, const char* name) {
  if (p == nullptr || name == nullptr) return false;
  for (const Schema& s : kSchemas)
    if (strcasecmp(s.nom, name) == 0) {
      ParseSchemaCouleurs(p, s.couleurs);
      return true;
    }
  return false;
}

RGBColor GetCouleurClavierPlayer() { return gCouleurs.clavier; }

// Share of the base colour in row y of the upper half, from 0 (white) at the top towards 1 in the
// middle. Taller boxes get steeper curves, so the highlight stays near the edge: for h = 40 and y
// = 10, t is 0.5 and the result 1 - 0.0625 = 0.9375.
double FacteurDegradeHaut(int32_t h, int32_t y) {
  if (h <= 0) return 1.0;
  const double t = 2.0 * y / h;
  if (h <= 10) return t;
  if (h <= 20) return 1 - (1 - t) * (1 - t);
  return 1 - std::pow(1 - t, 4);
}

// Brightness in the lower half, with k counted up from the bottom, falling from 1 in the middle
// towards 0.7. For h = 40 and k = 10, x is 0.5, its fourth power 0.0625, and the result 0.98125.
double FacteurDegradeBas(int32_t h, int32_t k) {
  if (h <= 0) return 1.0;
  double x = 1 - k * 2.0 / h;
  x = h <= 10 ? x : h > 20 ? std::pow(x, 4) : x * x;
  return 0.7 + 0.3 * (1 - x);
}

void DessineDegrade(const Rect& rect, const RGBColor& c) {
  if (EmptyRect(&rect)) return;
  RGBColor fore{}, back{};
  GetForeColor(&fore);
  GetBackColor(&back);
  PenNormal();
  // Two rows at the top and two at the bottom are left to the bevel lines drawn afterwards.
  const int16_t top = static_cast<int16_t>(rect.top + 2), bottom = static_cast<int16_t>(rect.bottom - 2);
  const int32_t h = bottom - top;
  double d = 1.0;
  for (int32_t y = 0; y < h; ++y) {
    RGBColor l{};
    if (y < h / 2) {
      const double f = FacteurDegradeHaut(h, y);
      // Moves from white towards the base colour: a factor of 0 gives 0xFFFF and 1 the component
      // itself.
      auto blend = [&](uint16_t v) { return static_cast<uint16_t>(0xFFFF - (0xFFFF - v) * f); };
      l = RGBColor{blend(c.red), blend(c.green), blend(c.blue)};
    } else {
      // d outlives the loop: its last value, that of the bottom row, also shades the lower and
      // right edges so they match the gradient.
      d = FacteurDegradeBas(h, h - y);
      l = Fois(c, d);
    }
    Ligne(rect.left, static_cast<int16_t>(top + y), static_cast<int16_t>(rect.right - 1), static_cast<int16_t>(top + y), l);
  }
  // A line includes its end point, so the far corners are one less than the rectangle's right and
  // bottom.
  const int16_t l = rect.left, t = rect.top, r = static_cast<int16_t>(rect.right - 1), b = static_cast<int16_t>(rect.bottom - 1);
  const RGBColor demi = Fois(c, 0.5), gris{0xFF00, 0xFF00, 0xFF00};
  // Left and top edges, from outside in: half the colour, the full colour, then a nearly white
  // highlight.
  Ligne(l, b, l, t, demi);
  Ligne(l, t, r, t, demi);
  Ligne(static_cast<int16_t>(l + 1), static_cast<int16_t>(b - 2), static_cast<int16_t>(l + 1), static_cast<int16_t>(t + 1), c);
  Ligne(static_cast<int16_t>(l + 1), static_cast<int16_t>(t + 1), static_cast<int16_t>(r - 1), static_cast<int16_t>(t + 1), c);
  Ligne(static_cast<int16_t>(l + 2), static_cast<int16_t>(b - 3), static_cast<int16_t>(l + 2), static_cast<int16_t>(t + 2), gris);
  Ligne(static_cast<int16_t>(l + 2), static_cast<int16_t>(t + 2), static_cast<int16_t>(r - 2), static_cast<int16_t>(t + 2), gris);
  // Factors for the bottom and right edges, darkest on the outside; the innermost equals the last
  // gradient row.
  const double f[3] = {d * 0.5882352941176471, d * 0.8333333333333334, d};
  for (int k = 0; k < 3; ++k) {
    const RGBColor e = Fois(c, f[k]);
    const int16_t i = static_cast<int16_t>(k + 1);
    Ligne(static_cast<int16_t>(l + i), static_cast<int16_t>(b - i + 1), static_cast<int16_t>(r - i + 1), static_cast<int16_t>(b - i + 1), e);
    Ligne(static_cast<int16_t>(r - i + 1), static_cast<int16_t>(b - i + 1), static_cast<int16_t>(r - i + 1), static_cast<int16_t>(t + i), e);
  }
  RGBForeColor(&fore);
  RGBBackColor(&back);
}

void DessineCadre3D(const Rect& rect, bool flag) {
  if (EmptyRect(&rect)) return;
  PenNormal();
  Rect dedans = rect;
  InsetRect(&dedans, 2, 2);
  PaletteForeColor(flag ? 247 : 252);
  PaintRect(&dedans);
  const int16_t l = rect.left, t = rect.top, r = static_cast<int16_t>(rect.right - 1), b = static_cast<int16_t>(rect.bottom - 1);
  // Draws one ring in a single pen path: up the left side and along the top in haut, then down the
  // right and back along the bottom in bas. The two colours make the bevel, and two nested rings
  // fill the border left by the inset.
  auto cadre = [](int16_t l2, int16_t t2, int16_t r2, int16_t b2, int16_t haut, int16_t bas) {
    PaletteForeColor(haut);
    MoveTo(l2, b2);
    LineTo(l2, t2);
    LineTo(r2, t2);
    PaletteForeColor(bas);
    LineTo(r2, b2);
    LineTo(l2, b2);
  };
  cadre(l, t, r, b, 255, 251);
  cadre(static_cast<int16_t>(l + 1), static_cast<int16_t>(t + 1), static_cast<int16_t>(r - 1), static_cast<int16_t>(b - 1), 246, 249);
  // Leaves black as the foreground colour and does not bring back the caller's.
  ForeColor(kBlackColor);
}

// Recolours one pixel stored as blue, green, red, alpha. Additive tinting keeps the icon's shading
// and stops at 255, so 100 plus 200 gives 255; otherwise each pixel takes the flat tint and only
// the shape remains.
void TeintePixelIcone(uint8_t* px, bool additive, uint8_t red, uint8_t green, uint8_t blue) {
  if (px == nullptr) return;
  // The background: pure red or transparent.
  if (px[3] == 0 || (px[2] == 255 && px[1] == 0 && px[0] == 0)) {
    px[0] = px[1] = px[2] = px[3] = 0;
    return;
  }
  const uint8_t t[3] = {blue, green, red};
  for (int k = 0; k < 3; ++k) px[k] = additive ? static_cast<uint8_t>(std::min(255, px[k] + t[k])) : t[k];
  px[3] = 255;
}

// ---- Popup slider.

EtatCurseurPopup* GetCurseurPopup() { return &gCouleurs.curseur; }

// Places the popup so that the thumb lies centred under the mouse. At h = 300 with value 100 in 50
// to 400, ecart is 50 * 100 / 350 = 14 and left is 278, so the thumb covers 296 to 304.
void OuvreCurseurPopup(int16_t h, int16_t v, int16_t value, int16_t min, int16_t max, const char* label) {
  EtatCurseurPopup& c = gCouleurs.curseur;
  c.min = min;
  c.max = max;
  std::snprintf(c.label, sizeof c.label, "%s", label != nullptr ? label : "");
  // The range spans 100 pixels; an empty or inverted one puts the thumb at the start and avoids a
  // division by zero.
  const int32_t ecart = max > min ? (value - min) * 100 / (max - min) : 0;
  const int16_t left = static_cast<int16_t>(h - 8 - ecart);
  c.rect = Rect{static_cast<int16_t>(v - 6), left, static_cast<int16_t>(v + 6), static_cast<int16_t>(left + 116)};
}

int16_t ValeurCurseurPopupA(int16_t h, const Rect& rect, int16_t min, int16_t max) {
  // The inverse of the placement in OuvreCurseurPopup, in whole numbers, so it may miss by a
  // little: the mouse at 300 over left 278 gives 50 + 14 * 350 / 100 = 99, not 100.
  const int32_t v = min + (h - rect.left - 8) * (max - min) / 100;
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::min(min, max), std::max(min, max)));
}

// Reads the mouse in the current port's coordinates, so the port the popup was placed in must be
// set. Each call also redraws the popup.
int16_t ValeurCurseurPopup() {
  Point m{};
  GetMouse(&m);
  const EtatCurseurPopup& c = gCouleurs.curseur;
  const int16_t v = ValeurCurseurPopupA(m.h, c.rect, c.min, c.max);
  DessineCurseurPopup(v, c.rect, c.min, c.max);
  return v;
}

void DessineValeurPopup(int16_t value, const Rect& rect) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", value);
  const RGBColor fond{0xFFFF, 0xFFFF, 0xEFFF}, encre{0x6000, 0x6000, 0x6000};
  RGBForeColor(&fond);
  PaintRect(&rect);
  TextFont(3);
  TextFace(0);
  TextSize(9);
  const int16_t n = static_cast<int16_t>(std::strlen(texte));
  const int16_t w = TextWidth(texte, 0, n);
  RGBForeColor(&encre);
  MoveTo(static_cast<int16_t>((rect.left + rect.right - w) / 2), static_cast<int16_t>(rect.bottom - 3));
  IxelDrawText(texte, 0, n);
  ForeColor(kBlackColor);
  FrameRect(&rect);
}

// The range and rectangle come from the caller, but the label is the one OuvreCurseurPopup stored.
// The value is not clamped here; one outside the range would put the thumb outside the track.
void DessineCurseurPopup(int16_t value, const Rect& rect, int16_t min, int16_t max) {
  DessineCadre3D(rect, false);
  const EtatCurseurPopup& c = gCouleurs.curseur;
  TextFont(3);
  TextSize(9);
  const int16_t n = static_cast<int16_t>(strnlen(c.label, sizeof c.label));
  const RGBColor gris{0xDEDE, 0xDEDE, 0xDEDE};
  RGBForeColor(&gris);
  MoveTo(static_cast<int16_t>((rect.left + rect.right - TextWidth(c.label, 0, n)) / 2), static_cast<int16_t>(rect.bottom - 2));
  IxelDrawText(c.label, 0, n);
  const int32_t x = max > min ? rect.left + 4 + (value - min) * 100 / (max - min) : rect.left + 4;
  const Rect pouce{static_cast<int16_t>(rect.top + 2), static_cast<int16_t>(x), static_cast<int16_t>(rect.top + 10),
                   static_cast<int16_t>(x + 8)};
  DessineIconePlayer(1858, pouce);
  const int16_t milieu = static_cast<int16_t>((rect.left + rect.right) / 2);
  DessineValeurPopup(value, Rect{rect.bottom, static_cast<int16_t>(milieu - 20), static_cast<int16_t>(rect.bottom + 14),
                                 static_cast<int16_t>(milieu + 20)});
  ForeColor(kBlackColor);
}

// While tracking, only the player's tempo follows the slider. On release the value passed is
// ignored and the tempo last tracked is written to the score; true means the score changed.
bool SuitTempoPopup(PlayerInstance* p, bool tracking, int16_t value) {
  if (p == nullptr) return false;
  if (tracking) {
    p->tempo = value;
    return false;
  }
  bool change = false;
  DocumentPartition* doc = p->document;
  if (doc != nullptr && doc->currentScore != nullptr) {
    PartitionHandle s = doc->currentScore;
    const float avant = GetTempoPartition(s);
    // The old tempo is compared without its fraction, so a score at 120.5 released at 120 is left
    // alone.
    if (static_cast<int16_t>(avant) != p->tempo && p->tempo > 0) {
      change = true;
      const bool joue = GetPlayerJouant() == p;
      // If this player is sounding, the outputs are paused across the change and resumed once
      // marks and position fit the new tempo.
      if (joue) PauseSortiesSon();
      (*s)->tempo = p->tempo;
      // Needs the old tempo, which is why it was read before being overwritten.
      AjusteMarquesTempo(s, avant);
      if (joue && p->pausedPosition == 0) SetPositionSiLecture(GetPositionLecture());
      if (joue) ReprendSortiesSon();
      RefreshTempoMaps(p);
      // The end comes after the tempo maps, and the duration after the end it is computed from.
      p->endTick = GetTempsFinPartition(s);
      p->durationMs = TicksEnMillisecondes(s, p->endTick, 1);
    }
  }
  LiberePagesPlayer(p);
  RedessinePlayer(p);
  return change;
}

void SuitZoomPopup(PlayerInstance* p, bool tracking, int16_t value) {
  if (p == nullptr) return;
  EtatCurseurPopup& c = gCouleurs.curseur;
  if (tracking) {
    const float z = std::clamp(value / 100.0f, 0.5f, 4.0f);
    if (p->hasLyrics && p->lyricsMode) {
      p->lyricsScale = z;
    } else {
      p->zoom = z;
      // Scroll is scaled from the values saved in the popup state, not from the current ones, so
      // rounding does not pile up during the drag. A saved scroll of 300 at zoom 1 becomes 200 at
      // 1.5; a saved zoom of 0 counts as 1.
      const float avant = c.savedZoom > 0 ? c.savedZoom : 1.0f;
      p->scrollV = static_cast<int32_t>(c.savedScrollV * avant / z);
      p->scrollH = static_cast<int32_t>(avant * c.savedScrollH / z);
      if (p->scrollVMax > 0) p->scrollV = std::min(p->scrollV, p->scrollVMax - 1);
      if (p->scrollHMax > 0) p->scrollH = std::min(p->scrollH, p->scrollHMax - 1);
    }
  }
  RedessinePlayer(p);
}

// The volume takes effect while dragging, so the release has only to redraw the player over the
// popup.
void SuitVolumePopup(PlayerInstance* p, bool tracking, int16_t value) {
  if (p == nullptr) return;
  if (tracking) {
    const EtatCurseurPopup& c = gCouleurs.curseur;
    DessineCurseurPopup(value, c.rect, c.min, c.max);
    SetPlayerVolume(value);
    return;
  }
  RedessinePlayer(p);
}
