/*
 * Runs the palettes for accidentals (6003), bar lines (6005), jumps (6026), clef, key and time
 * signature (6018) and the help text (6007). The install functions hand CreePalette their
 * callbacks; in the button palettes a click changes the state first and redraws afterwards,
 * because the draw functions read that state to decide which button looks pressed. The state sits
 * in gNotes, except the accidental code, which lives in EtatSaisieCourant(). Bar lines and jumps
 * share one kind, so choosing in one palette clears the other. Click handlers also reset competing
 * palettes, and copy the old values they still need before doing so.
 */
#include "app/palettes/PalettesNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/TexteAide.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/ReglagesGeneraux.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kPoliceTexte = 20;

// What the palettes remember between clicks. The default values mean nothing chosen, so assigning
// a fresh EtatNotes is a full reset of this part; the accidental code is not here and needs its
// own reset.
struct EtatNotes {
  bool parentheses = false;
  bool option = false;
  // Kind of the chosen bar line or jump, 0 for none. The two tables use separate kinds (1 to 8 and
  // 21, then 9 to 20), so one value presses at most one button across both palettes.
  int16_t typeBarre = 0;
  // Item number of the pressed button in 6005, 0 for none; kept beside the kind so that the old
  // button can be redrawn when the choice moves. choixCibleSaut does the same for 6026.
  int16_t choixBarLine = 0;
  int16_t choixCibleSaut = 0;
  bool cle = false, armure = false, chiffrage = false, item5 = false;
};
EtatNotes gNotes;
void ResetEtatNotes() { gNotes = EtatNotes{}; }
// The registration runs as this constant is initialised at program start; the constant itself is
// only there to carry the call.
[[maybe_unused]] const bool kNotesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatNotes);

PaletteRecord* Palette(int16_t id) { return TrouvePalette(id); }

void Redessine(int16_t id, int16_t item) { RedessineItemPalette(id, item); }

void RedessinePlage(int16_t id, int16_t first, int16_t last) {
  for (int16_t i = first; i <= last; ++i) Redessine(id, i);
}

Rect RectItem(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  return r;
}

// Draws over what is already in the rectangle, so it has to come after the button and its symbol.
void GriseSiInactif(const Rect* r) {
  if (GetModePalettes() == 0) GriseRect(r);
}

// Font 0 stands for the music font here. The size is set along with the font, and must be set
// before CharWidth or CStringWidth is asked for a width.
void Police(int16_t font, float size) {
  if (font == 0 || font == kNumeroPoliceMusicale)
    SetTextFontSize(kNumeroPoliceMusicale, size);
  else
    SetTextFontSize(font, size);
}

// ---- Accidentals

constexpr int16_t kGlyphesAlteration[5] = {35, 98, 110, 220, 186};
// Codes of items 2 to 6, in button order and not in numeric order. Code 2 is absent because it is
// the value for no accidental, which is also what CodeItemAlteration returns for other items.
constexpr uint8_t kCodesAlteration[5] = {1, 3, 0, 4, 5};
// Horizontal and vertical shift of each glyph in pixels at 100 percent; a negative second value
// lifts the baseline above the button's bottom edge.
constexpr int8_t kDecalagesAlteration[5][2] = {{1, -14}, {2, -12}, {1, -12}, {1, -14}, {2, -12}};

uint8_t CodeItemAlteration(int16_t item) { return item >= 2 && item <= 6 ? kCodesAlteration[item - 2] : 2; }

void DessineItemAlterationFenetre(DialogPtr d, int16_t item) {
  Rect r = RectItem(d, item);
  DessineItemAlteration(item, &r, ZoomPaletteFenetre(d));
}

void OuvrePaletteAlteration(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 7, DessineItemAlterationFenetre); }

// The parentheses button is an independent switch, while items 2 to 6 exclude one another.
// Pressing the active accidental again goes back to code 2: with code 3 active, a click on item 3
// gives 2, and a click on item 5 gives 4.
void ClicAlteration(DialogPtr, int16_t item) {
  AnnuleInsertionObjets();
  PaletteRecord* p = Palette(6003);
  if (item == 7) {
    gNotes.parentheses = !gNotes.parentheses;
    Redessine(6003, 7);
    SetItemCourantPalette(p, 7);
  } else if (item >= 2) {
    const uint8_t v = CodeItemAlteration(item);
    if (EtatSaisieCourant().alteration == v) {
      EtatSaisieCourant().alteration = 2;
      SetItemCourantPalette(p, 0);
    } else {
      EtatSaisieCourant().alteration = v;
      SetItemCourantPalette(p, item);
    }
    gNotes.option = false;
    ResetPaletteMicrotonal();
    // Redraws the whole group instead of tracking the old button, since the previous code may have
    // had its button anywhere in 2 to 6. It comes after the state change so that the released
    // button is drawn released.
    RedessinePlage(6003, 2, 6);
  }
  UpdateUserPaletteItems(6003);
  RedessinePaletteGregorien();
}

