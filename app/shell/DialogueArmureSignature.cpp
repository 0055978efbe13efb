/*
 * Runs the tabbed dialog that edits the clef, key and time signature of a measure, and draws its
 * preview. DialogueClefArmureMesure copies the caller's values into a local Etat and points gEtat
 * at it; the tab callbacks and drawing procedures work on that copy, which goes back to the caller
 * on OK alone. A hit on an item changes the copy, then the affected fields are refreshed and the
 * preview invalidated. Keys pass between three numberings, by signed count of sharps, by table
 * number and by scroll bar position, through the four small conversion functions.
 */
#include "app/shell/DialogueArmureSignature.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/prefs/ApercusGraphicSetup.h"
#include "app/prefs/SetupTheme.h"
#include "engine/score/TableMesures.h"
#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/Metrique.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/ArmuresMtd.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Partition.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDialogue = 2010, kOnglets = 2010;
constexpr int16_t kOngletClef = 0, kOngletArmure = 1, kOngletSignature = 2;

// Items every tab has.
enum : int16_t {
  kOK = 1,
  kApercu = 6,
  kBarreArmure = 7,
  kSeparateur = 8,
  kModeNotes = 9,     // list 1053
  kPortees = 10,      // list 1054
  kCouleur = 11,
  kLibelleModeNotes = 12,
  kLibellePortees = 13,
  kLibelleCouleur = 14,
  kParametre = 15,    // one bit per tab of the parameter word
  kAffiche = 16,      // one bit per tab of the flag word
};
// Clef tab.
enum : int16_t { kClefType = 18, kClefLigne = 20, kClefOctave = 22, kClefTaille = 23, kClefMasque = 24 };
// Key tab: degree d has its name at 24 + 5d, its radios flat, none, sharp and microtonal at 25
// to 28 + 5d and its cents at 66 + d.
enum : int16_t {
  kTonique = 18,
  kMajeur = 19,
  kMineur = 20,
  kLibelleDessin = 21,
  kDessin = 22,       // list 1055
  kJusquAuBout = 23,  // bit 0x80 of the staves' choice
  // Five items per degree: degree 2 has its name at 34, its radios at 35 to 38 and its cents at
  // 68. The seven degrees end at item 58.
  kPremierDegre = 24,
  kOptionMicrotonale = 62,
  kLibreEnfin = 63,   // mode 2
  kModes = 64,        // the stored keys of the Modes folders
  kEnregistreMode = 65,
  kPremierCents = 66,  // the cents of degrees 0 to 6
};
// Time tab.
enum : int16_t {
  kAbrege = 17,
  kNumerateur = 19,
  kDenominateur = 21,
  kHaut = 22,
  kSecond = 23,
  kBas = 24,
  kGroupes = 27,
  kNolets = 28,
  kBarreGroupes = 30,
  kToutes = 31,
  kParQuatre = 32,
};
constexpr int16_t kListeModes = 1005, kListeTypes = 1050, kListeLignes = 1051, kListeOctaves = 1052;
constexpr int16_t kListeModeNotes = 1053, kListePortees = 1054, kListeDessin = 1055;
constexpr int16_t kMessageDenominateur = 314, kMessageArmureLibre = 316, kMessageTonique = 739;

// The open dialog: copies of what it edits, given back on OK.
struct Etat {
  // The caller's parameters; a null pointer among them means that the matching item or tab is not
  // offered.
  ParamsReglageMesure* p = nullptr;
  ClefRecord clef{};
  ArmureRecord cle{};
  ArmureRecord precedente{};
  bool avecPrecedente = false;
  SignatureMesure signature{};
  // In portees the low seven bits hold the staves' choice from 0, and bit 0x80 the separate check
  // box of the key tab.
  int16_t modeNotes = 0, portees = 0, toutes = 0, couleur = 0;
  bool microtonale = false;  // the option of item 62: microtonal keys are kept as edited
  int32_t flags = 0, parametre = 0;
  // These controls belong to the tab shown; they are set to null at each tab change, and their
  // users test for that.
  ControlHandle barreArmure = nullptr, barreGroupes = nullptr;
  // How far the beaming groups are scrolled, in pixels.
  int16_t decalageGroupes = 0;
  int16_t onglet = -1;  // the tab shown
  NavigateurFichiers modes{};  // the stored keys' list, while the key tab shows it
  // True from the moment the navigator is initialised until LibereModes; it tells whether there is
  // something to release.
  bool modesPrets = false;
};
// Points to a local variable of DialogueClefArmureMesure while the dialog runs, and is put back
// before that function returns.
Etat* gEtat = nullptr;
// The flag is cleared with the release, so leaving the tab, closing the dialog and a state reset
// can each call this without releasing twice.
void LibereModes(Etat* e) {
  if (e == nullptr || !e->modesPrets) return;
  LibereNavigateur(&e->modes);
  e->modesPrets = false;
  LibereListeModes();
}
void ResetEtat() {
  LibereModes(gEtat);
  gEtat = nullptr;
}
// The variable exists for its initialiser, which registers the reset at program start.
[[maybe_unused]] const bool kEtatReset = RegisterStateReset(StateLayer::kUpper, ResetEtat);

// Fields of packed records are read by value.
int32_t Borne(int32_t v, int32_t min, int32_t max) { return v < min ? min : v > max ? max : v; }

// Line and octave popups: item 6 - line (lines 1 to 5 from the bottom) and 3 - octave.
int16_t LigneStandard(int32_t type) { return type == ClefFa ? 4 : type == ClefUt ? 3 : 2; }
int16_t ItemLigne(const ClefRecord& c) {
  return static_cast<int16_t>(Borne(6 - (LigneStandard(c.type) + c.lineOffset), 1, 5));
}
int16_t ItemOctave(const ClefRecord& c) { return static_cast<int16_t>(Borne(3 - c.octaveOffset, 1, 5)); }

// baseNote is derived from the other fields, so it has to be renewed after a change of type, line
// or octave.
void Recalcule(ClefRecord* c) { c->baseNote = GetHauteurClef(c); }

int16_t BitOnglet(int16_t tab) { return static_cast<int16_t>(1 << tab); }

// The count of sharps of the key when it is one of the fifteen in the table, else 99.
int16_t DiesesCle(const ArmureRecord& k) {
  const int16_t n = GetNumeroArmure(&k);
  return n < 0 ? int16_t{99} : DiesesDuNumeroArmure(n);
}

void Popup(DialogPtr d, int16_t item, int16_t liste, int16_t choix) {
  DessineItemPopup(d, item, GetChaineListe(liste, choix));
}

// ---- Preview -------------------------------------------------------------------------------

void DessineApercuItem(DialogPtr d, int16_t item) {
  // The preview gets pointers into the dialog's own copy, so it shows the edits before they are
  // accepted.
  if (gEtat == nullptr) return;
  const Etat& e = *gEtat;
  Rect r{};
  GetItemRect(d, item, &r);
  ApercuMesure a;
  a.score = e.p->score;
  a.measure = e.p->measure;
  a.clef = &e.clef;
  a.key = &e.cle;
  a.previousKey = e.avecPrecedente ? &e.precedente : nullptr;
  a.signature = &e.signature;
  a.nameKey = e.onglet == kOngletArmure;
  DessineApercuMesure(a, &r);
}

// ---- Beaming groups ------------------------------------------------------------------------

int32_t NbUnites(const SignatureMesure& s) { return Borne(s.ActualTimeSignatureNumerator, 1, 128); }

// Units share the width but do not go below 20 pixels: in 200 pixels, 4 units take 50 each, while
// 16 would get 12 and take 20, for 320 in total, which then needs the scroll bar.
int16_t LargeurUnite(const Rect& r, int32_t n) {
  return static_cast<int16_t>(std::max<int32_t>(20, (r.right - r.left) / std::max<int32_t>(n, 1)));
}

