/*
 * Runs three tabs of the symbol dialog: grace notes, the first link set and the second link set.
 * Each has a Remplit function that loads the items from the edited object, an Item function for
 * clicks and a Lit function that stores the items back. The Lit functions return 0, or for the
 * link tabs the number of the first item whose value is refused. The grace-note tab also has a
 * list whose selected row, gSelection, is shared by drawing, editing and reading. The link tabs
 * work only when the edited symbol starts a link of their set.
 */
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/dialogs/symbol/OngletsSymbole.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/language/Messages.h"
#include "engine/links/OstLiaison.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Tab 4 items.
enum : int16_t {
  kDureeJeu = 9, kValeur = 10, kDecalage = 11, kLigature = 12, kLiaison = 13, kBarree = 14, kHampesBas = 15,
  // Items 21 to 25 form one radio group, and their order must match kCodeRadio, which is indexed
  // by the distance from kNaturel.
  kCachees = 16, kListe = 17, kSupprime = 18, kApplique = 19, kAjoute = 20, kNaturel = 21, kDiese = 22,
  kBemol = 23, kDoubleDiese = 24, kDoubleBemol = 25, kNom = 26, kPremier = 27, kSecond = 28, kCote = 29,
  kDansAccord = 30, kParentheses = 31, kBit3 = 32,
};
// Tab 5 items.
enum : int16_t {
  // Items 9 to 15 are filled and read in a loop from kDebutDx, so their order is also the order of
  // the value and bounds arrays.
  kDebutDx = 9, kDebutDy = 10, kFinDx = 11, kFinDy = 12, kControle = 13, kHauteur = 14, kEpaisseur = 15,
  kCouleur = 16, kType0 = 17, kType3 = 20, kPotardLien = 21, kStyle = 22, kPotardCourbe = 23,
};
// Tab 6 items.
enum : int16_t {
  kCoupure = 9, kExtremite1 = 10, kExtremite2 = 11, kEpaisseurLigature = 12, kEcart = 13, kRetrait = 14,
  // The two check boxes after this one are addressed as kDecale + 1 and kDecale + 2.
  kDecale = 15,
};

constexpr int16_t kNbAppogiatures = 16;
constexpr int16_t kHauteurLigne = 16;
constexpr int16_t kListeValeurs = 1049, kListeStyles = 1088, kListeExtremites = 1090;
// Marks a grace note without a velocity of its own. The field is a signed byte where 255 is held
// as -1, so it has to be read through uint8_t before comparing.
constexpr uint8_t kSansNombre = 255;
// Accidental codes by radio 21 to 25.
constexpr uint8_t kCodeRadio[5] = {2, 1, 3, 4, 5};

// Row shown in the detail items. It may briefly be out of range after a deletion; ListeNotesAccord
// brings it back.
int16_t gSelection = 0;
void ResetSelection() { gSelection = 0; }
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kEngine, ResetSelection);

EtatReglagesSymbole& E() { return *GetEtatReglagesSymbole(); }
// Uses the object's own table, or the spare one in the dialog state when the object has none, so
// callers need no null test.
Appogiature* Notes() {
  Appogiature* a = AppogiaturesEcrites(&E().objet);
  return a ? a : E().graceSecours;
}

// Used rows must be contiguous from 0: counting stops at the first unused one, and rows beyond a
// gap would not be seen. The bound is tested before the row is read.
int16_t NbLignes() {
  int16_t n = 0;
  while (n < kNbAppogiatures && Notes()[n].used) ++n;
  return n;
}

void Bascule(DialogPtr d, int16_t item) { InverseValItem(d, item); }

// Rounds down: 8 gives 3, 9 also gives 3, and values of 1 or less give 0.
int16_t Log2(int32_t v) {
  int16_t n = 0;
  while (v > 1) {
    v >>= 1;
    ++n;
  }
  return n;
}

void DessineTexteItem(DialogPtr d, int16_t item, const char* texte) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  MoveToDrawCString(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 4), texte);
  FrameRect(&r);
}

void DessineValeurNotesAccord(DialogPtr d, int16_t item) {
  // List entries follow the powers of two starting at 4: a duration of 4 is entry 1 and 8 is entry
  // 2.
  const int16_t entree = static_cast<int16_t>(Log2(E().objet.GraceNoteStdDisplayDuration) - 1);
  DessineTexteItem(d, item, GetChaineListe(kListeValeurs, entree));
}