// Items 2 to 6 map to help entries 131 to 135; the parentheses button shows none.
void AideAlteration(DialogPtr, int16_t item) {
  if (item >= 2 && item <= 6) AfficheAideItem(static_cast<int16_t>(129 + item));
}

int16_t EtatItemAlteration(int16_t item) {
  if (item >= 2 && item <= 6) return EtatSaisieCourant().alteration == CodeItemAlteration(item) ? 1 : 0;
  if (item == 7) return gNotes.parentheses ? 1 : 0;
  return 0;
}

// Looks at the accidental alone: parentheses switched on without an accidental do not count.
bool AttentionAlteration(int16_t) { return EtatSaisieCourant().alteration != 2; }

// Writes the raw code, since GetAlterationPalette would give 99 while a rest is selected and that
// value would end up in the settings.
void SauveEtatAlteration() { CfgEcritEntier("Alteration", GetAlterationPaletteBrute()); }

// Called with a key and reads a value only when the key is its own. A saved 19 (0x13) gives
// parentheses on and code 3; a saved 6 has no matching accidental and falls back to 2.
void LitEtatAlteration(const char* key) {
  if (std::strcmp(key, "Alteration") != 0) return;
  const int16_t v = CfgLitShort();
  gNotes.parentheses = (v & 0x10) != 0;
  // Only the code's own bits and the option bit are kept: the value goes into a byte.
  EtatSaisieCourant().alteration = static_cast<uint8_t>(v & 0x0F);
  // The test masks out the option bit, so 14 (8 + 6) is refused just as 6 is.
  if ((EtatSaisieCourant().alteration & 0x07) > 5) EtatSaisieCourant().alteration = 2;
}

// ---- Bar lines and jumps

struct ItemSymbole {
  int16_t kind;
  // Also selects how the icon is drawn, by the ranges of DessineIconePalette: 210 is a glyph, 1313
  // is picture 313, and 2001 is string 1 of list 103.
  int16_t code;
  int16_t font;
  float dx, dy;  // times the scale
  float size;    // times the scale
  int16_t help;
};
constexpr int16_t kMus = kNumeroPoliceMusicale;
// Row 0 is item 2, so the order of the rows is the order of the buttons. Adding a row also means
// raising the last item passed in OuvreBarLine, now 10 for nine rows; kCibleSaut and
// OuvreCibleSaut go together in the same way, with 13 for twelve rows.
constexpr ItemSymbole kBarLine[] = {
    {1, 210, kMus, 2, -4, 54, 50},    {2, 211, kMus, 2, -4, 54, 51},   {3, 93, kMus, 2, -4, 54, 52},
    {4, 125, kMus, 2, -4, 54, 53},    {5, 1313, kMus, 0, 2, 54, 127},  {6, 348, kMus, -4, -2, 72, 128},
    {7, 91, kMus, 2, -4, 54, 129},    {8, 241, kMus, 2, -4, 72, 130},  {21, 92, kMus, -1, -2, 72, 189},
};
// The music font's volta corners and segno stand on their baseline, and its segno and coda
// keep a space before them for the texts they follow: they are drawn higher and further
// left than the plain offsets would put them, to stand in the middle of their buttons.
constexpr ItemSymbole kCibleSaut[] = {
    {9, 132, kMus, 2, -6, 54, 54},    {10, 131, kMus, 2, -6, 54, 55}, {12, 222, kMus, -2, -2, 108, 57},
    {13, 2001, kPoliceTexte, 0, 10, 10, 190}, {11, 37, kMus, -3, -10, 54, 191},
    {15, 2002, kPoliceTexte, 0, 8, 10, 192},  {16, 2003, kPoliceTexte, 0, 8, 10, 193},
    {17, 2004, kPoliceTexte, 0, 1, 10, 194},  {18, 2005, kPoliceTexte, 0, 1, 10, 195},
    {19, 2006, kPoliceTexte, 0, 1, 10, 196},  {20, 2007, kPoliceTexte, 0, 1, 10, 197},
    {14, 2008, kPoliceTexte, 0, 8, 10, 198},
};

// The table's length is deduced from the array, so the bounds follow the table by themselves.
// Items outside it give null, which callers must test.
template <size_t N>
const ItemSymbole* ItemTable(const ItemSymbole (&table)[N], int16_t item) {
  return item >= 2 && item < static_cast<int16_t>(N) + 2 ? &table[item - 2] : nullptr;
}