// Draws one note per unit of the numerator. Bit i of BeamMask means that a group ends after unit
// i, counted from 0. ItemSignature finds the clicked unit with the same LargeurUnite and scroll
// offset, so the two must stay in step.
void DessineGroupementsMesure(DialogPtr d, int16_t item) {
  if (gEtat == nullptr) return;
  const SignatureMesure& s = gEtat->signature;
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  DessineCadreCreux(&r);
  const int32_t n = NbUnites(s);
  const int16_t w = LargeurUnite(r, n);
  const int32_t q = s.ActualTimeSignatureDenominator;
  // Beams of the unit: 64th 4, 32nd 3, 16th 2, eighth 1; a quarter, half or whole as itself.
  const int beams = q == 64 ? 4 : q == 32 ? 3 : q == 16 ? 2 : q == 8 ? 1 : 0;
  const bool connue = beams > 0 || q == 4 || q == 2 || q == 1;
  const int16_t tete = static_cast<int16_t>(r.top + 26), haut = static_cast<int16_t>(r.top + 6);
  TextFont(0);
  TextSize(9);
  TextFace(0);
  for (int32_t i = 0; i < n; ++i) {
    const int16_t x = static_cast<int16_t>(r.left + i * w + w / 2 - gEtat->decalageGroupes);
    // A unit whose centre is scrolled out of the frame is skipped whole, number and separator
    // included.
    if (x < r.left + 2 || x > r.right - 8) continue;
    // The first unit opens a group and the last one closes it whatever the mask says.
    const bool fin = i == n - 1 || TestBit128(i, s.BeamMask) != 0;
    const bool debut = i == 0 || TestBit128(i - 1, s.BeamMask) != 0;
    if (!connue) {
      MoveToDrawCString(static_cast<int16_t>(x - 3), tete, "?");
    } else {
      Rect ovale{static_cast<int16_t>(tete - 4), static_cast<int16_t>(x - 5), static_cast<int16_t>(tete + 3),
                 static_cast<int16_t>(x + 3)};
      // Halves and wholes have hollow heads, and a whole gets no stem either.
      if (q <= 2) FrameOval(&ovale);
      else PaintOval(&ovale);
      if (q != 1) {
        MoveTo(static_cast<int16_t>(x + 2), tete);
        LineTo(static_cast<int16_t>(x + 2), haut);
      }
      for (int b = 0; b < beams; ++b) {
        const int16_t y = static_cast<int16_t>(haut + 4 * b);
        // The beam runs up to the next note's stem. The last note of a longer group draws nothing
        // here, having received its beam from the left.
        if (!fin) {
          // A beam to the next note.
          Rect poutre{y, static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2), static_cast<int16_t>(x + w + 3)};
          PaintRect(&poutre);
        } else if (debut) {
          // Alone in its group: a flag.
          MoveTo(static_cast<int16_t>(x + 2), y);
          LineTo(static_cast<int16_t>(x + 6), static_cast<int16_t>(y + 5));
        }
      }
    }
    char numero[16];
    std::snprintf(numero, sizeof numero, "%d", static_cast<int>(i + 1));
    MoveToDrawCString(static_cast<int16_t>(x - CStringWidth(numero) / 2), static_cast<int16_t>(r.bottom - 6), numero);
    // Between two notes: a bar where a group ends, a dot otherwise.
    if (i < n - 1) {
      // Halfway to the next unit, where a click toggles nothing special: the whole width of a unit
      // acts on the end of that unit.
      const int16_t xm = static_cast<int16_t>(x + w / 2 + 1);
      if (TestBit128(i, s.BeamMask) != 0) {
        Rect barre{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(xm - 1), static_cast<int16_t>(tete + 6),
                   static_cast<int16_t>(xm + 1)};
        PaintRect(&barre);
      } else {
        Rect point{static_cast<int16_t>(tete + 8), static_cast<int16_t>(xm - 1), static_cast<int16_t>(tete + 10),
                   static_cast<int16_t>(xm + 1)};
        PaintRect(&point);
      }
    }
  }
}

// The scroll bar of the groups when the units do not fit.
void MontreBarreGroupes(DialogPtr d) {
  if (gEtat == nullptr || gEtat->barreGroupes == nullptr) return;
  Rect r{};
  GetItemRect(d, kGroupes, &r);
  const int32_t n = NbUnites(gEtat->signature);
  // What does not fit, in pixels, becomes the maximum of the bar, so its value is directly the
  // drawing offset.
  const int32_t surplus = n * LargeurUnite(r, n) - (r.right - r.left);
  if (surplus <= 0) {
    gEtat->decalageGroupes = 0;
    HideControl(gEtat->barreGroupes);
    return;
  }
  SetControl32BitMaximum(gEtat->barreGroupes, surplus);
  // When the numerator has been lowered the old offset may exceed the new maximum, and is brought
  // back to it.
  gEtat->decalageGroupes = static_cast<int16_t>(std::min<int32_t>(gEtat->decalageGroupes, surplus));
  SetControlValue(gEtat->barreGroupes, gEtat->decalageGroupes);
  ShowControl(gEtat->barreGroupes);
}

// ---- Common items --------------------------------------------------------------------------

void DessineModeNotes(DialogPtr d, int16_t item) {
  if (gEtat != nullptr) Popup(d, item, kListeModeNotes, static_cast<int16_t>(gEtat->modeNotes + 1));
}
void DessinePortees(DialogPtr d, int16_t item) {
  if (gEtat != nullptr) Popup(d, item, kListePortees, static_cast<int16_t>((gEtat->portees & 0x7F) + 1));
}

void DessineCouleur(DialogPtr d, int16_t item) {
  if (gEtat != nullptr) DessineCadreItem(d, item, gEtat->couleur);
}

// Sets up the items shared by the tabs. Where the caller gave no pointer for a value, its item is
// hidden together with its label.
void PrepareCommuns(DialogPtr d, int16_t tab) {
  Etat& e = *gEtat;
  const ParamsReglageMesure& p = *e.p;
  if (p.title > 0) SetWTitleUTF8(&d->window, GetChaineMessage(p.title));
  DefAfficheItem(d, kApercu, DessineApercuItem);
  DefAfficheItem(d, kSeparateur, ProcItemLigne);
  if (p.noteMode != nullptr) DefAfficheItem(d, kModeNotes, DessineModeNotes);
  else MontreItems(d, false, kModeNotes, kLibelleModeNotes, -1);
  if (p.scope != nullptr) DefAfficheItem(d, kPortees, DessinePortees);
  else MontreItems(d, false, kPortees, kLibellePortees, -1);
  if (p.colour != nullptr) DefAfficheItem(d, kCouleur, DessineCouleur);
  else MontreItems(d, false, kCouleur, kLibelleCouleur, -1);
  // The same check box serves each tab with a bit of its own, so its state is read again whenever
  // a tab is shown.
  if (p.parameter != nullptr) SetValItem(d, kParametre, (e.parametre & BitOnglet(tab)) != 0);
  else MontreItem(d, kParametre, false);
  if (p.flags != nullptr) SetValItem(d, kAffiche, (e.flags & BitOnglet(tab)) != 0);
  else MontreItem(d, kAffiche, false);
  // The window ends 8 pixels below OK.
  Rect r1{};
  // The tabs differ in height; the width is kept, and empty rectangles leave the window as it is.
  GetItemRect(d, kOK, &r1);
  const Rect& fenetre = d->window.port.portRect;
  if (r1.bottom > r1.top && fenetre.right > fenetre.left)
    IxelSizeWindow(&d->window, static_cast<int16_t>(fenetre.right - fenetre.left), static_cast<int16_t>(r1.bottom + 8),
                   true);
}

