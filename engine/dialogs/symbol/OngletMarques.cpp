/*
 * Runs the marks tab: a list with one row per mark of the edited object plus a "+" row, a palette
 * of mark kinds, and items for the chosen mark's settings. RemplitOngletMarques builds the
 * controls, and AfficheMarqueChoisie copies the selected mark into them. LitOngletMarques goes the
 * other way and is also where a kind picked in the palette becomes a new or changed mark. It
 * therefore has to run before the selection moves and before the tab closes. The work is done on
 * the object copy held by the symbol settings state, which QuitteOngletMarques applies at the end.
 */
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/editing/Editing.h"
#include "engine/dialogs/symbol/OngletsSymbole.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialoghelpers/PaletteMarques.h"
#include "engine/dialogs/common/ParametresMarques.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/language/Messages.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/core/StateResets.h"

namespace {

// AfficheMarqueChoisie walks the numbers from kNomTechnique to kPlaceeMain, so an item added
// between them is disabled along with the others when no mark is chosen.
enum : int16_t {
  kListe = 9,
  kPalette = 10,
  kNomTechnique = 11,
  kTechnique = 12,
  kDecalageX = 13,
  kDecalageY = 14,
  kOptions = 15,
  kActive = 16,
  kCachee = 17,
  kSurvol = 18,
  kCouleurMarque = 19,
  kOption = 20,
  kEchelle = 21,
  kPlaceeMain = 22,
};
// This message is used as a printf format and receives the row number counted from 1 as an int.
constexpr int16_t kMessageLigne = 313;
// Top of the scale knob, standing for a factor of 4: knob 100 is 1.0 and knob 400 is 4.0.
constexpr int32_t kMaxEchelle = 400;

struct EtatOngletMarques {
  // Owned by the tab: it is disposed of on leaving, on a reset and before the tab is filled again.
  ListHandle liste = nullptr;
  // Working value for the mark's Origin, written to the mark by LitOngletMarques.
  int16_t technique = 0;
  int16_t couleur = -1;  // -1: item 19 edits the mark's text style
};
EtatOngletMarques gOnglet;
void ResetOngletMarques() {
  if (gOnglet.liste != nullptr) DisposeListe(&gOnglet.liste);
  gOnglet = EtatOngletMarques{};
}
[[maybe_unused]] const bool kOngletMarquesReset = RegisterStateReset(StateLayer::kEngine, ResetOngletMarques);

EtatReglagesSymbole& E() { return *GetEtatReglagesSymbole(); }
ObjetPortee* Objet() { return &E().objet; }
int32_t NbLignesMarques() { return NbMarques(Objet()->marques); }
// Gives -1 when the list does not exist, so the functions built on it can run before the tab is
// filled or after it is closed.
int16_t Ligne() { return gOnglet.liste != nullptr ? GetListeSelection(gOnglet.liste) : -1; }
// The result is null on the "+" row as well as without a selection; callers take null to mean that
// there is no mark to edit.
MarqueRecord* MarqueChoisie() {
  const int16_t l = Ligne();
  return l >= 0 ? GetMarqueListe(Objet()->marques, l) : nullptr;
}

// Three cases: no mark at this row gives the "+" entry, a mark with a kind gives its numbered
// label, and a mark of kind 0 gives an empty row.
void TexteLigneMarque(int32_t row, char* out, size_t size) {
  const MarqueRecord* m = GetMarqueListe(Objet()->marques, row);
  if (m == nullptr) std::snprintf(out, size, "+");
  else if (m->Type != 0) std::snprintf(out, size, GetChaineMessage(kMessageLigne), static_cast<int>(row + 1));
  else out[0] = 0;
}

// The mark list: one row per mark and the "+" row, `row` selected.
void RemplitListe(int16_t row) {
  ListHandle l = gOnglet.liste;
  if (l == nullptr) return;
  // Drawing is off while the rows are rebuilt; DessineListe then shows the finished list once.
  LSetDrawingMode(false, l);
  // A count of 0 asks the List Manager to delete all the rows.
  LDelRow(0, 0, l);
  // The loop runs one past the last mark, and that extra turn makes the "+" row.
  for (int32_t i = 0, n = NbLignesMarques(); i <= n; ++i) {
    char texte[64];
    TexteLigneMarque(i, texte, sizeof texte);
    AjouteListeLigne(l, texte);
  }
  LSetDrawingMode(true, l);
  const int16_t dernier = static_cast<int16_t>(NbLignesMarques());
  // Clamps to the existing rows: with 3 marks the valid rows are 0 to 3, so -1 selects 0 and 7
  // selects the "+" row.
  SetListeSelection(l, row < 0 ? 0 : row > dernier ? dernier : row);
  DessineListe(E().dialog, l);
}

void DessineCouleurMarque(DialogPtr d, int16_t item) {
  if (gOnglet.couleur < 0) DessineCadreReliefItem(d, item);
  else DessineCadreItem(d, item, gOnglet.couleur);
}

// Enables or hides the items that depend on the kind of mark; kind 0 counts as no mark. kActive is
// left to AfficheMarqueChoisie, which tests the kind on its own terms.
void MajItemsMarque(DialogPtr d, int16_t kind, int16_t colour) {
  const bool marque = kind != 0;
  for (int16_t i :
       std::initializer_list<int16_t>{kNomTechnique, kTechnique, kDecalageX, kDecalageY, kCachee, kOption, kPlaceeMain})
    ActiveItem(d, i, marque);
  MontreItem(d, kCouleurMarque, false);
  if (marque) {
    // Kinds that accept a text style get a 16 pixel button that opens the style dialog, the others
    // a 100 pixel colour field. gOnglet.couleur records which of the two the item is, and both its
    // drawing and its click depend on that.
    const bool texte = EstMarqueAppliquableSelection(kind);
    gOnglet.couleur = texte ? -1 : colour;
    Rect r;
    GetItemRect(d, kCouleurMarque, &r);
    r.right = static_cast<int16_t>(r.left + (texte ? 16 : 100));
    SetRectItem(d, kCouleurMarque, &r);
    MontreItem(d, kCouleurMarque, true);
  }
  const bool options = E().modeReglages ? kind == 99 || kind == 110 || kind == 112 : EstMarqueAvecOption(kind);
  ActiveItem(d, kOptions, options);
  MontreItem(d, kEchelle, kind == 106);
}

// Besides filling the items, this may complete the mark itself: an empty text becomes "?" and a
// scale of zero or less becomes 1. Selecting the kind in the palette keeps LitOngletMarques from
// seeing a change where there is none.
void AfficheMarqueChoisie(DialogPtr d) {
  EtatReglagesSymbole& e = E();
  MarqueRecord* m = MarqueChoisie();
  if (m == nullptr) {
    // With no kind left selected, a later read on the "+" row adds nothing until the user picks
    // one.
    SelectTypeMarque(0);
    for (int16_t i = kNomTechnique; i <= kPlaceeMain; ++i)
      if (i != kPalette && i != kSurvol) ActiveItem(d, i, false);
    MontreItem(d, kCouleurMarque, false);
    return;
  }
  SelectTypeMarque(m->Type);
  if ((m->Type == 99 || m->Type == 100) && m->zone.texte[0] == 0) std::strcpy(m->zone.texte, "?");
  // A mark holds two pairs of offsets; decalagesAlternes picks the pair shown here, and
  // LitOngletMarques writes back to the same one.
  TournePotard(d, kDecalageX, e.decalagesAlternes ? m->XOffsetTablature : m->XOffset);
  TournePotard(d, kDecalageY, e.decalagesAlternes ? m->YOffsetTablature : m->YOffset);
  if (m->Type == 106) {
    if (m->zone.p.GraphicScale <= 0) m->zone.p.GraphicScale = 1.0f;
    // Inverse of the conversion in LitOngletMarques: 1.5 * 400 / 4 turns the knob to 150.
    TournePotard(d, kEchelle, static_cast<int32_t>(m->zone.p.GraphicScale * kMaxEchelle / 4));
  }
  gOnglet.technique = m->Origin;
  SetValItem(d, kOption, m->octet);
  SetValItem(d, kCachee, m->IsInvisible);
  SetValItem(d, kPlaceeMain, m->LockedPosition);
  MajItemsMarque(d, m->Type, m->Color);
  SetValItem(d, kActive, m->IsPlayed);
  ActiveItem(d, kActive, EstMarqueActivable(m->Type));
}

}  // namespace

