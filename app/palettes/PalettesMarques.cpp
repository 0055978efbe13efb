// The mark palettes "Doigte" (6013), "Mark2" (6014), "Mark3" (6015) and "microtonal" (6034):
// each holds one mark (its symbol, placement and stem rule) that the notes entered next carry;
// the microtonal palette's symbols are the table of its display mode.
#include "app/palettes/PalettesMarques.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/marks/Marks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/instruments/Alterations.h"
#include "engine/language/Messages.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/PrefsMarques.h"
#include "engine/score/Microtons.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "workspace/Workspace.h"

namespace {

// Symbols of items 4 and up, each table ending with 255.
constexpr int16_t kTableDoigte[31] = {57, 58, 43, 106, 31, 32, 33, 34, 36, 37, 38, 39, 29, 30, 51, 52,
                                      53, 54, 35, 21, 49, 50, 59, 60, 94, 95, 96, 97, 40, 98, 255};
// A symbol's place fixes its button: 1353, at index 24, is item 28. The symbols from 1350 up also
// stand in kMicro5, so one symbol can belong to two palettes.
constexpr int16_t kTableMark2[35] = {4,   5,   1,    2,    8,    9,    10,   11,   13,   28,  6,   7,
                                     12,  107, 108,  109,  14,   15,   16,   17,   18,   110, 19,  20,
                                     1353, 1354, 1351, 1355, 1350, 1357, 103, 104, 101, 102, 255};
constexpr int16_t kTableMark3[37] = {99, 100, 45, 46, 22, 23, 24, 25, 26, 27, 83, 84, 85, 86, 88, 89, 90, 91, 92,
                                     93, 44,  76, 55, 56, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 255};

// The microtonal palette's six tables, one a display mode.
constexpr int16_t kMicro0[5] = {1050, 1051, 1052, 1053, 255};
constexpr int16_t kMicro1[3] = {1100, 1101, 255};
constexpr int16_t kMicro2[31] = {1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210,
                                 1211, 1212, 1213, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1221,
                                 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229, 255};
constexpr int16_t kMicro3[31] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1260,
                                 1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269, 1270, 1271,
                                 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 255};
constexpr int16_t kMicro4[17] = {1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307,
                                 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 255};
// 1356 comes before 1355 here, so the item of a symbol has to be searched for, not computed from
// its number.
constexpr int16_t kMicro5[9] = {1350, 1351, 1352, 1353, 1354, 1356, 1355, 1357, 255};
constexpr const int16_t* kTablesMicro[6] = {kMicro0, kMicro1, kMicro2, kMicro3, kMicro4, kMicro5};
// Symbols in each table without the closing 255. A count must change together with its table, as
// the searches and the drawing rely on it and not on the 255.
constexpr int16_t kNbMicro[6] = {4, 2, 30, 30, 16, 8};

constexpr int kMicrotonal = 3;

struct PaletteMarque {
  int16_t id;
  const char* nom;
  const int16_t* table;
  int16_t nb;
};
// The index in this array is also the template argument of the callbacks and the index in
// gMarques.p, so the order must agree with kMicrotonal and with the accessors below. The
// microtonal row's table and count are those of mode 0; Palette() replaces them with the current
// mode's.
constexpr PaletteMarque kPalettes[4] = {{6013, "Doigte", kTableDoigte, 30},
                                        {6014, "Mark2", kTableMark2, 34},
                                        {6015, "Mark3", kTableMark3, 36},
                                        {6034, "microtonal", kMicro0, 4}};

// A mode outside 0..5 counts as 0, which keeps the lookups in the six-entry tables within bounds.
int16_t ModeMicro() {
  const int16_t m = GetModeAffichageMicrotonal();
  return m >= 0 && m <= 5 ? m : int16_t{0};
}

// The palette with its current table (the microtonal one follows its display mode).
PaletteMarque Palette(int i) {
  PaletteMarque p = kPalettes[i];
  if (i == kMicrotonal) {
    p.table = kTablesMicro[ModeMicro()];
    p.nb = kNbMicro[ModeMicro()];
  }
  return p;
}