void DessineListeNotesAccord(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  const int16_t n = NbLignes();
  for (int16_t i = 0; i < n; ++i) {
    Rect ligne{static_cast<int16_t>(r.top + i * kHauteurLigne), r.left,
               static_cast<int16_t>(r.top + (i + 1) * kHauteurLigne), r.right};
    // A row that would cross the bottom of the item is not drawn at all.
    if (ligne.bottom > r.bottom) break;
    if (i == gSelection) {
      RGBColor fond{0xB200, 0xE100, 0xF900};
      RGBForeColor(&fond);
      PaintRect(&ligne);
      ForeColor(kBlackColor);
    }
    char texte[128];
    TexteNoteAccord(i, texte, sizeof texte);
    MoveToDrawCString(static_cast<int16_t>(ligne.left + 4), static_cast<int16_t>(ligne.bottom - 4), texte);
  }
  FrameRect(&r);
}

void DessineCouleurLiaison(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  // An index of 0 or less is shown as white instead of a palette colour.
  const int16_t c = E().objet.liaison.couleur;
  if (c > 0) PaletteForeColor(c);
  else ForeColor(kWhiteColor);
  PaintRect(&r);
  ForeColor(kBlackColor);
  FrameRect(&r);
}

void DessineStyleLiaison(DialogPtr d, int16_t item) {
  // Style values start at 0 and list entries at 1, hence the added one here and the subtracted one
  // after the popup.
  DessineTexteItem(d, item, GetChaineListe(kListeStyles, static_cast<int16_t>(E().objet.liaison.style + 1)));
}

void DessineExtremiteLiaison1(DialogPtr d, int16_t item) {
  // End values start at -1, so -1 is entry 1 and 0 is entry 2; ItemOngletLigature subtracts the
  // same 2.
  DessineTexteItem(d, item, GetChaineListe(kListeExtremites, static_cast<int16_t>(E().objet.ligature.ligaturesDebut + 2)));
}

void DessineExtremiteLiaison2(DialogPtr d, int16_t item) {
  DessineTexteItem(d, item, GetChaineListe(kListeExtremites, static_cast<int16_t>(E().objet.ligature.ligaturesFin + 2)));
}

// Takes one row out and puts it back at another place, keeping the order of the others; the
// selection follows it. A target past the end means the last row, a negative one is refused.
void Deplace(int16_t de, int16_t vers) {
  const int16_t n = NbLignes();
  if (de < 0 || de >= n || vers < 0) return;
  if (vers >= n) vers = static_cast<int16_t>(n - 1);
  Appogiature* a = Notes();
  // A copy is needed because the shift below overwrites this row. Moving row 1 to row 3 slides
  // rows 2 and 3 up by one, then writes the copy at 3.
  const Appogiature prise = a[de];
  if (de < vers) std::memmove(&a[de], &a[de + 1], sizeof(Appogiature) * static_cast<size_t>(vers - de));
  else std::memmove(&a[vers + 1], &a[vers], sizeof(Appogiature) * static_cast<size_t>(de - vers));
  a[vers] = prise;
  gSelection = vers;
}

// A point 35 pixels below the top gives row 2. The result is not limited to existing rows, so
// callers compare it with NbLignes.
int16_t LigneAuPoint(DialogPtr d, Point p) {
  Rect r{};
  GetItemRect(d, kListe, &r);
  return static_cast<int16_t>((p.v - r.top) / kHauteurLigne);
}

void LitLiaisonCouleurs(DialogPtr d) {
  DefAfficheItem(d, kCouleur, DessineCouleurLiaison);
  RedessineItem(d, kCouleur);
}

// True when the edited symbol starts a link of the given set: 0 for the first link tab, 1 for the
// second. A negative symbol index is rejected before the lookup.
bool DebutLiaison(int16_t set) {
  const EtatReglagesSymbole& e = E();
  return e.symbole >= 0 && GetLiaisonDebut(e.portee, e.symbole, nullptr, set) != 0;
}

// Action of the curve knob: the value goes straight into the object so that the preview drawn next
// already shows it.
void PotardCourbe(DialogPtr d, int16_t item) {
  E().objet.liaison.parametreCourbe = GetShortPotardItem(d, item);
  DessineApercuSymbole(d, kItemApercu);
}

}  // namespace