// ---- Clef tab ------------------------------------------------------------------------------

void DessineClefType(DialogPtr d, int16_t item) {
  if (gEtat != nullptr) Popup(d, item, kListeTypes, static_cast<int16_t>(Borne(gEtat->clef.type, 1, 5)));
}
void DessineClefLigne(DialogPtr d, int16_t item) {
  if (gEtat != nullptr) Popup(d, item, kListeLignes, ItemLigne(gEtat->clef));
}
void DessineClefOctave(DialogPtr d, int16_t item) {
  if (gEtat != nullptr) Popup(d, item, kListeOctaves, ItemOctave(gEtat->clef));
}

void PrepareClef(DialogPtr d) {
  Etat& e = *gEtat;
  DefAfficheItem(d, kClefType, DessineClefType);
  DefAfficheItem(d, kClefLigne, DessineClefLigne);
  DefAfficheItem(d, kClefOctave, DessineClefOctave);
  // A stored scale of 0 means 100 per cent; ItemClef turns 100 back into 0.
  SetValTexteItem(d, kClefTaille, e.clef.scale == 0 ? 100 : e.clef.scale);
  SetValItem(d, kClefMasque, (e.clef.staffHidden & 0xFF) != 0);
}

void ItemClef(DialogPtr d, int16_t item) {
  Etat& e = *gEtat;
  ClefRecord& c = e.clef;
  FlushEvents(1u << mouseUp, 0);
  switch (item) {
    case kClefType: {
      const int16_t choix = PopupListeChaines(kListeTypes, static_cast<int16_t>(Borne(c.type, 1, 5)));
      if (choix > 0 && choix != c.type) {
        c.type = choix;
        // The offset was relative to the old clef's standard line, so a new type starts on its own
        // standard line.
        c.lineOffset = 0;
      }
      break;
    }
    case kClefLigne: {
      const int16_t choix = PopupListeChaines(kListeLignes, ItemLigne(c));
      if (choix > 0) c.lineOffset = static_cast<int8_t>(6 - choix - LigneStandard(c.type));
      break;
    }
    case kClefOctave: {
      const int16_t choix = PopupListeChaines(kListeOctaves, ItemOctave(c));
      if (choix > 0) c.octaveOffset = static_cast<int8_t>(3 - choix);
      break;
    }
    case kClefTaille: {
      const int16_t v = std::clamp<int16_t>(GetValTexteItem(d, kClefTaille), 0, 255);
      // Zero leaves the scale unchanged, and the limit of 255 is what the stored byte can hold.
      if (v > 0) c.scale = static_cast<uint8_t>(v == 100 ? 0 : v);
      break;
    }
    case kClefMasque:
      // The mask setting is the low byte; the high byte is kept as it was.
      c.staffHidden = static_cast<int16_t>((c.staffHidden & ~0xFF) | (InverseValItem(d, kClefMasque) ? 1 : 0));
      break;
    default: return;
  }
  // Each handled item arrives here, so baseNote agrees with the clef before the preview is drawn.
  Recalcule(&c);
  for (int16_t i : {int16_t{kClefType}, int16_t{kClefLigne}, int16_t{kClefOctave}, int16_t{kApercu}}) InvalItem(d, i);
}

// ---- Key tab -------------------------------------------------------------------------------

void NomTonique(const ArmureRecord& k, char* out, size_t size) {
  char nom[8];
  GetNomNoteDiatonique(nom, k.toniqueDegre);
  const char* signe = k.toniqueAlteration == DegreDiese ? "#" : k.toniqueAlteration == DegreBemol ? "b" : "";
  std::snprintf(out, size, "%s%s", nom, signe);
}

// The deviation in cents of a degree from its plain step.
int16_t CentsDegre(const ArmureRecord& k, int16_t deg) {
  switch (k.degres[deg]) {
    case DegreExplicite: return k.explicites[deg].cents;
    case DegreDiese: return 100;
    case DegreBemol: return -100;
    case DegreDoubleDiese: return 200;
    case DegreDoubleBemol: return -200;
    default: return 0;
  }
}

// The four radios of a degree and, when asked, its cents.
void MontreDegre(DialogPtr d, const ArmureRecord& k, int16_t deg, bool cents) {
  const int16_t base = static_cast<int16_t>(kPremierDegre + 5 * deg);
  const uint8_t a = k.degres[deg];
  SetValItem(d, static_cast<int16_t>(base + 1), a == DegreBemol);
  SetValItem(d, static_cast<int16_t>(base + 2), a != DegreBemol && a != DegreDiese && a != DegreExplicite);
  SetValItem(d, static_cast<int16_t>(base + 3), a == DegreDiese);
  SetValItem(d, static_cast<int16_t>(base + 4), a == DegreExplicite);
  if (cents) SetValTexteItem(d, static_cast<int16_t>(kPremierCents + deg), CentsDegre(k, deg));
}

// Fields and radios from the key.
void MontreCle(DialogPtr d) {
  Etat& e = *gEtat;
  const ArmureRecord& k = e.cle;
  char texte[32];
  NomTonique(k, texte, sizeof texte);
  SetTexteItem(d, kTonique, texte);
  SetValItem(d, kMajeur, k.mode == ModeMajeur);
  SetValItem(d, kMineur, k.mode == ModeMineur);
  SetValItem(d, kLibreEnfin, k.mode == ModeMicrotonal);
  for (int16_t deg = 0; deg < 7; ++deg) {
    const int16_t base = static_cast<int16_t>(kPremierDegre + 5 * deg);
    GetNomNoteDiatonique(texte, deg);
    SetTexteItem(d, base, texte);
    MontreDegre(d, k, deg, true);
  }
  SetValItem(d, kOptionMicrotonale, e.microtonale);
  const int16_t dieses = DiesesCle(k);
  // A key outside the fifteen leaves the scroll bar where it was.
  if (e.barreArmure != nullptr && dieses != 99) SetControlValue(e.barreArmure, PositionArmureDieses(dieses));
  InvalItem(d, kDessin);
  InvalItem(d, kApercu);
}

void DessineDessin(DialogPtr d, int16_t item) {
  if (gEtat != nullptr)
    Popup(d, item, kListeDessin, static_cast<int16_t>(Borne(gEtat->cle.relativeDisplay, 0, 2) + 1));
}

// The stored keys: the files of the installation's and the user's Modes folders.
void DessineModes(DialogPtr d, int16_t) {
  if (gEtat != nullptr && gEtat->modes.liste != nullptr) DessineListe(d, gEtat->modes.liste);
}

// Accepts a file that is known as a stored key and gives its entry the key's index as cle.
// ClicListeModes and SelectionneModeArmure both rely on that index. A given shownName must hold
// 256 bytes.
bool FiltreModes(const char* fileName, EntreeNavigateur* entry, char* shownName) {
  int32_t index = -1, ordre = 0;
  if (FiltreFichierMtd(fileName, true, &index, &ordre) == 0) return false;
  const ArmureStockee* a = ArmureStockeeNumero(index);
  if (a == nullptr) return false;
  if (entry != nullptr) {
    entry->cle = index;
    entry->ordre = static_cast<int16_t>(std::clamp<int32_t>(ordre, INT16_MIN, INT16_MAX));
  }
  if (shownName != nullptr) std::snprintf(shownName, 256, "%s", TraduitTexteDico(a->nom));
  return true;
}