// The mark's Type says whether a symbol is chosen, 0 meaning none; drawing, item states and
// GetMarque test it and not choisi. choisi holds the item number of the choice, 0 for none.
struct EtatMarque {
  MarqueRecord marque{};
  int16_t choisi = 0;
};
struct EtatMarques {
  EtatMarque p[4];
};
EtatMarques gMarques;

// Placement and stem rule start as "left to the preference": kOrigineDecalageX and any stem rule
// above 1 are the values that ResoutDefautsMarque replaces in the copy handed out.
MarqueRecord MarqueInitiale() {
  MarqueRecord m{};
  m.Origin = kOrigineDecalageX;
  m.AlongStemDirection = 2;
  m.IsPlayed = 1;
  return m;
}
// The plain value-initialised records are not enough, since their fields lack these starting
// values; each mark is therefore filled again after the clearing.
void ResetEtatMarques() {
  gMarques = EtatMarques{};
  for (EtatMarque& e : gMarques.p) e.marque = MarqueInitiale();
}
[[maybe_unused]] const bool kEtatMarquesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatMarques);

int IndexDe(int16_t id) {
  for (int i = 0; i < 4; ++i)
    if (kPalettes[i].id == id) return i;
  return -1;
}

bool DansTable(const PaletteMarque& p, int16_t symbole) {
  for (int16_t i = 0; i < p.nb; ++i)
    if (p.table[i] == symbole) return true;
  return false;
}

// The button of a symbol, or 0 when the table lacks it; 0 cannot be mistaken for a symbol's item
// since those start at 4. In mode 1, 1101 is at index 1 and gives item 5.
int16_t ItemDuSymbole(const PaletteMarque& p, int16_t symbole) {
  for (int16_t i = 0; i < p.nb; ++i)
    if (p.table[i] == symbole) return static_cast<int16_t>(i + 4);
  return 0;
}

int16_t PictureOrigine(uint8_t origin) {
  switch (origin) {
    case 0: return 262;
    case 16: return 272;
    case 32: return 258;
    case 64: return 263;
    case 96: return 259;
    case 192: return 261;
    default: return 260;
  }
}

// Stem rules 0 and 1 have their own pictures; 2, the rule left to the preference, and anything
// above share the third.
int16_t PictureTige(uint8_t rule) { return rule == 0 ? 270 : rule == 1 ? 269 : 272; }

void DessineItemMicro(int16_t item, const Rect* r, int16_t zoom);

// Items 2 and 3 show the placement and the stem rule, items from 4 the symbols, and the microtonal
// palette's last four go to DessineItemMicro. A symbol button is drawn as pressed when its symbol
// is the mark's Type, so a change of choice needs both the old and the new button redrawn.
void DessineItem(int i, int16_t item, const Rect* r, int16_t zoom) {
  if (r == nullptr) return;
  if (i == kMicrotonal && item >= kPalMicrotonalDisplayMode) {
    DessineItemMicro(item, r, zoom);
    return;
  }
  const PaletteMarque p = Palette(i);
  const MarqueRecord& m = gMarques.p[i].marque;
  if (item == 2 || item == 3) {
    DessineBouton(r, item == 2 ? PictureOrigine(m.Origin) : PictureTige(m.AlongStemDirection), false, true);
  } else if (item >= 4 && (item < 4 + p.nb || (i == kMicrotonal && item <= 33))) {
    // The microtonal window has room for 30 symbols, items 4 to 33, whatever the mode. Those past
    // the mode's table are erased, or the previous mode's symbols would stay visible: mode 1 has
    // two symbols, so items 6 to 33 go blank.
    const int16_t s = item < 4 + p.nb ? p.table[item - 4] : int16_t{255};
    if (s == 255) {
      EraseRect(r);
      return;
    }
    DessineFondBouton(r, s == m.Type);
    Rect dedans = *r;
    // The margin follows the zoom in whole pixels: 2 at 100, 3 at 150, none below 50.
    InsetRect(&dedans, static_cast<int16_t>(2 * zoom / 100), static_cast<int16_t>(2 * zoom / 100));
    // A mark wider than its button (a trill's wavy line) stays inside it.
    RgnHandle clip = PushClipRect(&dedans);
    DessineMarque(s, &dedans, 1, 0, 0, 100);
    PopClip(clip);
  } else {
    return;
  }
  // Greying comes last so that it covers the finished button.
  if (GetModePalettes() == 0) GriseRect(r);
}