template <size_t N>
void DessineItemTable(const ItemSymbole (&table)[N], int16_t item, const Rect* r, int16_t zoom) {
  const ItemSymbole* s = ItemTable(table, item);
  if (s == nullptr || r == nullptr) return;
  // Offsets and size are scaled together so that the symbol keeps its place: at 150 percent a size
  // of 54 becomes 81 and a shift of -4 becomes -6.
  const float e = zoom / 100.0f;
  DessineIconePalette(s->code, gNotes.typeBarre == s->kind, r, s->font, s->dx * e, s->dy * e, s->size * e);
  GriseSiInactif(r);
}

void DessineItemBarLineFenetre(DialogPtr d, int16_t item) {
  Rect r = RectItem(d, item);
  DessineItemBarLine(item, &r, ZoomPaletteFenetre(d));
}

void DessineItemCibleSautFenetre(DialogPtr d, int16_t item) {
  Rect r = RectItem(d, item);
  DessineItemCibleSaut(item, &r, ZoomPaletteFenetre(d));
}

void OuvreBarLine(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 10, DessineItemBarLineFenetre); }
void OuvreCibleSaut(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 13, DessineItemCibleSautFenetre); }
void FermeRien(DialogPtr) {}

// Shared click logic of the bar line and jump palettes. choix refers straight to the field in
// gNotes, and effaceAutre clears the other palette. Example: with jump item 3 (kind 10) chosen, a
// click on bar line item 4 first clears the jump and the kind, then stores kind 3 and choice 4.
template <size_t N>
void ClicBarre(const ItemSymbole (&table)[N], int16_t id, int16_t& choix, void (*effaceAutre)(), int16_t item) {
  // Taken before the resets, so that the click is compared with the choice as the user saw it.
  const int16_t avant = choix;
  SetModeEditionCourant(1);
  ResetOptionsDuree();
  ResetSelectionSilence();
  ResetPaletteDivers();
  ResetPaletteClef();
  ResetChoixDynamiques();
  ResetChoixOttava();
  // Must run before the new kind is stored: when the other palette has a choice, clearing it sets
  // the shared kind to 0.
  effaceAutre();
  if (item == avant) {
    choix = 0;
    if (avant != 0) {
      gNotes.typeBarre = 0;
      Redessine(id, item);
    }
  } else {
    if (const ItemSymbole* s = ItemTable(table, item)) gNotes.typeBarre = s->kind;
    choix = item;
    // Both choix and the kind are already new here, so the old button is drawn released.
    if (avant != 0) Redessine(id, avant);
    Redessine(id, item);
  }
  UpdateUserPaletteItems(id);
}

// One palette's chosen item cleared with the shared kind.
void EffaceSelection(int16_t id, int16_t& choix) {
  // The shared kind is cleared only when this palette holds the choice. Without the test, clearing
  // an empty palette would wipe the kind chosen in the other one.
  if (choix != 0) {
    const int16_t item = choix;
    choix = 0;
    gNotes.typeBarre = 0;
    Redessine(id, item);
  }
  UpdateUserPaletteItems(id);
}

void ClicBarLine(DialogPtr, int16_t item) { ClicBarre(kBarLine, 6005, gNotes.choixBarLine, EffaceSelectionCibleSaut, item); }
void ClicCibleSaut(DialogPtr, int16_t item) {
  ClicBarre(kCibleSaut, 6026, gNotes.choixCibleSaut, EffaceSelectionBarLine, item);
}

void AideBarLine(DialogPtr, int16_t item) {
  if (const ItemSymbole* s = ItemTable(kBarLine, item)) AfficheAideItem(s->help);
}
void AideCibleSaut(DialogPtr, int16_t item) {
  if (const ItemSymbole* s = ItemTable(kCibleSaut, item)) AfficheAideItem(s->help);
}
int16_t EtatItemBarLine(int16_t item) {
  const ItemSymbole* s = ItemTable(kBarLine, item);
  return s != nullptr && s->kind == gNotes.typeBarre ? 1 : 0;
}
int16_t EtatItemCibleSaut(int16_t item) {
  const ItemSymbole* s = ItemTable(kCibleSaut, item);
  return s != nullptr && s->kind == gNotes.typeBarre ? 1 : 0;
}

// ---- Clef, key and time signature

bool* ToggleClef(int16_t item) {
  switch (item) {
    case kPalClefClef: return &gNotes.cle;
    case kPalClefKeySignature: return &gNotes.armure;
    case kPalClefTimeSignature: return &gNotes.chiffrage;
    case kPalClefRange: return &gNotes.item5;
    default: return nullptr;
  }
}