// Reads the volume and folder by going there, between a path push and pop that bring back the
// current folder. When the folder cannot be reached both values stay 0.
void DossierModes(OSErr (*va)(), int16_t* volume, int32_t* dossier) {
  *volume = 0;
  *dossier = 0;
  PushPath("InitListeModes");
  if (va() == noErr) GetCurrentVolAndDir(volume, dossier);
  PopPath("InitListeModes");
}

// No row of the stored keys' list selected.
void DeselectionneModes() {
  // The row is recorded in the list and in the navigator, and both have to be cleared.
  if (gEtat == nullptr || gEtat->modes.liste == nullptr) return;
  SetListeSelection(gEtat->modes.liste, -1);
  gEtat->modes.selection = -1;
}

// The list row of the stored key matching the key is selected; none, the list deselected.
bool SelectionneModeArmure(const ArmureRecord* key) {
  Etat& e = *gEtat;
  if (!e.modesPrets || e.modes.liste == nullptr) return false;
  const int32_t n = TrouveArmureStockee(key);
  // The navigator finds the row by the stored key's index, the value that FiltreModes put into the
  // entry.
  if (n >= 0 && MontreEntreeParCleNavigateur(&e.modes, n)) return true;
  DeselectionneModes();
  return false;
}

// Builds the list from the two folders again, releasing the previous one first. It runs when the
// key tab opens and after a key has been saved, so that the new file appears.
void InitListeModes(DialogPtr d) {
  Etat& e = *gEtat;
  LibereModes(&e);
  SetCurseurNum(39);
  int16_t volume = 0, volumeUtilisateur = 0;
  int32_t dossier = 0, dossierUtilisateur = 0;
  DossierModes(VaDossierModes, &volume, &dossier);
  DossierModes(VaDossierModesUtilisateur, &volumeUtilisateur, &dossierUtilisateur);
  InitNavigateurFichiers(d, kModes, &e.modes, DessineModes, volume, dossier, volumeUtilisateur, dossierUtilisateur,
                         FiltreModes, TraduitTexteDico, nullptr, false, true, false, false);
  e.modesPrets = true;
  RemplitListeNavigateur(&e.modes, 0, false);
  // Plain major and minor keys select no row, even if a stored key has the same degrees.
  if (e.cle.mode == ModeMicrotonal) SelectionneModeArmure(&e.cle);
  else DeselectionneModes();
  SetCurseurNum(40);
}

// A click in the list: a stored key is put onto the key; a folder row opens or closes.
void ClicListeModes(DialogPtr d, Point where) {
  Etat& e = *gEtat;
  if (!e.modesPrets) return;
  bool double_ = false;
  const int16_t n = ClicNavigateur(&e.modes, kModes, where, &double_);
  EntreeNavigateur entree{};
  // Numbers from kIdLigneDossier up are folder rows, which stand for no key.
  if (n < 0 || n >= kIdLigneDossier || !GetEntreeNavigateur(&e.modes, n, &entree)) return;
  // Kept aside because the stored key is applied onto the same record; the way of showing the key
  // stays the user's choice.
  const int32_t relative = e.cle.relativeDisplay;
  if (!AppliqueArmureStockee(entree.cle, double_, false, &e.cle)) return;
  e.cle.mode = ModeMicrotonal;
  e.cle.relativeDisplay = relative;
  InvalItem(d, kModes);
}

void EnregistreMode(DialogPtr d) {
  Etat& e = *gEtat;
  // Evaluated in order: if the user turns down the question about the tonic, no file is written.
  if (!ConfirmeTonique(&e.cle) || !EcritFichierMtd(&e.cle)) return;
  InitListeModes(d);
  InvalItem(d, kModes);
}

void PrepareArmure(DialogPtr d) {
  Etat& e = *gEtat;
  const int16_t dieses = DiesesCle(e.cle);
  // Fifteen positions, 0 to 14. A key outside the fifteen starts the bar at 0, the position
  // without accidentals, and the key itself is not altered.
  e.barreArmure = CreateScrollBarInItem(d, kBarreArmure, dieses == 99 ? 0 : PositionArmureDieses(dieses), 0, 14);
  DefAfficheItem(d, kDessin, DessineDessin);
  if (e.p->scope != nullptr) SetValItem(d, kJusquAuBout, (e.portees & 0x80) != 0);
  else MontreItem(d, kJusquAuBout, false);
  InitListeModes(d);
  // Comes last because it sets the bar created above.
  MontreCle(d);
}

// The key becomes the standard one of n sharps in the mode; the display choice is kept.
void CleStandard(ArmureRecord* k, int16_t dieses, int32_t mode) {
  // InitArmure fills the record anew, so the display choice is carried across. The name is emptied
  // because the key is no longer a stored one.
  const int32_t dessin = k->relativeDisplay;
  InitArmure(NumeroArmureDeDieses(dieses), static_cast<int16_t>(mode), k);
  k->relativeDisplay = dessin;
  k->nom[0] = 0;
}

// After a degree changed by hand: a standard key of the mode takes its tonic.
void SuitCleStandard(ArmureRecord* k) {
  // Suppose a major key without accidentals has its F raised: it becomes the key of one sharp,
  // number 1, and its tonic moves to G. A key outside the table, or in the microtonal mode, keeps
  // the tonic it had.
  k->nom[0] = 0;
  const int16_t n = GetNumeroArmure(k);
  if (n < 0 || k->mode == ModeMicrotonal) return;
  ArmureRecord s{};
  InitArmure(n, static_cast<int16_t>(k->mode), &s);
  k->toniqueDegre = s.toniqueDegre;
  k->toniqueAlteration = s.toniqueAlteration;
}