template <int I>
void DessineFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItem(I, item, &r, ZoomPaletteFenetre(d));
}

template <int I>
void Ouvre(DialogPtr d) {
  // The last item is 3 plus the number of symbols: 33 for Doigte, 37 for Mark2, 39 for Mark3. The
  // microtonal window ends at 37 in every mode, its four extra controls following the 30 symbol
  // places.
  InstalleDessinItemsPalette(d, 2, I == kMicrotonal ? int16_t{37} : static_cast<int16_t>(3 + kPalettes[I].nb),
                             DessineFenetre<I>);
}

void ClicMicro(int16_t item);

// Applies a click to the palette's mark, then tells the user palettes. Items 2 and 3 step the
// placement and the stem rule; a symbol item chooses its symbol, or drops it when it was already
// chosen. The microtonal controls leave early for ClicMicro, before the return to insertion mode.
void Clic(int i, int16_t item) {
  if (i == kMicrotonal && item >= kPalMicrotonalDisplayMode) {
    ClicMicro(item);
    UpdateUserPaletteItems(kPalettes[i].id);
    return;
  }
  // 2 is the value ClicMicro stores when no accidental is chosen. With any other in the low two
  // bits, the accidental is reset before the microtonal symbol is taken.
  if (i == kMicrotonal && item >= 4 && (GetAlterationPaletteBrute() & 3) != 2) ResetPaletteAlteration();
  const PaletteMarque p = Palette(i);
  EtatMarque& e = gMarques.p[i];
  ReprendModeInsertion();
  if (item == 2) {
    e.marque.Origin = OrigineMarqueSuivante(e.marque.Origin);
    RedessineItemPalette(p.id, 2);
  } else if (item == 3) {
    // Cycles 0, 1, 2 and back to 0; from the initial 2, the first click gives 0.
    e.marque.AlongStemDirection = static_cast<uint8_t>(e.marque.AlongStemDirection >= 2 ? 0 : e.marque.AlongStemDirection + 1);
    RedessineItemPalette(p.id, 3);
  } else if (item >= 4 && item - 3 <= p.nb && p.table[item - 4] != 255) {
    const int16_t s = p.table[item - 4];
    // Kept before the dialogue below overwrites Type, so that the button of the earlier choice can
    // still be found and redrawn.
    const int16_t avant = e.marque.Type;
    if (EstMarqueAppliquableSelection(s) && AskChoiceOrDefault(1) == 1) {
      e.marque.Type = s;
      DialogueStyleMarque(&e.marque);
      // The dialogue needs the clicked symbol in the record, but leaving it there would make the
      // next test take the click for a second one and drop the symbol. With 0, the symbol ends up
      // chosen for entry as well.
      e.marque.Type = 0;
    }
    if (s == e.marque.Type) {
      e.choisi = 0;
      e.marque.Type = 0;
    } else {
      e.choisi = item;
      e.marque.Type = s;
      // The old button is redrawn after Type has changed, so it comes out unpressed. With 57
      // chosen in Doigte, a click on 58 redraws item 4 here and item 5 below.
      if (const int16_t ancien = ItemDuSymbole(p, avant)) RedessineItemPalette(p.id, ancien);
    }
    RedessineItemPalette(p.id, item);
  }
  UpdateUserPaletteItems(p.id);
}

template <int I>
void ClicFenetre(DialogPtr, int16_t item) {
  Clic(I, item);
}