// Edits text, font, size, face, colour and rotation in one dialog. It returns false for a null
// mark or when the dialog is not confirmed, and the style fields are then left as they were.
bool EditeTexteMarque(MarqueRecord* m) {
  if (m == nullptr) return false;
  constexpr int16_t kStyleMarques = 6;
  StyleTexte s{};
  // Zero in the font, size or face means not set, and the preference style is shown instead.
  // Confirming stores the values from the dialog, so the mark then carries its own.
  s.font = m->police != 0 ? m->police : GetFontStylePref(kStyleMarques);
  s.size = m->Size != 0 ? m->Size : GetSizeStylePref(kStyleMarques);
  s.face = m->Face != 0 ? m->Face : GetFaceStylePref(kStyleMarques);
  RGBColor c{};
  GetPaletteColor(m->Color, &c);
  s.red = c.red, s.green = c.green, s.blue = c.blue;
  s.extra = m->Rotation;
  const bool texte = m->Type == 99 || m->Type == 100 || m->Type == 112;
  const int16_t genre = m->Type == 112 ? 2 : texte ? 513 : 0;
  // One byte of the text buffer is kept for the final zero.
  const int16_t taille = texte ? static_cast<int16_t>(sizeof m->zone.texte - 1) : 0;
  if (!ImportTextFileDialog(texte ? m->zone.texte : "", &s, genre, 0, 0, taille, 0, 0, nullptr, 0, 0, "ffffff"))
    return false;
  m->police = s.font;
  // The field is one unsigned byte, so the size is bounded before the cast: 300 becomes 255, and 0
  // or less becomes 12.
  m->Size = static_cast<uint8_t>(s.size <= 0 ? 12 : s.size > 255 ? 255 : s.size);
  m->Face = static_cast<int8_t>(s.face);
  c = RGBColor{s.red, s.green, s.blue};
  // A mark stores a palette index, not a colour, so the RGB value chosen is converted back.
  m->Color = RGBToIndex(&c);
  m->Rotation = s.extra;
  return true;
}