// Branches that change the key as a whole fall through to MontreCle at the end. Those that react
// to typing, or leave the key alone, return early so that a field being edited is not rewritten
// under the user.
void ItemArmure(DialogPtr d, int16_t item, Point where) {
  Etat& e = *gEtat;
  ArmureRecord& k = e.cle;
  if (item == kBarreArmure && e.barreArmure != nullptr) {
    TraiteClicControle(d, 0, where);
    // The bar offers standard keys, so using it on a microtonal key turns that key into a major
    // one.
    const int32_t mode = k.mode == ModeMicrotonal ? ModeMajeur : k.mode;
    CleStandard(&k, DiesesPositionArmure(static_cast<int16_t>(GetControlValue(e.barreArmure))), mode);
  } else if (item == kApercu) {
    FlushEvents(1u << mouseUp, 0);
    // The fifteen keys in the scroll bar's order, each major then minor.
    MenuRef menu = NewPopupTempSouris();
    if (menu == nullptr) return;
    char nom[128];
    int16_t coche = 0;
    for (int16_t pos = 0; pos < 15; ++pos) {
      for (int32_t mode : {ModeMajeur, ModeMineur}) {
        ArmureRecord a{};
        InitArmure(NumeroArmureDeDieses(DiesesPositionArmure(pos)), static_cast<int16_t>(mode), &a);
        NomArmure(&a, nom, sizeof nom);
        // A major key and its relative minor have the same accidentals, so the mode must match too
        // for the check mark.
        const bool courante = EgaliteAlterationsArmures(&a, &k) && k.mode == mode;
        AjouteItemMenu(menu, nom, courante);
        // Menu rows count from 1, two per position.
        if (courante) coche = static_cast<int16_t>(pos * 2 + (mode == ModeMineur) + 1);
      }
    }
    const int16_t n = TrackPopupTemp(menu, coche);
    DisposePopupTemp(menu);
    // The reverse of the row number: row 4 gives position 1 and minor, thus one flat, D minor.
    if (n > 0) CleStandard(&k, DiesesPositionArmure(static_cast<int16_t>((n - 1) / 2)), (n - 1) % 2 ? ModeMineur : ModeMajeur);
  } else if (item == kTonique) {
    char texte[64] = "";
    GetTexteItem(d, kTonique, texte, sizeof texte);
    uint8_t degre = 0;
    int8_t alteration = 0;
    // A half-typed or unreadable tonic leaves the key as it is until the text makes sense.
    if (!LitTonique(texte, &degre, &alteration)) return;
    // LitTonique reports 0 when there is no accidental, so other stored values are brought to 0
    // before comparing.
    const int8_t courante = k.toniqueAlteration == DegreDiese || k.toniqueAlteration == DegreBemol ? k.toniqueAlteration : 0;
    if (degre == k.toniqueDegre && alteration == courante) return;
    bool trouvee = false;
    // For a standard key a typed tonic chooses the standard key of the same mode: D in major
    // brings two sharps.
    if (k.mode != ModeMicrotonal && GetNumeroArmure(&k) >= 0) {
      for (int16_t pos = 0; pos < 15 && !trouvee; ++pos) {
        ArmureRecord a{};
        InitArmure(NumeroArmureDeDieses(DiesesPositionArmure(pos)), static_cast<int16_t>(k.mode), &a);
        const int8_t alt = a.toniqueAlteration == DegreDiese || a.toniqueAlteration == DegreBemol ? a.toniqueAlteration : 0;
        if (a.toniqueDegre == degre && alt == alteration) {
          CleStandard(&k, DiesesPositionArmure(pos), k.mode);
          trouvee = true;
        }
      }
    }
    // Without a matching standard key, as for G sharp major, the tonic alone changes. Whether it
    // agrees with its degree is asked later by ConfirmeTonique.
    if (!trouvee) {
      k.toniqueDegre = degre;
      k.toniqueAlteration = alteration;
    }
    // The field keeps what is being typed; the rest follows.
    for (int16_t deg = 0; deg < 7; ++deg) MontreDegre(d, k, deg, true);
    const int16_t dieses = DiesesCle(k);
    if (e.barreArmure != nullptr && dieses != 99) SetControlValue(e.barreArmure, PositionArmureDieses(dieses));
    InvalItem(d, kApercu);
    return;
  } else if (item == kMajeur || item == kMineur) {
    const int32_t mode = item == kMajeur ? ModeMajeur : ModeMineur;
    if (mode == k.mode) return;
    const int16_t dieses = DiesesCle(k);
    // A standard key keeps its accidentals and changes tonic: C major becomes A minor.
    if (!e.microtonale && k.mode != ModeMicrotonal && dieses != 99) {
      CleStandard(&k, dieses, mode);
    } else {
      // The standard key of the new mode with the same tonic.
      for (int16_t pos = 0; pos < 15; ++pos) {
        ArmureRecord a{};
        InitArmure(NumeroArmureDeDieses(DiesesPositionArmure(pos)), static_cast<int16_t>(mode), &a);
        if (a.toniqueDegre == k.toniqueDegre && a.toniqueAlteration == k.toniqueAlteration) {
          CleStandard(&k, DiesesPositionArmure(pos), mode);
          break;
        }
      }
      // Set outside the loop, so that the mode changes even when none of the fifteen keys has this
      // tonic.
      k.mode = mode;
      std::memset(k.explicites, 0, sizeof k.explicites);
    }
  } else if (item == kModes) {
    ClicListeModes(d, where);
  } else if (item == kEnregistreMode) {
    EnregistreMode(d);
    return;
  } else if (item == kLibreEnfin) {
    // The degrees keep their present accidentals; the mode is what changes.
    k.mode = ModeMicrotonal;
  } else if (item == kDessin) {
    FlushEvents(1u << mouseUp, 0);
    const int16_t choix = PopupListeChaines(kListeDessin, static_cast<int16_t>(Borne(k.relativeDisplay, 0, 2) + 1));
    if (choix > 0) k.relativeDisplay = choix - 1;
  } else if (item == kJusquAuBout) {
    e.portees = static_cast<int16_t>((e.portees & 0x7F) | (InverseValItem(d, kJusquAuBout) ? 0x80 : 0));
    return;
  } else if (item == kOptionMicrotonale) {
    e.microtonale = InverseValItem(d, item);
    return;
  } else if (item >= kPremierCents && item < kPremierCents + 7) {
    // An accepted value makes the degree microtonal; the field keeps what is being typed.
    const int16_t deg = static_cast<int16_t>(item - kPremierCents);
    char texte[32] = "";
    GetTexteItem(d, item, texte, sizeof texte);
    int32_t cents = 0;
    // A value equal to the present one is ignored: typing 100 on a sharpened degree leaves it an
    // ordinary sharp rather than an explicit degree.
    if (!LitCents(texte, &cents) || cents == CentsDegre(k, deg)) return;
    k.degres[deg] = DegreExplicite;
    k.explicites[deg] = PaireExplicite{0, static_cast<int16_t>(cents)};
    k.nom[0] = 0;
    MontreDegre(d, k, deg, false);
    InvalItem(d, kApercu);
    return;
  } else if (item > kPremierDegre && item < kPremierDegre + 35 && (item - kPremierDegre) % 5 >= 1) {
    const int16_t deg = static_cast<int16_t>((item - kPremierDegre) / 5);
    const int16_t quel = static_cast<int16_t>((item - kPremierDegre) % 5);
    if (quel == 4) {
      // Microtonal at the degree's present pitch, until its cents are typed; with the
      // microtonal option on, its accidental and deviation are chosen in dialog 1193.
      PaireExplicite paire{0, CentsDegre(k, deg)};
      if (e.microtonale) {
        ChoixAlteration c{k.degres[deg] == DegreExplicite ? k.explicites[deg].symbole : 0, paire.cents};
        if (!ChoisitAlterationMicrotonale(&c)) {
          // The choice was cancelled: the radios are set again from the unchanged key.
          MontreDegre(d, k, deg, false);
          return;
        }
        paire = PaireExplicite{c.kind, c.cents};
      }
      k.degres[deg] = DegreExplicite;
      k.explicites[deg] = paire;
      k.nom[0] = 0;
    } else {
      k.degres[deg] = quel == 1 ? DegreBemol : quel == 3 ? DegreDiese : DegreSansSigne;
      // The explicit pair is cleared so that no old deviation stays behind a plain accidental.
      k.explicites[deg] = PaireExplicite{};
      // With the option on, the key stays as edited and the tonic does not follow the accidentals.
      if (e.microtonale) k.nom[0] = 0;
      else SuitCleStandard(&k);
    }
  } else {
    return;
  }
  MontreCle(d);
}

// ---- Time tab ------------------------------------------------------------------------------

// The eighths-by-four option exists for a plain 4/4 only (the beaming and the files keep it
// for no other signature).
bool PermetParQuatre(const SignatureMesure& s) { return EstMesure44(&s); }

void PrepareSignature(DialogPtr d) {
  Etat& e = *gEtat;
  const SignatureMesure& s = e.signature;
  SetValTexteItem(d, kNumerateur, s.ActualTimeSignatureNumerator);
  SetValTexteItem(d, kDenominateur, s.ActualTimeSignatureDenominator);
  SetValTexteItem(d, kHaut, s.DisplayedTimeSignatureNumerator);
  // A second numerator of 0 means there is none, and is shown as an empty field.
  if (s.DisplayedTimeSignatureNumerator2 != 0) SetValTexteItem(d, kSecond, s.DisplayedTimeSignatureNumerator2);
  else SetTexteItem(d, kSecond, "");
  SetValTexteItem(d, kBas, s.DisplayedTimeSignatureDenominator);
  SetValItem(d, kAbrege, s.IsAbbreviatedTimeSignature != 0);
  SetValItem(d, kNolets, s.IsBeamedTuplets != 0);
  DefAfficheItem(d, kGroupes, DessineGroupementsMesure);
  e.barreGroupes = CreateScrollBarInItem(d, kBarreGroupes, 0, 0, 1);
  // The bar is created with a provisional range; this call gives it the real one or hides it.
  MontreBarreGroupes(d);
  if (e.p->allStaves != nullptr) SetValItem(d, kToutes, e.toutes != 0);
  else MontreItem(d, kToutes, false);
  if (PermetParQuatre(s)) SetValItem(d, kParQuatre, s.IsBeamEighthsByFour != 0);
  else MontreItem(d, kParQuatre, false);
  SelectTexteItem(d, kNumerateur);
}