void Aide(int i, int16_t item) {
  const PaletteMarque p = Palette(i);
  if (i == kMicrotonal && item >= kPalMicrotonalDisplayMode) {
    static constexpr int16_t kAides[4] = {324, 131, 133, 132};
    // The table is indexed from item 34, so the four controls must keep the item numbers 34 to 37
    // in this order.
    if (item <= 37) AfficheAideItem(kAides[item - 34]);
    return;
  }
  if (item == 2) {
    AfficheAideItem(155);
  } else if (item == 3) {
    AfficheAideItem(269);
  } else if (item >= 4 && item - 3 <= p.nb) {
    const int16_t s = p.table[item - 4];
    char nom[256] = "";
    if (IsIdMicrotonal(s)) NomAlterationMicrotonale(s, nom, sizeof nom);
    else std::snprintf(nom, sizeof nom, "%s", GetChaineListe(1003, static_cast<int16_t>(s + 1)));
    char texte[512];
    std::snprintf(texte, sizeof texte, FormatListe(1026, 156, "s", "%s"), nom);
    AfficheAideTexte(texte, true, false);
  }
}

template <int I>
void AideFenetre(DialogPtr, int16_t item) {
  Aide(I, item);
}

template <int I>
bool ChoixActif(int16_t) {
  return gMarques.p[I].marque.Type != 0;
}

template <int I>
int16_t EtatItem(int16_t item) {
  const MarqueRecord& m = gMarques.p[I].marque;
  // States of the placement, the stem rule and the display mode are shifted by one, so that their
  // value 0 still gives a state other than 0. Symbols and accidentals just answer 1 or 0.
  if (item == 2) return static_cast<int16_t>(m.Origin + 1);
  if (item == 3) return static_cast<int16_t>(m.AlongStemDirection + 1);
  const PaletteMarque p = Palette(I);
  if (I == kMicrotonal && item >= kPalMicrotonalDisplayMode) {
    const uint8_t a = GetAlterationPaletteBrute() & 7;
    if (item == kPalMicrotonalDisplayMode) return static_cast<int16_t>(ModeMicro() + 1);
    return (item == kPalMicrotonalSharp && a == 1) || (item == kPalMicrotonalNatural && a == 0) ||
                   (item == kPalMicrotonalFlat && a == 3)
               ? 1
               : 0;
  }
  // The test on 0 keeps an empty choice from marking a button.
  return item >= 4 && item - 3 <= p.nb && p.table[item - 4] == m.Type && m.Type != 0 ? 1 : 0;
}

// The mode is written before the symbol because LitMicro checks the symbol against the mode in
// force when its key is read. Read first, 1203 would meet mode 0's table, 1050 to 1053, and be
// dropped.
void SauveMicro() {
  CfgEcritEntier("Microtonal_display_mode", ModeMicro());
  CfgEcritEntier("Microtonal_num_effect", gMarques.p[kMicrotonal].marque.Type);
  CfgEcritEntier("Microtonal_origin", gMarques.p[kMicrotonal].marque.Origin);
}

// The symbol is kept only when the mode's table has it; the placement keeps its low byte.
void LitMicro(const char* key) {
  MarqueRecord& m = gMarques.p[kMicrotonal].marque;
  if (std::strcmp(key, "Microtonal_display_mode") == 0) {
    const int16_t v = CfgLitShort();
    SetModeAffichageMicrotonal(v >= 0 && v <= 5 ? v : int16_t{0});
  } else if (std::strcmp(key, "Microtonal_num_effect") == 0) {
    const int16_t v = CfgLitShort();
    m.Type = v >= 1000 && v <= 1357 ? v : int16_t{0};
  } else if (std::strcmp(key, "Microtonal_origin") == 0) {
    m.Origin = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  }
  // This runs after each key, so a mode read later also drops a symbol that its table lacks.
  if (m.Type != 0 && !DansTable(Palette(kMicrotonal), m.Type)) m.Type = 0;
}

template <int I>
void Cree() {
  // The microtonal palette alone passes functions to save and load its settings. None of the four
  // has a refresh function, so whoever changes a mark must ask for the redrawing of its items.
  CreePalette(kPalettes[I].id, kPalettes[I].nom, 1, 1, 0, 1, 1, Ouvre<I>, nullptr, nullptr, nullptr, ClicFenetre<I>,
              AideFenetre<I>, I == kMicrotonal ? SauveMicro : nullptr, I == kMicrotonal ? LitMicro : nullptr,
              ChoixActif<I>, EtatItem<I>);
}