// Least form: the technique popup, the picture choice of item 15 and the name of the kind under the
//   mouse (item 18) are missing.
void RemplitOngletMarques(DialogPtr d, int16_t row) {
  EtatReglagesSymbole& e = E();
  if (gOnglet.liste != nullptr) DisposeListe(&gOnglet.liste);
  gOnglet.liste = CreeListeItem(d, kListe, nullptr, nullptr, nullptr, nullptr, nullptr);
  CreePaletteMarques(d, kPalette, JeuMarquesPour(e.modeReglages, e.modeSilence));
  CreePotardItemBornes(d, kDecalageX, 0, -127, 127);
  CreePotardItemBornes(d, kDecalageY, 0, -127, 127);
  CreePotardItemBornes(d, kEchelle, kMaxEchelle / 4, 1, kMaxEchelle);
  DefAfficheItem(d, kCouleurMarque, DessineCouleurMarque);
  if (e.modeReglages)
    for (int16_t i : std::initializer_list<int16_t>{kItemEcouteSymbole, kNomTechnique, kTechnique, kActive, kOption})
      MontreItem(d, i, false);
  // The rows and the selection come first because AfficheMarqueChoisie looks up the mark through
  // the selected row.
  RemplitListe(row);
  AfficheMarqueChoisie(d);
}