// The fields read back after any hit of the tab.
void LitSignature(DialogPtr d) {
  Etat& e = *gEtat;
  SignatureMesure& s = e.signature;
  // Read before the signature changes, to compare with the state afterwards.
  const bool permettait = PermetParQuatre(s);
  const int16_t n = std::clamp<int16_t>(GetValTexteItem(d, kNumerateur), 1, 128);
  // Groups are worked out again just when the numerator changes; otherwise those the user set by
  // clicking would be lost at the next hit.
  if (n != s.ActualTimeSignatureNumerator) {
    s.ActualTimeSignatureNumerator = n;
    s.DisplayedTimeSignatureNumerator = n;
    s.DisplayedTimeSignatureNumerator2 = 0;
    // The displayed field must be rewritten too, because it is read back further down and its old
    // text would undo the assignment.
    SetValTexteItem(d, kHaut, n);
    SetTexteItem(d, kSecond, "");
    // The mask passes through a local array of eight 16-bit words, its 128 bits, because the
    // record is packed and its field may not be aligned.
    uint16_t groupes[8];
    std::memcpy(groupes, s.BeamMask, sizeof groupes);
    CalculeMasqueGroupement(n, groupes);
    std::memcpy(s.BeamMask, groupes, sizeof groupes);
    MontreBarreGroupes(d);
    InvalItem(d, kGroupes);
  }
  int16_t q = std::clamp<int16_t>(GetValTexteItem(d, kDenominateur), 1, 64);
  if (q != s.ActualTimeSignatureDenominator) {
    // An unusual denominator such as 5 needs the user's agreement; refused, it becomes 4 in the
    // field as well.
    if (!DenominateurUsuel(q) && !ConfirmeMessage(kMessageDenominateur)) {
      q = 4;
      SetValTexteItem(d, kDenominateur, q);
    }
    s.ActualTimeSignatureDenominator = q;
    s.DisplayedTimeSignatureDenominator = q;
    SetValTexteItem(d, kBas, q);
    InvalItem(d, kGroupes);
  }
  s.DisplayedTimeSignatureNumerator = std::clamp<int16_t>(GetValTexteItem(d, kHaut), 0, 255);
  s.DisplayedTimeSignatureNumerator2 = std::clamp<int16_t>(GetValTexteItem(d, kSecond), 0, 255);
  s.DisplayedTimeSignatureDenominator = GetValTexteItem(d, kBas);
  const bool permet = PermetParQuatre(s);
  // When the signature becomes a plain 4/4 the option appears switched on. If it was already one,
  // the user's setting is left alone.
  if (permet && !permettait) {
    MontreItem(d, kParQuatre, true);
    SetValItem(d, kParQuatre, 1);
    s.IsBeamEighthsByFour = 1;
  } else if (!permet && permettait) {
    MontreItem(d, kParQuatre, false);
    SetValItem(d, kParQuatre, 0);
    s.IsBeamEighthsByFour = 0;
  }
  InvalItem(d, kApercu);
}

void ItemSignature(DialogPtr d, int16_t item, Point where) {
  Etat& e = *gEtat;
  SignatureMesure& s = e.signature;
  switch (item) {
    case kAbrege: s.IsAbbreviatedTimeSignature = InverseValItem(d, item) ? 1 : 0; break;
    case kNolets: s.IsBeamedTuplets = InverseValItem(d, item) ? 1 : 0; break;
    case kParQuatre: s.IsBeamEighthsByFour = InverseValItem(d, item) ? 1 : 0; break;
    case kToutes: e.toutes = InverseValItem(d, item) ? 1 : 0; break;
    case kGroupes: {
      Rect r{};
      GetItemRect(d, kGroupes, &r);
      const int32_t n = NbUnites(s);
      // With the frame at 10, units 50 wide and no scrolling, a click at 130 gives 120 / 50 = unit
      // 2, the third one. BasculeFinGroupe refuses units outside its range.
      const int32_t unite = (where.h - r.left + e.decalageGroupes) / LargeurUnite(r, n);
      if (BasculeFinGroupe(&s, unite)) InvalItem(d, kGroupes);
      break;
    }
    case kBarreGroupes:
      if (e.barreGroupes != nullptr) {
        TraiteClicControle(d, 0, where);
        e.decalageGroupes = static_cast<int16_t>(GetControlValue(e.barreGroupes));
        InvalItem(d, kGroupes);
      }
      break;
    default: break;
  }
  // Reached for each item, the text fields included, which need no case of their own.
  LitSignature(d);
}

// ---- The tabbed dialog's callbacks ---------------------------------------------------------

bool FiltreOnglet(ContexteOnglets*, int16_t position) {
  const ParamsReglageMesure& p = *gEtat->p;
  if (position == kOngletClef) return p.clef != nullptr && (p.staff == nullptr || PorteeAvecClef(p.staff));
  if (position == kOngletArmure) return p.key != nullptr && (p.staff == nullptr || PorteeAvecArmure(p.staff));
  return position == kOngletSignature && p.signature != nullptr;
}

void AfficheOngletArmure(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  DialogPtr d = ctx->dialog;
  // Cleared before the new tab is prepared, because the previous tab's controls must not be used
  // by functions such as MontreCle.
  gEtat->barreArmure = nullptr;
  gEtat->barreGroupes = nullptr;
  gEtat->onglet = tab;
  PrepareCommuns(d, tab);
  if (tab == kOngletClef) PrepareClef(d);
  if (tab == kOngletArmure) PrepareArmure(d);
  if (tab == kOngletSignature) PrepareSignature(d);
}

// Returning false refuses to leave the tab. Without acceptance nothing is read and no question is
// asked.
bool QuitteOnglet(ContexteOnglets* ctx, int16_t tab, bool accept) {
  if (accept && tab == kOngletSignature) LitSignature(ctx->dialog);
  // Passes through the size item's own handling, so a size just typed is limited and stored in the
  // same way as during editing.
  if (accept && tab == kOngletClef) ItemClef(ctx->dialog, kClefTaille);
  // Returns before the list is released, since the tab stays open when the user declines.
  if (accept && tab == kOngletArmure && !ConfirmeTonique(&gEtat->cle)) return false;
  // The list goes with the tab's items, while its window is still there.
  LibereModes(gEtat);
  return true;
}

void FermeOnglets(ContexteOnglets*) { LibereModes(gEtat); }