// The chosen mark copied out with its defaults resolved; false when none is chosen.
bool GetMarque(int i, MarqueRecord* out) {
  EtatMarque& e = gMarques.p[i];
  // The octet is cleared in the palette's own record, even when the answer is false.
  e.marque.octet = 0;
  if (e.marque.Type == 0) return false;
  if (out != nullptr) {
    *out = e.marque;
    // Defaults are resolved in the copy; the palette keeps "left to the preference", so each later
    // note resolves them afresh. When no symbol is chosen, the caller's record is left as it was.
    ResoutDefautsMarque(out);
  }
  return true;
}

// Takes the whole record as it comes, without checking its symbol. One missing from the current
// table still counts as chosen for GetMarque, though no button shows it. Placement, stem rule and
// symbol may all differ, hence the redrawing of every item.
void SetMarque(int i, const MarqueRecord& m) {
  gMarques.p[i].marque = m;
  const PaletteMarque p = Palette(i);
  gMarques.p[i].choisi = ItemDuSymbole(p, m.Type);
  for (int16_t item = 2; item <= (i == kMicrotonal ? 37 : 3 + p.nb); ++item) RedessineItemPalette(p.id, item);
  UpdateUserPaletteItems(p.id);
}

void ResetMarque(int i) {
  const PaletteMarque p = Palette(i);
  EtatMarque& e = gMarques.p[i];
  // Looked up before Type is cleared, since afterwards the button to redraw could no longer be
  // found. The other fields of the mark keep their values.
  const int16_t avant = ItemDuSymbole(p, e.marque.Type);
  e.choisi = 0;
  e.marque.Origin = kOrigineDecalageX;
  RedessineItemPalette(p.id, 2);
  e.marque.AlongStemDirection = 2;
  e.marque.Type = 0;
  RedessineItemPalette(p.id, 3);
  if (avant != 0) RedessineItemPalette(p.id, avant);
}

// Six discs in two columns and three rows, the mode's red, the others blue.
void DessineModes(const Rect* r, int16_t mode) {
  const int32_t w = r->right - r->left, h = r->bottom - r->top;
  // The radius is 5/46 of the shorter side and at least 1, so a tiny button still shows its discs.
  // In a 46 x 46 item it is 5, and mode 3 is the disc at 70% of the width and 50% of the height.
  const int32_t rayon = std::max<int32_t>(1, std::min(w, h) * 5 / 46);
  for (int32_t k = 0; k < 6; ++k) {
    const RGBColor c = k == mode ? RGBColor{65535, 0, 0} : RGBColor{0, 0, 65535};
    RGBForeColor(&c);
    const int32_t x = r->left + w * (k % 2 == 0 ? 30 : 70) / 100, y = r->top + h * (20 + 30 * (k / 2)) / 100;
    Rect disque{static_cast<int16_t>(y - rayon), static_cast<int16_t>(x - rayon), static_cast<int16_t>(y + rayon),
                static_cast<int16_t>(x + rayon)};
    PaintOval(&disque);
  }
  ForeColor(kBlackColor);
}

void DessineItemMicro(int16_t item, const Rect* r, int16_t zoom) {
  const float z = zoom / 100.0f;
  const uint8_t a = GetAlterationPaletteBrute() & 7;
  switch (item) {
    case kPalMicrotonalDisplayMode:
      DessineFondBouton(r, false);
      DessineModes(r, ModeMicro());
      break;
    case kPalMicrotonalSharp: DessineIconePalette(35, a == 1, r, kNumeroPoliceMusicale, z, -10 * z, 64 * z); break;
    case kPalMicrotonalNatural: DessineIconePalette(110, a == 0, r, kNumeroPoliceMusicale, z, -10 * z, 64 * z); break;
    case kPalMicrotonalFlat: DessineIconePalette(98, a == 3, r, kNumeroPoliceMusicale, z, -8 * z, 64 * z); break;
    default: return;
  }
  if (GetModePalettes() == 0) GriseRect(r);
}

