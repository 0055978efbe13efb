// The tablature palette ("Tablature", 6032): the kind of tablature entered (fretted,
// harmonica or accordion, among those of the front score), the fret position and harmonic
// switch of fretted tablature, the bend and breath direction of harmonica.
#include "app/palettes/PaletteTablature.h"

#include <cstdio>
#include <cstring>

#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/TexteAide.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/Tablature.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kPoliceTexte = 14;

// State owned by this palette alone. The fret position, string, bend and breath direction are held
// behind the shared entry accessors (SetPosCaseTablature and the like), so resetting this struct
// leaves them as they are.
struct EtatTablature {
  int32_t type = 0;  // 0 fretted, 1 harmonica, 2 accordion
  bool flageolet = false;
  int16_t accordeon = 0;
};
EtatTablature gTab;
void ResetEtatTablature() { gTab = EtatTablature{}; }
// Registered during static initialisation; the constant exists only for that side effect.
[[maybe_unused]] const bool kEtatTablatureReset = RegisterStateReset(StateLayer::kUpper, ResetEtatTablature);

// The bend level entered, 0 to 7 (7 the over-note); the two command values count as 7.
int16_t NiveauBend() {
  const int16_t b = GetBendPaletteTab();
  return b > 7 ? int16_t{7} : b;
}

// Does nothing while the palette has no window, so the setters below can call it at any time.
void Repeint() {
  PaletteRecord* p = TrouvePalette(kPalTablature);
  if (p == nullptr || p->Fenetre == nullptr) return;
  for (int16_t i = 2; i <= 15; ++i) RedessineItemPalette(kPalTablature, i);
}

// Any part kind other than 2000 or 3000 counts as fretted.
int32_t TypeDePartie(int32_t partKind) { return partKind == 2000 ? 1 : partKind == 3000 ? 2 : 0; }

// Which kinds the front score's staves with their own tablature have (bit per kind).
uint8_t TypesPresents() {
  DocumentPartition* doc = GetDocumentDevant();
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  uint8_t bits = 0;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || !PorteeAPartiePropre(staff)) continue;
    TablatureRecord** t = GetPartStaffRecord(staff);
    if (t != nullptr && *t != nullptr) bits = static_cast<uint8_t>(bits | 1u << TypeDePartie((*t)->partKind));
  }
  return bits;
}

// From the current kind, step by pas (wrapping) to the first kind the score has.
bool ChercheType(int32_t pas, bool inclureCourant) {
  const uint8_t bits = TypesPresents();
  if (bits == 0) return false;
  int32_t t = gTab.type;
  for (int32_t k = 0; k < 3; ++k) {
    // Adding 3 keeps the remainder non-negative when stepping back: kind 0 with pas -1 gives 2.
    if (k > 0 || !inclureCourant) t = (t + pas + 3) % 3;
    if (bits & (1u << t)) break;
  }
  if (t == gTab.type && inclureCourant) return false;
  gTab.type = t;
  // A string number belongs to the kind it was chosen for, so a search that settles on a kind
  // starts again from string 0.
  SetCordeCaseTablature(0);
  return true;
}

void DessineTexte(const Rect* r, const char* texte, bool presse, int16_t zoom) {
  DessineFondBouton(r, presse);
  // Font, size and face must be set before CStringWidth, which measures with the current text
  // settings to centre the label.
  TextFont(kPoliceTexte);
  TextSize(static_cast<int16_t>(12 * zoom / 100));
  TextFace(0);
  ForeColor(kBlackColor);
  MoveToDrawCString(static_cast<int16_t>((r->left + r->right - CStringWidth(texte)) / 2),
                    static_cast<int16_t>((r->top + r->bottom) / 2 + 4 * zoom / 100), texte);
}