// The shared items are dealt with first and return, so the tab's own handler sees just the items
// that belong to it.
void ItemOnglet(ContexteOnglets* ctx, int16_t tab, int16_t item, Point where) {
  DialogPtr d = ctx->dialog;
  Etat& e = *gEtat;
  if (item == kModeNotes && e.p->noteMode != nullptr) {
    FlushEvents(1u << mouseUp, 0);
    const int16_t choix = PopupListeChaines(kListeModeNotes, static_cast<int16_t>(e.modeNotes + 1));
    if (choix > 0) e.modeNotes = static_cast<int16_t>(choix - 1);
    InvalItem(d, item);
    return;
  }
  if (item == kPortees && e.p->scope != nullptr) {
    FlushEvents(1u << mouseUp, 0);
    const int16_t choix = PopupListeChaines(kListePortees, static_cast<int16_t>((e.portees & 0x7F) + 1));
    // The check box bit of the key tab shares this word and is preserved.
    if (choix > 0) e.portees = static_cast<int16_t>((e.portees & 0x80) | (choix - 1));
    InvalItem(d, item);
    return;
  }
  if (item == kCouleur && e.p->colour != nullptr) {
    int16_t v = e.couleur;
    if (PopupGrilleChoix(kGrillePalette, &v) && v >= 0 && v < 256) e.couleur = v;
    InvalItem(d, item);
    return;
  }
  if (item == kParametre) {
    e.parametre = InverseValItem(d, item) ? (e.parametre | BitOnglet(tab)) : (e.parametre & ~BitOnglet(tab));
    return;
  }
  if (item == kAffiche) {
    e.flags = InverseValItem(d, item) ? (e.flags | BitOnglet(tab)) : (e.flags & ~BitOnglet(tab));
    return;
  }
  if (tab == kOngletClef) ItemClef(d, item);
  if (tab == kOngletArmure) ItemArmure(d, item, where);
  if (tab == kOngletSignature) ItemSignature(d, item, where);
}

}  // namespace

// Table numbers run 0 to 7 for that many sharps, then 8 to 14 for one to seven flats: -3 gives 10.
// Counts beyond seven are limited.
int16_t NumeroArmureDeDieses(int16_t dieses) {
  dieses = std::clamp<int16_t>(dieses, -7, 7);
  return static_cast<int16_t>(dieses >= 0 ? dieses : 7 - dieses);
}

// The reverse: 10 gives -3. A number outside the table gives 0, the same answer as the key without
// accidentals, so callers that must tell them apart test the number first, as DiesesCle does.
int16_t DiesesDuNumeroArmure(int16_t numero) {
  if (numero < 0 || numero >= NbArmures) return 0;
  return static_cast<int16_t>(numero <= 7 ? numero : 7 - numero);
}

// Scroll bar order: 0 is no accidental, 1 to 7 are the flats, 8 to 14 the sharps, so position 9
// means two sharps.
int16_t DiesesPositionArmure(int16_t position) {
  position = std::clamp<int16_t>(position, 0, 14);
  return static_cast<int16_t>(position <= 7 ? -position : position - 7);
}

// The reverse of DiesesPositionArmure: two sharps give 9, three flats give 3.
int16_t PositionArmureDieses(int16_t dieses) {
  dieses = std::clamp<int16_t>(dieses, -7, 7);
  return static_cast<int16_t>(dieses <= 0 ? -dieses : dieses + 7);
}

void NomArmure(const ArmureRecord* key, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // Emptied first, so a null key leaves an empty string rather than old text.
  out[0] = 0;
  if (key == nullptr) return;
  char nom[8];
  GetNomNoteDiatonique(nom, key->toniqueDegre);
  const char* signe = key->toniqueAlteration == DegreDiese ? " #" : key->toniqueAlteration == DegreBemol ? " b" : "";
  std::snprintf(out, size, "%s%s %s", nom, signe, GetChaineListe(kListeModes, key->mode == ModeMineur ? 2 : 1));
}

// Compares the tonic's accidental with that of its own degree in the key. G natural as tonic does
// not agree with a key whose G is sharp. A null key or a degree above 6 has nothing to compare and
// passes.
bool ToniqueAccordee(const ArmureRecord* key) {
  if (key == nullptr || key->toniqueDegre > 6) return true;
  const uint8_t degre = key->degres[key->toniqueDegre];
  const int8_t tonique = key->toniqueAlteration == DegreDiese || key->toniqueAlteration == DegreBemol
                             ? key->toniqueAlteration
                             : int8_t{DegreBecarre};
  // For a degree that is neither sharp nor flat, explicit ones included, a natural tonic is
  // expected.
  if (degre == DegreDiese || degre == DegreBemol) return tonique == degre;
  return tonique == DegreBecarre;
}

// The question is put just when the two disagree; a yes accepts the key as it is.
bool ConfirmeTonique(const ArmureRecord* key) { return ToniqueAccordee(key) || ConfirmeMessage(kMessageTonique); }

// Reads a note name in any case, then at most one accidental, with spaces allowed around them. The
// flat sign must be a small b. Other trailing text makes it fail, and the outputs are written on
// success alone.
bool LitTonique(const char* text, uint8_t* degree, int8_t* accidental) {
  if (text == nullptr || degree == nullptr || accidental == nullptr) return false;
  while (*text == ' ') ++text;
  // The longest note name the text starts with, in any case.
  int16_t trouve = -1;
  size_t longueur = 0;
  for (int16_t deg = 0; deg < 7; ++deg) {
    char nom[8];
    GetNomNoteDiatonique(nom, deg);
    const size_t l = std::strlen(nom);
    // The longest match wins, so a name that begins with another one is not cut short.
    if (l == 0 || l <= longueur) continue;
    bool egal = true;
    for (size_t i = 0; i < l && egal; ++i)
      egal = text[i] != 0 && std::tolower(static_cast<unsigned char>(text[i])) == std::tolower(static_cast<unsigned char>(nom[i]));
    if (egal) {
      trouve = deg;
      longueur = l;
    }
  }
  if (trouve < 0) return false;
  const char* reste = text + longueur;
  while (*reste == ' ') ++reste;
  int8_t alteration = 0;
  if (*reste == '#') alteration = DegreDiese;
  else if (*reste == 'b') alteration = DegreBemol;
  else if (*reste != 0) return false;
  if (alteration != 0) {
    ++reste;
    while (*reste == ' ') ++reste;
    if (*reste != 0) return false;
  }
  *degree = static_cast<uint8_t>(trouve);
  *accidental = alteration;
  return true;
}

// Accepts a whole number from -200 to 200 with an optional sign, so "+50" gives 50. Empty text, a
// lone sign or trailing characters fail and leave cents unwritten.
bool LitCents(const char* text, int32_t* cents) {
  if (text == nullptr || cents == nullptr) return false;
  while (*text == ' ') ++text;
  const bool negatif = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int32_t v = 0;
  int chiffres = 0;
  for (; *text >= '0' && *text <= '9'; ++text, ++chiffres) {
    v = v * 10 + (*text - '0');
    // Tested at each digit, which also keeps a long row of digits from overflowing.
    if (v > 200) return false;
  }
  while (*text == ' ') ++text;
  if (chiffres == 0 || *text != 0) return false;
  *cents = negatif ? -v : v;
  return true;
}

bool DenominateurUsuel(int32_t denominator) {
  for (int32_t q : {1, 2, 3, 4, 6, 8, 12, 16, 32, 64})
    if (q == denominator) return true;
  return false;
}

bool BasculeFinGroupe(SignatureMesure* signature, int32_t unit) {
  if (signature == nullptr) return false;
  const int32_t n = NbUnites(*signature);
  // The last unit is refused, because the end of the measure closes its group anyway: in 4/4 units
  // 0 to 2 can be toggled.
  if (unit < 0 || unit >= n - 1) return false;
  uint16_t groupes[8];
  std::memcpy(groupes, signature->BeamMask, sizeof groupes);
  // Works on a local copy for the same alignment reason as in LitSignature.
  SetBit128(unit, TestBit128(unit, groupes) ? 0 : 1, groupes);
  std::memcpy(signature->BeamMask, groupes, sizeof groupes);
  return true;
}