void RepeintMicro() {
  for (int16_t item = 2; item <= 37; ++item) RedessineItemPalette(6034, item);
}

void ClicMicro(int16_t item) {
  if (item == kPalMicrotonalDisplayMode) {
    // The chosen symbol belongs to the table being left, so it is cleared with its placement
    // before the mode moves on. The stem rule becomes 0 here, not the 2 that ResetMarque gives the
    // other palettes.
    MarqueRecord& m = gMarques.p[kMicrotonal].marque;
    m.Type = 0;
    m.AlongStemDirection = 0;
    m.Origin = kOrigineDecalageX;
    gMarques.p[kMicrotonal].choisi = 0;
    // Mode 5 wraps to 0. All items are then repainted, as the symbol buttons change with the
    // table.
    SetModeAffichageMicrotonal(static_cast<int16_t>(ModeMicro() >= 5 ? 0 : ModeMicro() + 1));
    RepeintMicro();
  } else if (item == kPalMicrotonalSharp || item == kPalMicrotonalFlat) {
    const uint8_t c = item == kPalMicrotonalSharp ? 1 : 3;
    SetOptionAlteration(false);
    // A second click on the accidental in force stores 2, none: sharp gives 1, then 2. The current
    // value is compared on its low three bits.
    SetAlterationPalette((GetAlterationPaletteBrute() & 7) == c ? 2 : c);
  } else if (item == kPalMicrotonalNatural) {
    // Read before the setters run, because both calls depend on the state before the click. The
    // natural is stored as 0 and also sets the option, which sharp and flat clear.
    const bool naturel = (GetAlterationPaletteBrute() & 7) == 0;
    SetAlterationPalette(naturel ? 2 : 0);
    SetOptionAlteration(!naturel);
  }
  // The three accidentals exclude one another, so choosing one may release another's button.
  for (int16_t i = 35; i <= 37; ++i) RedessineItemPalette(6034, i);
}

}  // namespace

void InstallePalettesMarques() {
  Cree<0>();
  Cree<1>();
  Cree<2>();
}

void InstallePaletteMicrotonal() { Cree<3>(); }

bool GetMarqueMicrotonal(MarqueRecord* out) { return GetMarque(kMicrotonal, out); }
void SetMarqueMicrotonal(const MarqueRecord& m) { SetMarque(kMicrotonal, m); }
void ResetMarqueMicrotonal() {
  MarqueRecord& m = gMarques.p[kMicrotonal].marque;
  const int16_t avant = ItemDuSymbole(Palette(kMicrotonal), m.Type);
  m.Type = 0;
  m.AlongStemDirection = 0;
  m.Origin = kOrigineDecalageX;
  gMarques.p[kMicrotonal].choisi = 0;
  RedessineItemPalette(6034, 2);
  RedessineItemPalette(6034, 3);
  if (avant != 0) RedessineItemPalette(6034, avant);
}
// The table ends with 255 and follows the display mode; a pointer kept across a mode change would
// still show the old symbols.
const int16_t* GetTableMicrotonal() { return kTablesMicro[ModeMicro()]; }
void DessineModesMicrotonal(const Rect* r, int16_t mode) {
  // A mode outside 0..5 draws the palette's current one.
  if (r != nullptr) DessineModes(r, mode >= 0 && mode <= 5 ? mode : ModeMicro());
}

// The placement and stem rule left to the preference take the preference's mark table (a
// staccato below a stem-up head, above a stem-down one); a symbol the table lacks, its own.
void ResoutDefautsMarque(MarqueRecord* m) {
  if (m == nullptr) return;
  ResoutPlacementMarque(m);
  // Reached with the value still unset when the mark table gave no placement; a negative default
  // then falls back to 128.
  if (m->Origin == kOrigineDecalageX) {
    const int16_t o = GetOrigineDefautMarque(m->Type);
    m->Origin = o >= 0 ? static_cast<uint8_t>(o) : uint8_t{128};
  }
  // Rules 0 and 1 are explicit choices and stay. Any higher value becomes 1 for a mark that has a
  // twin and 0 for the others.
  if (m->AlongStemDirection > 1) m->AlongStemDirection = EstMarqueAvecJumeau(m->Type) ? 1 : 0;
}