// ---- Grace notes -----------------------------------------------------------------------------

void TexteNoteAccord(int16_t row, char* buffer, size_t size) {
  // The row is not checked here; callers pass one below the table's size.
  const Appogiature& a = Notes()[row];
  char nom[32] = "";
  NomDeNote(E().copie.pitch + a.PitchOffset, 0, -1, nom);
  char note[40];
  std::snprintf(note, sizeof note, a.IsParenthesis ? "(%s)" : "%s", nom);
  char premier[16] = "", second[16] = "";
  const int32_t v = static_cast<uint8_t>(a.Velocity);
  // A velocity is printed from 1 to 254; 0 and the no-velocity mark leave the part out.
  if (v > 0 && v != kSansNombre) std::snprintf(premier, sizeof premier, ",%d ", static_cast<int>(v));
  if (a.Divider > 0) std::snprintf(second, sizeof second, " /%d ", a.Divider);
  static const char* const kAlterations[6] = {"", "#", "", "b", "##", "bb"};
  // The low three bits hold the accidental code and bit 3 is a separate flag. Codes 6 and 7 have
  // no sign, so the table is not read for them.
  const uint8_t code = a.Accidental & 7;
  std::snprintf(buffer, size, "%d %c %s%s%s%s%s", row + 1, a.IsAfter ? '>' : '<', note, premier, second,
                code < 6 ? kAlterations[code] : "", a.IsInChord > 0 ? " +" : "");
}

// To be called after a change in the number of rows: it brings gSelection back into range, sets
// the delete and add buttons to match the count, and redraws the list.
void ListeNotesAccord(DialogPtr d) {
  const int16_t n = NbLignes();
  if (gSelection >= n) gSelection = static_cast<int16_t>(n > 0 ? n - 1 : 0);
  if (gSelection < 0) gSelection = 0;
  ActiveItem(d, kSupprime, n > 0 ? 1 : 0);
  ActiveItem(d, kAjoute, n < kNbAppogiatures ? 1 : 0);
  DefAfficheItem(d, kListe, DessineListeNotesAccord);
  RedessineItem(d, kListe);
}

void AfficheNoteAccord(DialogPtr d) {
  // With no note to show, only the text fields are cleared; the radios and check boxes keep their
  // state.
  if (gSelection >= NbLignes()) {
    for (int16_t i : {kNom, kPremier, kSecond}) SetTexteItem(d, i, "");
    return;
  }
  const Appogiature& a = Notes()[gSelection];
  char nom[32] = "";
  NomDeNote(E().copie.pitch + a.PitchOffset, 0, -1, nom);
  SetTexteItem(d, kNom, nom);
  const int32_t premier = static_cast<uint8_t>(a.Velocity);
  if (premier == kSansNombre) SetTexteItem(d, kPremier, "");
  else SetValTexteItem(d, kPremier, premier);
  if (a.Divider == 0) SetTexteItem(d, kSecond, "");
  else SetValTexteItem(d, kSecond, a.Divider);
  // A code that matches no radio, such as 0, shows as kDiese. Code 3 is found at index 2 and
  // selects radio 23.
  int16_t radio = kDiese;
  for (int16_t i = 0; i < 5; ++i)
    if (kCodeRadio[i] == (a.Accidental & 7)) radio = static_cast<int16_t>(kNaturel + i);
  SetRadioGroupe(d, kNaturel, kDoubleBemol, radio);
  SetValItem(d, kCote, a.IsAfter != 0);
  SetValItem(d, kDansAccord, a.IsInChord != 0);
  SetValItem(d, kParentheses, a.IsParenthesis != 0);
  SetValItem(d, kBit3, (a.Accidental & 8) != 0);
}