void DessineItemClefFenetre(DialogPtr d, int16_t item) {
  Rect r = RectItem(d, item);
  DessineItemClef(item, &r);
}

void OuvrePaletteClef(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 5, DessineItemClefFenetre); }

void ClicClef(DialogPtr, int16_t item) {
  // Copied before ResetPaletteClef turns the four flags off. The clicked flag is then set to the
  // opposite of its old value, so a click on a lit button leaves none lit and a click on another
  // leaves just that one lit.
  const bool avant[4] = {gNotes.cle, gNotes.armure, gNotes.chiffrage, gNotes.item5};
  SetModeEditionCourant(1);
  ResetPaletteBarLine();
  ResetPaletteDivers();
  ResetPaletteClef();
  // The pointer test also guards the index: avant is read only for an item that ToggleClef knows.
  if (bool* t = ToggleClef(item)) *t = !avant[item - 2];
  Redessine(6018, item);
}

void AideClef(DialogPtr, int16_t item) {
  static constexpr int16_t kAides[4] = {60, 161, 159, 288};
  if (item >= 2 && item <= 5) AfficheAideItem(kAides[item - 2]);
}

int16_t EtatItemClef(int16_t item) {
  const bool* t = ToggleClef(item);
  return t != nullptr && *t ? 1 : 0;
}

// ---- Help palette

constexpr int16_t kCoinAide = 6;  // the grow corner at the text's bottom-right
constexpr int16_t kBandeAide = 10;

// Both edges are included: with right 100 and bottom 60, the corner runs from 94 to 100 across and
// from 54 to 60 down.
bool DansCoinAide(const Rect& r, Point pt) {
  return pt.h >= r.right - kCoinAide && pt.v >= r.bottom - kCoinAide && pt.h <= r.right && pt.v <= r.bottom;
}

namespace {

// The help palette's text style: preference 10's font, face, size and colour.
TextStyle StyleTexteAide() {
  StyleTexte pref{};
  GetStylePref(10, &pref);
  TextStyle style{};
  style.font = pref.font;
  style.face = static_cast<uint8_t>(pref.face);
  style.size = pref.size;
  style.color = RGBColor{pref.red, pref.green, pref.blue};
  return style;
}

}  // namespace

// Does its own word wrap, with a carriage return as the line break. A dark or pale yellow ground
// is chosen by the display mode, and in dark mode the preferred text colour gives way to white so
// that it stays readable.
void DessineTexteAide(DialogPtr d, int16_t item) {
  Rect r = RectItem(d, item);
  const bool sombre = IsDarkMode();
  const RGBColor fond = sombre ? RGBColor{12288, 12288, 12288} : RGBColor{65535, 65535, 39321};
  RGBForeColor(&fond);
  RGBBackColor(&fond);
  PenSize(2, 2);
  FrameRect(&r);
  PenNormal();
  PaintRect(&r);
  TextStyle style = StyleTexteAide();
  if (sombre) style.color = RGBColor{65535, 65535, 65535};
  const std::string texte = GetTexteAide();
  Rect boite = r;
  InsetRect(&boite, 3, 2);
  // Wrapped at the text area's width, word by word, on the palette's own background.
  RGBForeColor(&style.color);
  TextFont(style.font);
  TextSize(style.size);
  TextFace(style.face);
  FontInfo fi{};
  GetFontInfo(&fi);
  // The floor of 8 pixels guarantees that each pass moves down, even if the font reports no
  // height.
  const int16_t interligne = static_cast<int16_t>(std::max(8, fi.ascent + fi.descent + fi.leading));
  int16_t v = static_cast<int16_t>(boite.top + fi.ascent);
  const float largeur = static_cast<float>(boite.right - boite.left);
  // A line is drawn as long as its top lies above the bottom of the box, so the last one may be
  // cut. An empty text makes one pass that draws nothing.
  for (size_t debut = 0; debut <= texte.size() && v < boite.bottom + fi.ascent;) {
    // With no further carriage return, find gives npos and the minimum turns it into the end of
    // the text.
    const size_t finLigne = std::min(texte.find('\r', debut), texte.size());
    size_t fin = debut;
    // The longest run of whole words that fits, at least one word.
    while (fin < finLigne) {
      size_t mot = texte.find(' ', fin + 1);
      if (mot == std::string::npos || mot > finLigne) mot = finLigne;
      // The width is tested only once a word has been taken, so a word wider than the box is drawn
      // whole and the loop cannot stall on it. For "one two three" in a box that holds "one two",
      // fin goes 3, then 7, and stops there.
      if (fin > debut && MeasureUTF8TextWidth(texte.c_str(), static_cast<int32_t>(debut), static_cast<int32_t>(mot - debut)) > largeur)
        break;
      fin = mot;
    }
    MoveToDrawCString(boite.left, v, texte.substr(debut, fin - debut).c_str());
    v = static_cast<int16_t>(v + interligne);
    // Skips one character, either the space at which the line was broken or the carriage return
    // that ended it. In the example above the next line starts at 8.
    debut = fin < finLigne ? fin + 1 : finLigne + 1;
  }
  // The grow corner: two short diagonals at the bottom-right.
  ForeColor(sombre ? kWhiteColor : kBlackColor);
  // k takes the values 2 and 5, giving the two strokes.
  for (int16_t k = 2; k <= kCoinAide; k += 3) {
    MoveTo(static_cast<int16_t>(r.right - k), static_cast<int16_t>(r.bottom - 1));
    LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - k));
  }
  // Puts colours, font, size and face back, so that what is drawn next does not inherit the help
  // text's style.
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(0);
}