bool GetMarqueDoigte(MarqueRecord* out) { return GetMarque(0, out); }
bool GetMarqueMark2(MarqueRecord* out) { return GetMarque(1, out); }
bool GetMarqueMark3(MarqueRecord* out) { return GetMarque(2, out); }
void SetMarqueDoigte(const MarqueRecord& m) { SetMarque(0, m); }
void SetMarqueMark2(const MarqueRecord& m) { SetMarque(1, m); }
void SetMarqueMark3(const MarqueRecord& m) { SetMarque(2, m); }
void ResetMarqueDoigte() { ResetMarque(0); }
void ResetMarqueMark2() { ResetMarque(1); }
void ResetMarqueMark3() { ResetMarque(2); }

void SetSymboleDoigte(int16_t symbole) {
  const PaletteMarque& p = kPalettes[0];
  EtatMarque& e = gMarques.p[0];
  const int16_t avant = ItemDuSymbole(p, e.marque.Type);
  // A symbol outside the table clears the choice. Unlike a click, setting the symbol already
  // chosen keeps it.
  e.marque.Type = DansTable(p, symbole) && symbole != 255 ? symbole : int16_t{0};
  e.choisi = ItemDuSymbole(p, e.marque.Type);
  if (avant != 0) RedessineItemPalette(p.id, avant);
  if (e.choisi != 0) RedessineItemPalette(p.id, e.choisi);
  UpdateUserPaletteItems(p.id);
}

// Null for an id that is none of the four palettes; for 6034, the table of the current display
// mode.
const int16_t* GetTableMarques(int16_t paletteId) {
  const int i = IndexDe(paletteId);
  return i >= 0 ? Palette(i).table : nullptr;
}

namespace {

// The palette's placement left to the preferences and the mark's symbol one of its table: the
// mark takes its preferred offsets.
bool EstMarque(int i, MarqueRecord* mark) {
  const PaletteMarque p = Palette(i);
  // The placement tested is the palette's, not the mark's own. On true the mark has been changed,
  // its offsets applied; on false it is untouched.
  if (mark == nullptr || gMarques.p[i].marque.Origin != kOrigineDecalageX || mark->Type == 255 || !DansTable(p, mark->Type))
    return false;
  AppliqueDecalageMarque(mark);
  return true;
}

}  // namespace

bool EstMarqueDoigte(MarqueRecord* mark) { return EstMarque(0, mark); }
bool EstMarqueMicrotonal(MarqueRecord* mark) { return EstMarque(kMicrotonal, mark); }
void DessineItemDoigte(int16_t item, const Rect* r, int16_t zoom) { DessineItem(0, item, r, zoom); }
void DessineItemMicrotonal(int16_t item, const Rect* r, int16_t zoom) { DessineItem(kMicrotonal, item, r, zoom); }

void SetOrigineMicrotonal(uint8_t placement) {
  gMarques.p[kMicrotonal].marque.Origin = placement;
  RedessineItemPalette(6034, 2);
}

void DessineItemMarques(int16_t paletteId, int16_t item, const Rect* r, int16_t zoom) {
  const int i = IndexDe(paletteId);
  if (i >= 0) DessineItem(i, item, r, zoom);
}

// These copies go through GetMarque, so they return resolved defaults, and a null mark just asks
// whether a symbol is chosen.
bool CopieMarqueDoigte(MarqueRecord* mark) { return GetMarqueDoigte(mark); }
bool CopieMarqueMark2(MarqueRecord* mark) { return GetMarqueMark2(mark); }
bool CopieMarqueMark3(MarqueRecord* mark) { return GetMarqueMark3(mark); }
bool CopieMarqueMicrotonal(MarqueRecord* mark) { return GetMarqueMicrotonal(mark); }
void ResetPaletteMicrotonal() { ResetMarqueMicrotonal(); }