// Builds a hidden document from the score's own one and sets up two measures in it. Measure 0 has
// the previous key and measure 1 the edited one, and drawing starts at 1, so that the change of
// key is seen as it will stand in the score.
void DessineApercuMesure(const ApercuMesure& a, const Rect* rect) {
  if (rect == nullptr) return;
  const Rect r = *rect;
  PartitionHandle score = a.score;
  DocumentPartition* source = score != nullptr ? (*score)->document : nullptr;
  DocumentPartition* apercu = source != nullptr ? CreeDocumentApercu(SourceApercus{source}) : nullptr;
  PartitionHandle ps = apercu != nullptr ? apercu->currentScore : nullptr;
  PorteeHandle staff = ps != nullptr && (*ps)->staffCount > 0 ? (*ps)->staves[0] : nullptr;
  // Without a staff to draw, or with one of the three settings missing, an empty frame is shown.
  if (staff == nullptr || a.clef == nullptr || a.key == nullptr || a.signature == nullptr) {
    if (apercu != nullptr) FermeDocumentCache(apercu);
    DessineCadreCreux(&r);
    return;
  }
  // Calculations are held until ReprendCalculs, so that they run on the finished settings rather
  // than after each one.
  SuspendCalculs(ps);
  ArmureRecord avant{};
  if (a.previousKey != nullptr) avant = *a.previousKey;
  else InitArmureDefaut(&avant);
  SetReglagePorteeMesure(staff, 0, &avant, a.clef, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
  SetReglagePorteeMesure(staff, 1, a.key, a.clef, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
  SignatureMesure s = *a.signature;
  // A signature with a zero or negative part is not applied, and the preview keeps the one it was
  // created with.
  if (s.ActualTimeSignatureNumerator > 0 && s.ActualTimeSignatureDenominator > 0) {
    ChangeSignatureMesure(ps, 0, &s, 1, false);
    ChangeSignatureMesure(ps, 1, &s, 1, false);
  }
  // The edited measure shows the number of the bar it was opened on.
  const int16_t numero = a.measure >= 0 && a.measure < (*score)->measureCount ? GetNumeroAfficheMesure(score, a.measure) : 0;
  // The second measure must exist before its record is touched. The number is forced when it
  // differs from what the preview would show by itself.
  if (numero > 0 && (*ps)->measureCount > 1 && (*ps)->measureTables[0] != nullptr && numero != GetNumeroAfficheMesure(ps, 1)) {
    reinterpret_cast<MesureRecord*>(*(*ps)->measureTables[0])[1].ForcedNumbering = numero;
    RenumeroteMesures(ps);
  }
  ReprendCalculs(ps);
  ReglageApercu reglage{};
  reglage.premiereMesure = 1;
  DessineApercu(&r, apercu, reglage, 0);
  if (!a.nameKey) return;
  // The key's name in a box along the bottom of the preview.
  char nom[128];
  if (a.key->mode == ModeMicrotonal || GetNumeroArmure(a.key) < 0)
    std::snprintf(nom, sizeof nom, "%s", GetChaineMessage(kMessageArmureLibre));
  else
    NomArmure(a.key, nom, sizeof nom);
  TextFont(0);
  TextSize(10);
  TextFace(0);
  // Six pixels of margin on each side of the text; the box is centred on the preview.
  const int16_t l = static_cast<int16_t>(CStringWidth(nom) + 12);
  Rect boite{static_cast<int16_t>(r.bottom - 18), static_cast<int16_t>((r.left + r.right - l) / 2),
             static_cast<int16_t>(r.bottom - 3), static_cast<int16_t>((r.left + r.right + l) / 2)};
  EraseRect(&boite);
  FrameRect(&boite);
  MoveToDrawCString(static_cast<int16_t>(boite.left + 6), static_cast<int16_t>(boite.bottom - 4), nom);
}

// Returns true on OK with the caller's values replaced, and false when cancelled or when there is
// nothing to edit, in which case they are untouched.
bool DialogueClefArmureMesure(ParamsReglageMesure* p) {
  if (p == nullptr || (p->key == nullptr && p->signature == nullptr && p->clef == nullptr)) return false;
  Etat etat;
  etat.p = p;
  // Each setting comes from the caller, else from the score at this measure, else from a default.
  // All three are filled even if one is edited, because the preview needs them together.
  if (p->clef != nullptr) etat.clef = *p->clef;
  else if (p->staff != nullptr) GetClefPortee(p->staff, p->measure, &etat.clef);
  else InitClefDefaut(&etat.clef);
  // The type popup has five rows, so a type outside 1 to 5 is replaced by a treble clef.
  if (etat.clef.type < 1 || etat.clef.type > 5) CalcPositionClef(ClefSol, &etat.clef);
  if (p->key != nullptr) etat.cle = *p->key;
  else if (p->staff != nullptr) GetArmurePortee(p->staff, p->measure, &etat.cle);
  else InitArmureDefaut(&etat.cle);
  if (p->previousKey != nullptr) {
    etat.precedente = *p->previousKey;
    etat.avecPrecedente = true;
  }
  if (p->signature != nullptr) etat.signature = *p->signature;
  else if (p->score != nullptr) GetSignatureMesure(p->score, p->measure, &etat.signature);
  else ConstruitSignature(4, 4, &etat.signature);
  if (p->noteMode != nullptr) etat.modeNotes = std::clamp<int16_t>(*p->noteMode, 0, 3);
  if (p->scope != nullptr) etat.portees = *p->scope;
  if (p->flags != nullptr) etat.flags = *p->flags;
  if (p->parameter != nullptr) etat.parametre = *p->parameter;
  if (p->colour != nullptr) etat.couleur = std::clamp<int16_t>(*p->colour, 0, 255);
  etat.microtonale = ThemeSetup().micr != 0;
  // Starts switched on whatever value the caller's variable holds; that variable is written on OK.
  etat.toutes = 1;
  // The earlier state is remembered, so a dialog opened from within another gives it back on
  // closing.
  Etat* avant = gEtat;
  gEtat = &etat;

  // It opens on the clef tab when it is offered, else on the key tab, else on the time tab.
  int16_t courant = 0;
  RappelsOnglets rappels{};
  rappels.affiche = AfficheOngletArmure;
  rappels.quitte = QuitteOnglet;
  rappels.item = ItemOnglet;
  rappels.filtre = FiltreOnglet;
  rappels.ferme = FermeOnglets;
  const bool ok = DialogueOngletsFront(kDialogue, kOnglets, 0, &courant, rappels, false, nullptr);
  // Done before the result is looked at, because etat ceases to exist on either return.
  gEtat = avant;
  if (!ok) return false;
  // The option is kept with the theme's settings, saved only when it changed.
  if (etat.microtonale != (ThemeSetup().micr != 0)) {
    ThemeSetup().micr = etat.microtonale ? 1 : 0;
    WriteSetupTheme();
  }
  if (p->clef != nullptr) *p->clef = etat.clef;
  if (p->key != nullptr) *p->key = etat.cle;
  if (p->signature != nullptr) *p->signature = etat.signature;
  if (p->noteMode != nullptr) *p->noteMode = etat.modeNotes;
  if (p->scope != nullptr) *p->scope = etat.portees;
  if (p->flags != nullptr) *p->flags = etat.flags;
  if (p->parameter != nullptr) *p->parameter = etat.parametre;
  if (p->allStaves != nullptr) *p->allStaves = etat.toutes;
  if (p->colour != nullptr) *p->colour = etat.couleur;
  return true;
}

void InstalleDialogueArmureSignature() {
  // The present table is read, one entry changed and the table installed again, so the hooks set
  // by others remain.
  DialogHooks h = GetDialogHooks();
  h.reglageMesure = DialogueClefArmureMesure;
  InstallDialogHooks(h);
}