void OuvreAide(DialogPtr d) {
  if (CountDialogItems(d) >= 2) DefAfficheItemClic(d, 2, DessineTexteAide);
  ReglagesGeneraux().IsLigneAide = 1;
  OublieDernierItemAide();
}

// A press in the text drags the palette; one in its corner, or in the frame's grow box,
// resizes it while the button is down (by the corner only from the corner).
void ClicAide(DialogPtr d, int16_t item) {
  PaletteRecord* p = Palette(6007);
  if (p == nullptr || d == nullptr || (item != 2 && item != -8)) return;
  Point local{};
  GetMouse(&local);
  const bool coin = item == -8 || DansCoinAide(RectItem(d, 2), local);
  if (item == 2 && !coin) {
    DeplacePalette(p);
    return;
  }
  Point p0{};
  GetMousePosition(&p0);
  // The starting rectangle and mouse position stay fixed during the drag: each pass works from the
  // whole movement since the press, which keeps rounding and size limits from adding up.
  const Rect depart = p->Position;
  do {
    Point p1{};
    GetMousePosition(&p1);
    RedimensionneRect(p, coin, &depart, p0, p1, 15, 40, 40);
    // A copy is needed because DisposePaletteAide overwrites p->Position from the window's real
    // content rectangle.
    const Rect voulu = p->Position;
    IxelMoveWindow(&d->window, voulu.left, voulu.top, false);
    DisposePaletteAide(d, static_cast<int16_t>(voulu.right - voulu.left), static_cast<int16_t>(voulu.bottom - voulu.top));
  } while (Button());
}

void AideAide(DialogPtr, int16_t) { AfficheAideItem(69); }

}  // namespace

// ---- Shared drawing

void DessineGlypheOmbre(int16_t code, int16_t colour, int16_t x, int16_t y) {
  // Draws one layer of the symbol at a point. The width of the pair must agree with the formula in
  // DessineIconePalette, or doubled glyphs would no longer be centred.
  auto glyphe = [code](int16_t h, int16_t v) {
    MoveTo(h, v);
    if (code >= 256 && code <= 999) {
      // 302 is two dots 2 pixels apart; the others the glyph twice, half a glyph apart.
      const int16_t c = static_cast<int16_t>(code & 0xFF);
      const int16_t w = CharWidth(c);
      IxelDrawChar(c);
      MoveTo(static_cast<int16_t>(code == 302 ? h + w + 2 : h + w / 2), v);
      IxelDrawChar(c);
    } else {
      IxelDrawChar(code);
    }
  };
  // The coloured layer goes first; the black one, one pixel up and left, then covers it and leaves
  // the colour showing as a shadow.
  PaletteForeColor(colour);
  glyphe(x, y);
  ForeColor(kBlackColor);
  glyphe(static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1));
}