// Stores the detail items into the selected row. A name that cannot be parsed leaves the pitch and
// the used flag alone, while the other fields are still written.
void LitNoteAccord(DialogPtr d) {
  if (gSelection < 0 || gSelection >= kNbAppogiatures) return;
  Appogiature& a = Notes()[gSelection];
  char texte[64] = "";
  GetTexteItem(d, kNom, texte, sizeof texte);
  const int16_t p = ParseNomDeNote(texte);
  if (p >= 0) {
    a.used = 1;
    // The pitch is kept relative to the edited symbol: a typed pitch of 64 over a symbol at 60
    // stores 4. The difference is bounded to fit a signed byte.
    const int32_t decalage = p - E().copie.pitch;
    a.PitchOffset = static_cast<int8_t>(decalage < -128 ? -128 : decalage > 127 ? 127 : decalage);
  }
  // The present code is the starting value, so it survives if no radio is set.
  uint8_t code = a.Accidental & 7;
  for (int16_t i = 0; i < 5; ++i)
    if (GetValItem(d, static_cast<int16_t>(kNaturel + i))) code = kCodeRadio[i];
  a.Accidental = static_cast<uint8_t>(code | (GetValItem(d, kBit3) ? 8 : 0));
  GetTexteItem(d, kPremier, texte, sizeof texte);
  int32_t v = kSansNombre;
  // An empty or unreadable field means no velocity. A number above 127 is lowered to 127, so a
  // typed 255 cannot be mistaken for the no-velocity mark.
  if (texte[0] != 0 && LitNombreItem(d, kPremier, 0, 0x7FFFFFFF, false, &v)) v = v > 127 ? 127 : v;
  else v = kSansNombre;
  a.Velocity = static_cast<int8_t>(static_cast<uint8_t>(v));
  int32_t second = 0;
  a.Divider = LitNombreItem(d, kSecond, 0, 255, true, &second) ? static_cast<uint8_t>(second) : 0;
  a.IsAfter = GetValItem(d, kCote) ? 1 : 0;
  a.IsInChord = GetValItem(d, kDansAccord) ? 1 : 0;
  a.IsParenthesis = GetValItem(d, kParentheses) ? 1 : 0;
}

void RemplitOngletAppogiatures(DialogPtr d, int16_t row) {
  const ObjetPortee& o = E().objet;
  // On a piano-roll staff the notation items are hidden; LitOngletAppogiatures skips the shift
  // field for the same reason.
  if (PorteePianoRoll())
    for (int16_t i : {kDecalage, kLigature, kBarree, kHampesBas, kNaturel, kDiese, kBemol, kDoubleDiese,
                      kDoubleBemol, kParentheses, kBit3})
      MontreItem(d, i, false);
  gSelection = row >= 0 ? row : 0;
  // This comes before AfficheNoteAccord because the requested row may lie past the last note and
  // is corrected here.
  ListeNotesAccord(d);
  AfficheNoteAccord(d);
  SetValTexteItem(d, kDureeJeu, o.GraceNoteStdPlayDuration);
  DefAfficheItem(d, kValeur, DessineValeurNotesAccord);
  SetValTexteItem(d, kDecalage, o.GraceNotesHorizontalShift);
  SetValItem(d, kLigature, o.IsGraceNoteBeamHorizontal != 0);
  SetValItem(d, kLiaison, o.IsGraceNoteSlur != 0);
  SetValItem(d, kBarree, o.IsGraceNoteCrossAlone != 0);
  SetValItem(d, kHampesBas, o.IsGraceNoteStemsDown != 0);
  SetValItem(d, kCachees, o.appogiaturesCachees != 0);
}