// A caret over n strokes (bend n); bend 7 a framed oval with the caret at its base.
void DessineBend(const Rect* r, int16_t n, int16_t zoom) {
  const int16_t z = static_cast<int16_t>(zoom >= 100 ? zoom / 100 : 1);
  PenSize(z, z);
  ForeColor(kBlackColor);
  const int16_t cx = static_cast<int16_t>((r->left + r->right) / 2), cy = static_cast<int16_t>((r->top + r->bottom) / 2);
  const int16_t x = static_cast<int16_t>(cx - 5 * z);
  // The caret rises 2 * z for each stroke, which keeps the lowest stroke at cy + 2 * z whatever
  // the bend. For n = 3 and z = 1, the base is at cy - 4 and the strokes at cy - 2, cy and cy + 2.
  const int16_t y = static_cast<int16_t>(cy + 2 * z - (n < 7 ? n : 0) * 2 * z);
  MoveTo(x, y);
  LineTo(static_cast<int16_t>(x + 5 * z), static_cast<int16_t>(y - 8));
  LineTo(static_cast<int16_t>(x + 10 * z), y);
  LineTo(x, y);
  if (n >= 7) {
    Rect o{static_cast<int16_t>(y + 2 * z), static_cast<int16_t>(x + 3 * z), static_cast<int16_t>(y + 6 * z),
           static_cast<int16_t>(x + 7 * z)};
    FrameOval(&o);
  } else {
    for (int16_t i = 0; i < n; ++i) {
      const int16_t yy = static_cast<int16_t>(y + 2 * z * (i + 1));
      MoveTo(x, yy);
      LineTo(static_cast<int16_t>(x + 10 * z), yy);
    }
  }
  PenNormal();
}

void DessineFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemTablature(item, &r, ZoomPaletteFenetre(d));
}

void Ouvre(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 15, DessineFenetre); }

// Every redraw: a kind the score lacks moves on to one it has.
void Verifie(DialogPtr) {
  // The repaint cannot loop: once the kind is one the score has, the next check returns false.
  if (ChercheType(1, true)) Repeint();
}

void Clic(DialogPtr, int16_t item) {
  const bool second = IsSecondButtonDown();
  const int16_t pos = GetPosCaseTablature();
  // The position is split into tens and units so that each button changes one part and keeps the
  // other. From 23, the range button gives 33 and the digit 5 gives 25.
  const int16_t plage = static_cast<int16_t>(pos / 10 * 10), unites = static_cast<int16_t>(pos % 10);
  switch (item) {
    case kPalTablatureKind: ChercheType(second ? -1 : 1, false); break;
    case kPalTablatureFretRange: {
      int16_t n = static_cast<int16_t>(plage + (second ? -10 : 10));
      // The ranges wrap among 0, 10, 20 and 30: 35 steps forward to 5, and 5 steps back to 35.
      if (n < 0) n = 30;
      if (n >= 40) n = 0;
      SetPosCaseTablature(static_cast<int16_t>(n + unites));
      break;
    }
    case kPalTablatureHarmonicOrBend:
      if (gTab.type == 0) gTab.flageolet = !gTab.flageolet;
      else if (gTab.type == 1) SetBendPaletteTab(static_cast<int16_t>((NiveauBend() + (second ? 7 : 1)) % 8));
      break;
    case kPalTablatureBreath: SetSoufflePaletteTab(!GetSoufflePaletteTab()); break;
    default:
      if (item >= 4 && item <= 13) SetPosCaseTablature(static_cast<int16_t>(plage + item - 4));
      break;
  }
  UpdateUserPaletteItems(kPalTablature);
  Repeint();
}

void Aide(DialogPtr, int16_t item) {
  if (item == kPalTablatureKind) AfficheAideItem(292);
  else if (item >= 3 && item <= 13) AfficheAideItem(293);
  else if (item == kPalTablatureHarmonicOrBend) AfficheAideItem(294);
  else if (item == kPalTablatureBreath) AfficheAideItem(295);
}

// These keys must match those in Lit. Bend, breath, harmonic switch and accordion value are not
// written here.
void Sauve() {
  CfgEcritEntier("TypeTablature", static_cast<int16_t>(gTab.type));
  CfgEcritEntier("PosCaseTablature", GetPosCaseTablature());
  CfgEcritEntier("PosCordeTablature", GetPosCordeTablature());
}

void Lit(const char* key) {
  if (std::strcmp(key, "TypeTablature") == 0) {
    const int16_t v = CfgLitShort();
    // The kind is assigned directly, not through ChercheType, so loading it does not clear the
    // string number read from its own key.
    gTab.type = v >= 0 && v <= 2 ? v : 0;
  } else if (std::strcmp(key, "PosCaseTablature") == 0) {
    const int16_t v = CfgLitShort();
    // 39 is the last position the four ranges can reach; anything above it becomes 1.
    SetPosCaseTablature(v <= 39 ? v : int16_t{1});
  } else if (std::strcmp(key, "PosCordeTablature") == 0) {
    const int16_t v = CfgLitShort();
    SetCordeCaseTablature(v >= 0 && v < 64 ? v : int16_t{0});
  }
}