// Draws the button background and then an icon chosen by the code's range: up to 999 a glyph, up
// to 1999 a picture, up to 2999 a text, above that a ratio. Returns the width of a glyph or text,
// and 0 for a picture, a ratio or a null rectangle. It leaves the font and size changed.
int16_t DessineIconePalette(int16_t code, bool selected, const Rect* r, int16_t font, float dx, float dy, float size) {
  if (r == nullptr) return 0;
  DessineFondBouton(r, selected);
  const int16_t presse = selected ? 1 : 0;
  int16_t largeur = 0;
  if (code <= 999) {
    Police(font, size);
    const int16_t c = static_cast<int16_t>(code & 0xFF);
    largeur = code == 302   ? static_cast<int16_t>(CharWidth(c) * 2 + 2)
              : code >= 256 ? static_cast<int16_t>(CharWidth(c) * 3 / 2)
                            : CharWidth(code);
    // Centred, then shifted by dx and by one pixel more when pressed: with left 100, a button 40
    // wide, a symbol 30 wide and dx 2, x is 107, or 108 pressed.
    const int16_t x = static_cast<int16_t>(r->left + (r->right - r->left - largeur) / 2 + std::lround(dx) + presse);
    const int16_t y = static_cast<int16_t>(r->bottom + std::lround(dy) + presse);
    DessineGlypheOmbre(code, selected ? 247 : 245, x, y);
  } else if (code <= 1999) {
    Rect p = *r;
    OffsetRect(&p, static_cast<int16_t>(std::lround(dx)), static_cast<int16_t>(std::lround(dy)));
    // A picture the set does not hold leaves the bare button (the set would paint it black).
    const int16_t id = static_cast<int16_t>(code - 1000);
    if (IndexPicture(id, 1) >= 0) DessinePicture(&p, id, true);
  } else if (code <= 2999) {
    const char* texte = GetChaineListe(103, static_cast<int16_t>(code - 2000));
    Police(font, size);
    TextFace(1);
    largeur = CStringWidth(texte);
    // A text wider than the button starts one pixel inside its left edge, before dx, instead of
    // spilling out on the left.
    const int16_t x = static_cast<int16_t>(r->left + std::max(1, (r->right - r->left - largeur) / 2) + std::lround(dx));
    const int16_t y = static_cast<int16_t>(r->top + std::lround(dy) + std::lround(size));
    ForeColor(kBlackColor);
    MoveToDrawCString(x, y, texte);
    TextFace(0);
  } else {
    // A ratio: the count, ":" and the in-time-of value centred one under the other.
    const float z = size / 54.0f;
    char textes[3][8];
    std::snprintf(textes[0], sizeof textes[0], "%d", (code - 3000) / 100);
    std::snprintf(textes[1], sizeof textes[1], ":");
    std::snprintf(textes[2], sizeof textes[2], "%d", (code - 3000) % 100);
    SetTextFontSize(kPoliceTexte, 10 * z);
    TextFace(1 | 2);
    ForeColor(kBlackColor);
    for (int k = 0; k < 3; ++k) {
      const int16_t w = CStringWidth(textes[k]);
      const int16_t x = static_cast<int16_t>(r->left + (r->right - r->left - w) / 2 + std::lround(dx) + presse);
      const int16_t y = static_cast<int16_t>(r->top + std::lround((10 + 9 * k) * z) + presse);
      MoveToDrawCString(x, y, textes[k]);
    }
    TextFace(0);
  }
  return largeur;
}

// ---- Accidentals

void InstallePaletteAlteration() {
  CreePalette(6003, "Alteration", 1, 1, 0, 1, 1, OuvrePaletteAlteration, nullptr, nullptr, nullptr, ClicAlteration,
              AideAlteration, SauveEtatAlteration, LitEtatAlteration, AttentionAlteration, EtatItemAlteration);
}

// Gives 99 in place of the accidental while a rest is selected; callers that need the stored
// choice use the raw version.
uint8_t GetAlterationPalette() { return IsSelectionSilenceActive() ? 99 : GetAlterationPaletteBrute(); }

uint8_t GetAlterationPaletteBrute() {
  // Packs the state into one byte: code 3 with parentheses gives 0x13, and with the option as well
  // 0x1B. LitEtatAlteration takes the same layout apart.
  return static_cast<uint8_t>(EtatSaisieCourant().alteration | (gNotes.parentheses ? 0x10 : 0) | (gNotes.option ? 0x08 : 0));
}

// Stores the code as given, without a range check, and leaves the parentheses and option flags as
// they were.
void SetAlterationPalette(uint8_t code) {
  EtatSaisieCourant().alteration = code;
  RedessinePlage(6003, 2, 7);
  UpdateUserPaletteItems(6003);
  RedessinePaletteGregorien();
  ResetPaletteMicrotonal();
}

// No redraw is needed, as none of this palette's buttons shows the option.
void SetOptionAlteration(bool flag) { gNotes.option = flag; }

void ResetPaletteAlteration() {
  SetItemCourantPalette(Palette(6003), 0);
  EtatSaisieCourant().alteration = 2;
  gNotes.parentheses = gNotes.option = false;
  RedessinePlage(6003, 2, 7);
}