void ItemOngletAppogiatures(DialogPtr d, int16_t item, Point where) {
  ObjetPortee& o = E().objet;
  switch (item) {
    case kValeur: {
      const int16_t choix = PopupListeChaines(kListeValeurs, static_cast<int16_t>(Log2(o.GraceNoteStdDisplayDuration) - 1));
      if (choix > 0 && choix < 8) o.GraceNoteStdDisplayDuration = static_cast<uint8_t>(1 << (choix + 1));
      RedessineItem(d, kValeur);
      break;
    }
    case kLigature: case kLiaison: case kBarree: case kHampesBas: case kCachees:
      Bascule(d, item);
      break;
    case kListe: {
      // A press that turns into a drag moves the pressed row to the row of the release.
      const int16_t pressee = LigneAuPoint(d, where);
      GrafPtr avant = GetPort(nullptr);
      // The mouse is followed in the dialog's port so that the release point is in the same
      // coordinates as the press and the item rectangle.
      SetPort(reinterpret_cast<GrafPtr>(&d->window));
      Point p = where;
      bool glisse = false;
      while (StillDownWait(&p)) glisse = true;
      SetPort(avant);
      const int16_t relachee = LigneAuPoint(d, p);
      // Only a drag that ends on another row moves a note. Otherwise the press selects its row, if
      // there is a note on it.
      if (glisse && pressee < NbLignes() && relachee != pressee) {
        Deplace(pressee, relachee);
        ListeNotesAccord(d);
      } else if (pressee >= 0 && pressee < NbLignes()) {
        gSelection = pressee;
        ListeNotesAccord(d);
      }
      AfficheNoteAccord(d);
      break;
    }
    case kSupprime: {
      const int16_t n = NbLignes();
      if (gSelection >= n) break;
      Appogiature* a = Notes();
      // The rows after the deleted one move up and the last slot is cleared, which keeps the used
      // rows contiguous. At row 15 the count is 0 and only the clearing takes place.
      std::memmove(&a[gSelection], &a[gSelection + 1], sizeof(Appogiature) * static_cast<size_t>(kNbAppogiatures - gSelection - 1));
      a[kNbAppogiatures - 1] = Appogiature{};
      // Selects the last remaining row. Deleting the only note gives -1, which ListeNotesAccord
      // turns into 0.
      gSelection = static_cast<int16_t>(n - 2);
      ListeNotesAccord(d);
      AfficheNoteAccord(d);
      break;
    }
    case kAjoute: {
      const int16_t n = NbLignes();
      if (n >= kNbAppogiatures) break;
      // The first note of an object brings in the default settings, and the items that show them
      // are refreshed at once; otherwise LitOngletAppogiatures would write the old check boxes
      // back over them.
      if (n == 0) {
        AppliqueReglagesAccordDefaut(&o);
        SetValTexteItem(d, kDureeJeu, o.GraceNoteStdPlayDuration);
        SetValItem(d, kLigature, o.IsGraceNoteBeamHorizontal != 0);
        SetValItem(d, kLiaison, o.IsGraceNoteSlur != 0);
        SetValItem(d, kBarree, o.IsGraceNoteCrossAlone != 0);
        RedessineItem(d, kValeur);
      }
      Notes()[n] = Appogiature{1, 0, 0, 2, 0, static_cast<int8_t>(kSansNombre), 0, 0};
      gSelection = n;
      ListeNotesAccord(d);
      // The detail items still show the previous note, so reading them now gives the new row those
      // same values. Calling AfficheNoteAccord first would replace them with the blank row's.
      LitNoteAccord(d);
      ListeNotesAccord(d);
      AfficheNoteAccord(d);
      break;
    }
    // Text typed in the name and number fields reaches the row only through LitNoteAccord; this
    // button is the direct way to call it.
    case kApplique:
      LitNoteAccord(d);
      ListeNotesAccord(d);
      break;
    case kNaturel: case kDiese: case kBemol: case kDoubleDiese: case kDoubleBemol:
      SetRadioGroupe(d, kNaturel, kDoubleBemol, item);
      LitNoteAccord(d);
      ListeNotesAccord(d);
      break;
    case kCote: case kDansAccord: case kParentheses: case kBit3:
      // The box must change before LitNoteAccord reads it, or the old state would be stored.
      Bascule(d, item);
      LitNoteAccord(d);
      ListeNotesAccord(d);
      break;
    default: break;
  }
}

// Reads the settings common to the whole group; the rows themselves were written as they were
// edited. A number that is refused keeps its former value, so this tab can be left with a bad
// entry and the result is 0.
int16_t LitOngletAppogiatures(DialogPtr d) {
  ObjetPortee& o = E().objet;
  // Clears what lies past the first unused row so that no stale note remains in the table.
  for (int16_t i = NbLignes(); i < kNbAppogiatures; ++i) Notes()[i] = Appogiature{};
  int32_t v = o.GraceNoteStdPlayDuration;
  if (LitNombreItem(d, kDureeJeu, 1, 512, true, &v)) o.GraceNoteStdPlayDuration = static_cast<int16_t>(v);
  v = o.GraceNotesHorizontalShift;
  if (!PorteePianoRoll() && LitNombreItem(d, kDecalage, -100, 100, true, &v))
    o.GraceNotesHorizontalShift = static_cast<int16_t>(v);
  o.IsGraceNoteBeamHorizontal = GetValItem(d, kLigature) ? 1 : 0;
  o.IsGraceNoteSlur = GetValItem(d, kLiaison) ? 1 : 0;
  o.IsGraceNoteCrossAlone = GetValItem(d, kBarree) ? 1 : 0;
  o.IsGraceNoteStemsDown = GetValItem(d, kHampesBas) ? 1 : 0;
  o.appogiaturesCachees = GetValItem(d, kCachees) ? 1 : 0;
  // The settings just read are also copied to the dialog's memory, apart from the shift, stem
  // direction and hidden flag.
  MemoireReglagesSymbole& m = MemoireSymbole();
  m.dureeJeu = o.GraceNoteStdPlayDuration;
  m.valeurAffichee = o.GraceNoteStdDisplayDuration;
  m.ligature = o.IsGraceNoteBeamHorizontal;
  m.liaison = o.IsGraceNoteSlur;
  m.barree = o.IsGraceNoteCrossAlone;
  return 0;
}