// Choices are numbered from 1, and 0 means off or not applicable to the current kind. At position
// 23, the range button gives 3 and the digit button for 3 gives 1.
int16_t EtatItem(int16_t item) {
  switch (item) {
    case kPalTablatureKind: return static_cast<int16_t>(gTab.type + 1);
    case kPalTablatureFretRange: return static_cast<int16_t>(GetPosCaseTablature() / 10 + 1);
    case kPalTablatureHarmonicOrBend: return gTab.type == 0 ? (gTab.flageolet ? 1 : 0) : gTab.type == 1 ? static_cast<int16_t>(NiveauBend() + 1) : 0;
    case kPalTablatureBreath: return gTab.type != 0 ? static_cast<int16_t>(GetSensSouffle() + 1) : 0;
    default: return item >= 4 && item <= 13 && GetPosCaseTablature() % 10 == item - 4 ? 1 : 0;
  }
}

}  // namespace

void InstallePaletteTablature() {
  CreePalette(kPalTablature, "Tablature", 1, 1, 0, 1, 1, Ouvre, Verifie, nullptr, nullptr, Clic, Aide, Sauve, Lit,
              nullptr, EtatItem);
}

void DessineItemTablature(int16_t item, const Rect* r, int16_t zoom) {
  if (r == nullptr || item < 2 || item > 15) return;
  const float z = zoom / 100.0f;
  const int16_t pos = GetPosCaseTablature();
  char texte[16];
  if (item == kPalTablatureKind) {
    DessineFondBouton(r, false);
    DessinePicture(r, static_cast<int16_t>(1117 + gTab.type), true);
  } else if (item == kPalTablatureFretRange) {
    std::snprintf(texte, sizeof texte, "+%d", pos / 10 * 10);
    // Kind and range were handled above, so this branch gets only the digit buttons, item 4
    // standing for 0.
    DessineTexte(r, texte, false, zoom);
  } else if (item <= 13) {
    // For harmonica and accordion the 0 label is blank in the first range, where it would mean
    // position 0; in higher ranges it is shown, for 10, 20 or 30.
    const bool vide = item == kPalTablatureFret0 && gTab.type != 0 && pos <= 9;
    std::snprintf(texte, sizeof texte, "%d", item - 4);
    DessineTexte(r, vide ? "" : texte, pos % 10 == item - 4, zoom);
  } else if (item == kPalTablatureHarmonicOrBend) {
    if (gTab.type == 0) {
      DessineIconePalette(GetGlypheFormeCorps(2), gTab.flageolet, r, kNumeroPoliceMusicale, 2 * z, -10 * z, 108 * z);
    } else {
      DessineFondBouton(r, false);
      if (gTab.type == 1) DessineBend(r, NiveauBend(), zoom);
    }
  } else {
    DessineFondBouton(r, false);
    if (gTab.type != 0) DessinePicture(r, GetSensSouffle() != 0 ? 910 : 911, true);
  }
  // Must come last, since it greys what has just been drawn.
  if (GetModePalettes() == 0) GriseRect(r);
}

int32_t GetTypeTablature() { return gTab.type; }
bool GetFlageoletTablature() { return gTab.flageolet; }
int16_t GetBendTablature() { return GetBendPaletteTab(); }
// Selects harmonica without looking at the score; if the score has other kinds but no harmonica,
// Verifie moves the kind on at the next redraw.
void SetBendTablature(int16_t bend) {
  gTab.type = 1;
  SetBendPaletteTab(bend);
  Repeint();
}
void SetBendTablature14() {
  SetBendPaletteTab(14);
  Repeint();
}
void SetBendTablature15() { SetBendTablature(15); }
bool IsBendTablature14() { return GetBendPaletteTab() == 14; }
bool IsBendTablature15() { return GetBendPaletteTab() == 15; }
uint8_t GetSensSouffle() { return GetSoufflePaletteTab() ? 1 : 0; }
// Harmonica and accordion share one breath direction; the two setters differ only in the kind they
// select.
void SetSensSouffleType1(uint8_t v) {
  gTab.type = 1;
  SetSoufflePaletteTab(v != 0);
  Repeint();
}
void SetSensSouffleType2(uint8_t v) {
  gTab.type = 2;
  SetSoufflePaletteTab(v != 0);
  Repeint();
}
int16_t GetValeurAccordeon() { return gTab.accordeon; }
void SetValeurAccordeon(int16_t v) {
  gTab.type = 2;
  gTab.accordeon = v;
  Repeint();
}

// Kind, bend, breath direction and accordion value are kept.
void ResetTablature() {
  gTab.flageolet = false;
  SetPosCaseTablature(1);
  SetCordeCaseTablature(0);
  Repeint();
}

void RafraichitPaletteTablature() { Repeint(); }