void DessineItemAlteration(int16_t item, const Rect* r, int16_t zoom) {
  if (r == nullptr) return;
  const float e = zoom / 100.0f;
  if (item >= 2 && item <= 6) {
    const int16_t i = static_cast<int16_t>(item - 2);
    // The pressed look comes from the stored code and not from the palette's current item, so it
    // stays right after SetAlterationPalette.
    DessineIconePalette(kGlyphesAlteration[i], EtatSaisieCourant().alteration == kCodesAlteration[i], r, kNumeroPoliceMusicale,
                       kDecalagesAlteration[i][0] * e, kDecalagesAlteration[i][1] * e, 64 * e);
  } else if (item == 7) {
    DessineFondBouton(r, gNotes.parentheses);
    TextFont(kPoliceTexte);
    TextFace(1);
    IxelTextSizeF(14 * e);
    ForeColor(kBlackColor);
    MoveTo(static_cast<int16_t>(r->left + std::lround(2 * e)), static_cast<int16_t>(r->bottom - std::lround(10 * e)));
    IxelDrawChar('(');
    Move(static_cast<int16_t>(std::lround(2 * e)), 0);
    IxelDrawChar(')');
    TextFace(0);
  } else {
    // Leaves before the greying, so an unknown item does not touch the rectangle.
    return;
  }
  GriseSiInactif(r);
}

// ---- Bar lines and jumps

void InstallePaletteBarLine() {
  CreePalette(6005, "BarLine", 1, 1, 0, 1, 1, OuvreBarLine, nullptr, FermeRien, nullptr, ClicBarLine, AideBarLine,
              nullptr, nullptr, nullptr, EtatItemBarLine);
}

void InstallePaletteCibleSaut() {
  CreePalette(6026, "CibleSaut", 1, 1, 0, 1, 1, OuvreCibleSaut, nullptr, FermeRien, nullptr, ClicCibleSaut,
              AideCibleSaut, nullptr, nullptr, nullptr, EtatItemCibleSaut);
}

int16_t GetTypeBarrePalette() { return gNotes.typeBarre; }
// Sets the kind alone: the chosen items are not changed and nothing is redrawn.
void SetTypeBarrePalette(int16_t kind) { gNotes.typeBarre = kind; }

void EffaceSelectionBarLine() { EffaceSelection(6005, gNotes.choixBarLine); }
void EffaceSelectionCibleSaut() { EffaceSelection(6026, gNotes.choixCibleSaut); }

// Clears the kind even when neither palette holds a chosen item, which covers a kind set through
// SetTypeBarrePalette; EffaceSelection would leave that one in place. It ends by releasing the
// jump palette too.
void ResetPaletteBarLine() {
  SetItemCourantPalette(Palette(6005), 0);
  gNotes.typeBarre = 0;
  const int16_t item = gNotes.choixBarLine;
  gNotes.choixBarLine = 0;
  if (item != 0) Redessine(6005, item);
  UpdateUserPaletteItems(6005);
  EffaceSelectionCibleSaut();
}

void DessineItemBarLine(int16_t item, const Rect* r, int16_t zoom) { DessineItemTable(kBarLine, item, r, zoom); }
void DessineItemCibleSaut(int16_t item, const Rect* r, int16_t zoom) { DessineItemTable(kCibleSaut, item, r, zoom); }

// ---- Clef, key and time signature

void InstallePaletteClef() {
  CreePalette(6018, "Clef", 1, 1, 0, 1, 1, OuvrePaletteClef, nullptr, FermeRien, nullptr, ClicClef, AideClef, nullptr,
              nullptr, nullptr, EtatItemClef);
}

bool GetInsertionCle() { return gNotes.cle; }
void SetInsertionCle() { gNotes.cle = true; }
bool GetInsertionArmure() { return gNotes.armure; }
void SetInsertionArmure() { gNotes.armure = true; }
bool GetInsertionChiffrage() { return gNotes.chiffrage; }
void SetInsertionChiffrage() { gNotes.chiffrage = true; }
bool GetInsertionClefItem5() { return gNotes.item5; }

void ResetPaletteClef() {
  // Flags already off are passed over, so only buttons whose look changes are redrawn.
  SetItemCourantPalette(Palette(6018), 0);
  for (int16_t item = 2; item <= 5; ++item) {
    bool* t = ToggleClef(item);
    if (!*t) continue;
    *t = false;
    Redessine(6018, item);
  }
  UpdateUserPaletteItems(6018);
}