// Handles a click on the tab. Most items only change the state of the controls, and the mark
// receives it at the next LitOngletMarques; the text, parameter and colour dialogs write to the
// mark at once.
void ItemOngletMarques(DialogPtr d, int16_t item, Point where) {
  EtatReglagesSymbole& e = E();
  MarqueRecord* m = MarqueChoisie();
  switch (item) {
    case kListe:
      // Saves the controls into the mark being left; after the click the selection may name
      // another one.
      LitOngletMarques(d);
      ClicListe(gOnglet.liste, item, true, where);
      // If the click leaves nothing selected, the "+" row is taken, so the list keeps a selection.
      if (Ligne() < 0) SetListeSelection(gOnglet.liste, static_cast<int16_t>(NbLignesMarques()));
      AfficheMarqueChoisie(d);
      return;
    case kPalette: {
      const int16_t avant = GetTypeMarqueChoisi();
      const bool double_ = ClicPaletteMarques(where, 0);
      const int16_t kind = GetTypeMarqueChoisi();
      // Kind 100 is refused on a staff that has rules, and the palette returns to the kind
      // selected before the click.
      if (kind == 100 && (*e.portee)->rules != nullptr) {
        SelectTypeMarque(avant);
        return;
      }
      // A single click only selects the kind. A double click also opens its parameters, provided a
      // mark is already chosen.
      if (double_ && kind >= 1 && m != nullptr)
        EditeParametresMarque(nullptr, 0, &e.copie, 1, Objet(), Ligne(), kind, nullptr);
      return;
    }
    case kDecalageX:
    case kDecalageY:
    case kEchelle:
      // Touching an offset or scale knob ticks the placed-by-hand box, which LitOngletMarques then
      // stores as LockedPosition.
      SetValItem(d, kPlaceeMain, 1);
      return;
    case kOptions:
      if (m != nullptr && (m->Type == 99 || m->Type == 100 || m->Type == 112)) {
        EditeTexteMarque(m);
        return;
      }
      if (m != nullptr && EditeParametresMarque(nullptr, 0, &e.copie, 1, Objet(), Ligne(), m->Type, nullptr) != 0)
        StockeReglageUtilisateurMarque(Objet(), m->Type);
      return;
    case kTechnique:
      gOnglet.technique = static_cast<int16_t>(gOnglet.technique == 16 ? 128 : gOnglet.technique + 1);
      return;
    case kCouleurMarque:
      if (m != nullptr && gOnglet.couleur < 0) {
        EditeTexteMarque(m);
        return;
      }
      // Reached only for marks with a plain colour; Shift opens the shorter grid, and nothing
      // changes unless the popup reports a choice.
      if (m != nullptr && gOnglet.couleur >= 0 &&
          PopupGrilleChoix(IsShiftDown() ? kGrillePaletteCourte : kGrillePalette, &gOnglet.couleur)) {
        m->Color = gOnglet.couleur;
        DessineItemDialogue(d, kCouleurMarque);
      }
      return;
    case kSurvol:
    case kNomTechnique:
      return;
    default:
      InverseValItem(d, item);
      return;
  }
}

// Writes the controls into the chosen mark, then applies the palette's kind. The order matters:
// ChoisitTypeMarqueLigne works on the object after the old values are in, and the list is rebuilt
// from its result.
bool LitOngletMarques(DialogPtr d) {
  EtatReglagesSymbole& e = E();
  int16_t row = Ligne();
  if (MarqueRecord* m = MarqueChoisie()) {
    m->octet = static_cast<uint8_t>(GetValItem(d, kOption) == 1);
    m->IsPlayed = static_cast<uint8_t>(GetValItem(d, kActive) == 1);
    m->IsInvisible = static_cast<uint8_t>(GetValItem(d, kCachee) == 1);
    m->LockedPosition = static_cast<uint8_t>(GetValItem(d, kPlaceeMain) == 1);
    // The knobs are bounded to -127..127 when created, so the cast to a signed byte loses nothing.
    const int8_t x = static_cast<int8_t>(GetShortPotardItem(d, kDecalageX));
    const int8_t y = static_cast<int8_t>(GetShortPotardItem(d, kDecalageY));
    if (e.decalagesAlternes) m->XOffsetTablature = x, m->YOffsetTablature = y;
    else m->XOffset = x, m->YOffset = y;
    if (m->Type == 106) m->zone.p.GraphicScale = GetShortPotardItem(d, kEchelle) * 4.0f / kMaxEchelle;
    m->Origin = static_cast<uint8_t>(gOnglet.technique);
  }
  const int16_t kind = GetTypeMarqueChoisi();
  const MarqueRecord* m = MarqueChoisie();
  // Adding needs a kind of at least 1, while an existing mark may also be changed to kind 0. An
  // unchanged kind does nothing, so repeated reads do not add marks.
  const bool ajout = m == nullptr && kind >= 1, change = m != nullptr && kind >= 0 && kind != m->Type;
  if (ajout || change) {
    row = static_cast<int16_t>(ChoisitTypeMarqueLigne(Objet(), &e.copie, 0, 1, row, kind));
    RemplitListe(row);
    AfficheMarqueChoisie(d);
  }
  // Done on each read, since the settings above may have changed even when the kind has not.
  RecalculeFlagsObjet(Objet());
  e.marqueSelectionnee = MarqueChoisie() != nullptr ? Ligne() : -1;
  return true;
}

// Least form: the technique popup, the picture choice of item 15 and the name of the kind under the
//   mouse (item 18) are missing.
void IdleOngletMarques(DialogPtr) {}

void QuitteOngletMarques(DialogPtr d) {
  // This needs the list and the palette, so both are destroyed only after the values have been
  // read and the copies applied.
  LitOngletMarques(d);
  AppliqueCopiesSymbole();
  if (gOnglet.liste != nullptr) DisposeListe(&gOnglet.liste);
  DetruitPaletteMarques();
}