void QuitteOngletAppogiatures(DialogPtr) { gSelection = 0; }

// ---- First link set ------------------------------------------------------------------------

void RemplitOngletLiaison(DialogPtr d) {
  const BlocLiaison& l = E().objet.liaison;
  const bool montre = DebutLiaison(0);
  MontreItemsPlage(d, montre, kDebutDx, static_cast<int16_t>(kPotardCourbe + 11));
  // Stops before the knobs and drawing procedures are set up; LitOngletLiaison makes the same test
  // before it reads them.
  if (!montre) return;
  if (PorteePianoRoll()) {
    MontreItemsPlage(d, false, kDebutDx, static_cast<int16_t>(kEpaisseur + 1));
    MontreItem(d, kPotardCourbe, false);
  }
  const int16_t valeurs[7] = {l.debutDx, l.debutDy, l.finDx, l.finDy, l.positionControle, l.hauteur, l.epaisseur};
  for (int16_t i = 0; i < 7; ++i) SetValTexteItem(d, static_cast<int16_t>(kDebutDx + i), valeurs[i]);
  // A link type outside 0 to 3 is shown as the first radio.
  SetRadioGroupe(d, kType0, kType3, static_cast<int16_t>(kType0 + (l.typeLien >= 0 && l.typeLien <= 3 ? l.typeLien : 0)));
  CreePotardItemBornes(d, kPotardLien, l.valeur, -32767, 32767);
  CreePotardItemBornes(d, kPotardCourbe, l.parametreCourbe, -1000, 1000);
  SetActionItem(d, kPotardCourbe, PotardCourbe);
  DefAfficheItem(d, kStyle, DessineStyleLiaison);
  LitLiaisonCouleurs(d);
  SelectTexteItem(d, kDebutDx);
}

void ItemOngletLiaison(DialogPtr d, int16_t item) {
  BlocLiaison& l = E().objet.liaison;
  if (item == kCouleur) {
    // The popup works on a local copy, and the object changes only when a choice is reported.
    int16_t c = l.couleur;
    if (PopupGrilleChoix(kGrillePalette, &c)) l.couleur = c;
    LitLiaisonCouleurs(d);
  } else if (item >= kType0 && item <= kType3) {
    SetRadioGroupe(d, kType0, kType3, item);
  } else if (item == kStyle) {
    const int16_t choix = PopupListeChaines(kListeStyles, static_cast<int16_t>(l.style + 1));
    if (choix > 0) l.style = choix - 1;
    RedessineItem(d, kStyle);
  }
}