void DessineItemClef(int16_t item, const Rect* r) {
  if (r == nullptr || item < 2 || item > 5) return;
  // The scale comes from the button's height and not from a zoom: 41 pixels high is scale 1, 82 is
  // scale 2.
  const float s = (r->bottom - r->top) / 41.0f;
  const bool on = *ToggleClef(item);
  switch (item) {
    case kPalClefClef: DessineIconePalette(38, on, r, kMus, 3 * s, -10 * s, 54 * s); break;
    case kPalClefKeySignature:
    // Key and time signature show the same glyph twice. The first comes with the background
    // through DessineIconePalette; the second is drawn directly, lower down, since a second call
    // would paint the background over the first.
    case kPalClefTimeSignature: {
      const bool armure = item == kPalClefKeySignature;
      const int16_t code = armure ? 35 : 52;
      const float taille = armure ? 81 * s : 54 * s * 1.2f;
      DessineIconePalette(code, on, r, kMus, armure ? -2 * s : 0, armure ? -25 * s : -27 * s, taille);
      Police(kMus, taille);
      const int16_t w = CharWidth(code);
      const int16_t presse = on ? 1 : 0;
      const int16_t x = static_cast<int16_t>(r->left + (r->right - r->left - w) / 2 + std::lround(4 * s) + presse);
      const int16_t y = static_cast<int16_t>(r->bottom - std::lround((armure ? 12 : 15) * s) + presse);
      DessineGlypheOmbre(code, 245, x, y);
      break;
    }
    default: DessineIconePalette(1193, on, r, 0, s, 4 * s, 54 * s); break;
  }
  GriseSiInactif(r);
}

// ---- Help palette

void InstallePaletteAide() {
  CreePalette(6007, "Aide", 1, 0, 1, 0, 0, OuvreAide, nullptr, nullptr, nullptr, ClicAide, AideAide, nullptr, nullptr,
              nullptr, nullptr);
}

void RafraichitPaletteAide() { Redessine(6007, 2); }

// Resizes the window, lays out its items, records the resulting position and redraws at once. Both
// dimensions are held to at least 40, so the text area stays larger than the 10 pixel strip.
void DisposePaletteAide(DialogPtr d, int16_t width, int16_t height) {
  if (d == nullptr) return;
  const int16_t w = std::max<int16_t>(40, width), h = std::max<int16_t>(40, height);
  IxelSizeWindow(&d->window, w, h, true);
  auto place = [d](int16_t item, Rect r) { PoseRectItemPalette(d, item, r); };
  if (CountDialogItems(d) >= 1 && IsItemVisible(d, 1)) {
    // The old look's strip: along the left of a wide palette, along the top of a tall one.
    if (w > h) {
      place(1, Rect{0, 0, h, kBandeAide});
      place(2, Rect{0, kBandeAide, h, w});
    } else {
      place(1, Rect{0, 0, kBandeAide, w});
      place(2, Rect{kBandeAide, 0, h, w});
    }
  } else {
    place(2, Rect{0, 0, h, w});
  }
  Rect contenu{};
  GetWindowContentRect(&d->window, &contenu);
  // Records what the window really occupies, which may differ from the size asked for; an empty
  // rectangle is ignored so that it cannot erase a good position.
  if (PaletteRecord* p = Palette(6007); p != nullptr && !EmptyRect(&contenu)) p->Position = contenu;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  // Redraws immediately, because the resize loop in ClicAide keeps control while the button is
  // down. The caller's port is put back afterwards.
  UpdateDialog(d, nullptr);
  SetPort(saved);
}

// Keeps the width and fits the height to the text; does nothing while the palette has no window.
void AjustePaletteAideAuTexte() {
  PaletteRecord* p = Palette(6007);
  if (p == nullptr || p->Fenetre == nullptr) return;
  DialogPtr d = p->Fenetre;
  const Rect texte = RectItem(d, 2);
  const TextStyle style = StyleTexteAide();
  const std::string t = GetTexteAide();
  // The 6 pixels taken off are the 3 pixel margins on each side in DessineTexteAide, so the text
  // is measured at the width it is drawn in.
  const int32_t haut = HauteurTexteStyle(t.c_str(), static_cast<int32_t>(t.size()), texte.right - texte.left - 6, &style, true);
  const Rect port = d->window.port.portRect;
  // The height is the text, 4 pixels of top and bottom margin, and whatever the window holds
  // outside the text area. With a text 50 high, a window 100 high and a text area 90 high, that is
  // 50 + 4 + 10 = 64.
  DisposePaletteAide(d, static_cast<int16_t>(port.right - port.left),
                     static_cast<int16_t>(haut + 4 + (port.bottom - port.top) - (texte.bottom - texte.top)));
}

// ---- Stand-ins

void AnnuleInsertionObjets() {
  // Read before ResetPaletteClef clears the flags. The editing mode goes back to 1 only if one of
  // them was on; otherwise the current mode is kept.
  const bool toggle = gNotes.cle || gNotes.armure || gNotes.chiffrage || gNotes.item5;
  ResetPaletteDivers();
  ResetPaletteClef();
  ResetChoixDynamiques();
  ResetChoixOttava();
  ResetPaletteBarLine();
  if (toggle) SetModeEditionCourant(1);
}

void ResetPaletteDivers() { ResetChoixDivers(); }