// Returns the item number of the first refused value, or 0. The seven numbers are first gathered
// in v, so a refusal leaves the link untouched.
int16_t LitOngletLiaison(DialogPtr d) {
  if (!DebutLiaison(0)) return 0;
  BlocLiaison& l = E().objet.liaison;
  int32_t v[7] = {};
  // The four offsets are signed bytes: a value past -128..127 is refused, not cut.
  const int32_t bornes[7][2] = {{-128, 127}, {-128, 127}, {-128, 127}, {-128, 127},
                                {-10000, 10000}, {-10000, 10000}, {0, 80}};
  const bool pianoRoll = PorteePianoRoll();
  // On a piano-roll staff these fields are hidden and the loop does not run; only the link type
  // and its knob are read there.
  for (int16_t i = 0; i < 7 && !pianoRoll; ++i)
    if (!LitNombreItem(d, static_cast<int16_t>(kDebutDx + i), bornes[i][0], bornes[i][1], false, &v[i]))
      return static_cast<int16_t>(kDebutDx + i);
  if (!pianoRoll) {
    l.debutDx = static_cast<int8_t>(v[0]);
    l.debutDy = static_cast<int8_t>(v[1]);
    l.finDx = static_cast<int8_t>(v[2]);
    l.finDy = static_cast<int8_t>(v[3]);
    l.positionControle = static_cast<int16_t>(v[4]);
    l.hauteur = static_cast<int16_t>(v[5]);
    l.epaisseur = static_cast<int8_t>(v[6]);
    l.parametreCourbe = GetShortPotardItem(d, kPotardCourbe);
  }
  // If no radio is set, the link keeps its type.
  for (int16_t i = 0; i < 4; ++i)
    if (GetValItem(d, static_cast<int16_t>(kType0 + i))) l.typeLien = i;
  l.valeur = GetShortPotardItem(d, kPotardLien);
  return 0;
}

// ---- Second link set -----------------------------------------------------------------------

void RemplitOngletLigature(DialogPtr d) {
  const BlocLigature& l = E().objet.ligature;
  const bool montre = DebutLiaison(1);
  // Shows or hides the tab's items in one go, depending on whether the symbol starts a link of the
  // second set.
  MontreItemsPlage(d, montre, kCoupure, static_cast<int16_t>(kDecale + 13));
  if (!montre) return;
  SetValTexteItem(d, kCoupure, l.positionCoupure);
  SetValTexteItem(d, kEpaisseurLigature, l.BeamThickness);
  SetValTexteItem(d, kEcart, l.BeamGap);
  SetValTexteItem(d, kRetrait, l.retrait);
  SetValItem(d, kDecale, l.decale != 0);
  SetValItem(d, kDecale + 1, l.coupureTriolet != 0);
  SetValItem(d, kDecale + 2, l.marque != 0);
  DefAfficheItem(d, kExtremite1, DessineExtremiteLiaison1);
  DefAfficheItem(d, kExtremite2, DessineExtremiteLiaison2);
}

void ItemOngletLigature(DialogPtr d, int16_t item) {
  BlocLigature& l = E().objet.ligature;
  if (item == kExtremite1 || item == kExtremite2) {
    // A reference lets both ends share the code below; the assignment goes directly into the
    // edited object.
    int16_t& v = item == kExtremite1 ? l.ligaturesDebut : l.ligaturesFin;
    const int16_t choix = PopupListeChaines(kListeExtremites, static_cast<int16_t>(v + 2));
    // Entry 1 stores -1 and entry 2 stores 0; a popup closed without a choice leaves the value as
    // it was.
    if (choix > 0) v = static_cast<int16_t>(choix - 2);
    RedessineItem(d, item);
  } else if (item >= kDecale && item <= kDecale + 2) {
    Bascule(d, item);
  }
}

// Works like LitOngletLiaison: the four numbers are checked first, and the link is written only
// once they have been accepted.
int16_t LitOngletLigature(DialogPtr d) {
  if (!DebutLiaison(1)) return 0;
  BlocLigature& l = E().objet.ligature;
  int32_t v[4] = {};
  // Items and bounds go together by position: the fourth pair, -20 to 100, applies to kRetrait,
  // the only one here that may be negative.
  const int16_t items[4] = {kCoupure, kEpaisseurLigature, kEcart, kRetrait};
  const int32_t bornes[4][2] = {{0, 100}, {1, 64}, {0, 64}, {-20, 100}};
  for (int16_t i = 0; i < 4; ++i)
    if (!LitNombreItem(d, items[i], bornes[i][0], bornes[i][1], false, &v[i])) return items[i];
  l.positionCoupure = static_cast<int16_t>(v[0]);
  l.BeamThickness = static_cast<int16_t>(v[1]);
  l.BeamGap = static_cast<int16_t>(v[2]);
  l.retrait = static_cast<int16_t>(v[3]);
  l.decale = GetValItem(d, kDecale) ? 1 : 0;
  l.coupureTriolet = GetValItem(d, kDecale + 1) ? 1 : 0;
  l.marque = GetValItem(d, kDecale + 2) ? 1 : 0;
  return 0;
}
