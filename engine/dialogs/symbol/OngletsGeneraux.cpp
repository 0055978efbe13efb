/*
 * Fills, updates and reads back three tabs of a symbol settings dialog: general values, accidental
 * and layout. For a tab, a Remplit function loads the items, an Item function answers clicks and a
 * Lit function stores the items, so Remplit has to run before Lit. All of them work on the event
 * copy in the shared state reached through E(). Ticks and radio buttons change only dialog
 * controls until Lit runs, while colour, rule and point-offset changes reach the copy at once. Lit
 * returns 0 on success, or the number of the item whose entry was refused.
 */
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/dialogs/symbol/OngletsSymbole.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/language/Messages.h"
#include "engine/links/OstLois.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/stafftypes/TetesSilences.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace ce = champs_evenement;

namespace {

// Tab 0 items.
enum : int16_t {
  kHauteur = 9, kDuree = 10, kFlottant = 11, kVelocite = 12, kLongueurJouee = 13, kValeurA = 14, kValeurB = 15,
  kDecalageAccord = 16, kLigature = 17, kHampe0 = 18, kHampe2 = 20, kTeteDecalee = 21, kCouleur = 22,
  kTete = 23, kDefileurTete = 24, kChoixValeur = 25, kDefileurValeur = 26, kInsertion = 27, kFige = 28,
  kNature = 37, kFixeFlottant = 38, kFixeVelocite = 39, kFixeLongueur = 40, kVolume = 41, kEtiquetteLoi = 42,
  kLoi = 43, kLiaisonInversee = 44, kCentre = 45,
};
// Tab 1 items.
enum : int16_t { kDecalageAlteration = 9, kAlteration0 = 10, kAlteration5 = 15, kAlterationBit3 = 16 };
// Tab 2 items.
enum : int16_t { kBit6 = 9, kBit7 = 10, kPointX = 11, kPointY = 12 };

// "Unchanged" values of the multi-selection knobs.
constexpr float kFlottantInchange = 32767.0f;
constexpr uint8_t kVelociteInchangee = 255;
constexpr float kLongueurInchangee = -1.0f;
constexpr int16_t kMessageNote = 463, kMessageSilence = 464, kMessageSansLoi = 477;
// Upper bound of the head scroll bar. A stored style above it is shown as 0.
constexpr int16_t kTetesMax = 27;
// Accidental choice shown by radios 10 to 15.
constexpr uint8_t kChoixAlteration[6] = {2, 0, 1, 3, 4, 5};

EtatReglagesSymbole& E() { return *GetEtatReglagesSymbole(); }
// Gives a raw byte of the copy by offset. Signed values need a cast to int8_t when read: a stored
// 246 then gives -10.
uint8_t& Champ(int o) { return E().copie.rest[o]; }

void Bit(uint8_t& octet, uint8_t masque, bool on) { octet = on ? (octet | masque) : (octet & ~masque); }

void MontreListe(DialogPtr d, bool show, std::initializer_list<int16_t> items) {
  for (int16_t i : items) MontreItem(d, i, show);
}
void MontrePlage(DialogPtr d, bool show, int16_t first, int16_t last) {
  // The range given here includes its last item, while the helper receives last + 1: 14 to 21 is
  // passed on as 14 and 22.
  MontreItemsPlage(d, show, first, static_cast<int16_t>(last + 1));
}

// A negative symbol index has no event to look up in the staff, so the time falls back to 0.
int32_t TempsSymbole() {
  const EtatReglagesSymbole& e = E();
  return e.symbole >= 0 ? GetDebutEvenement(e.portee, e.symbole) : 0;
}

void DessineCouleurSymbole(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  const int16_t c = GetCouleurEvenement(E().copie);
  if (c > 0) PaletteForeColor(c);
  else ForeColor(kWhiteColor);
  PaintRect(&r);
  // Puts the pen back to black, so that the frame and later drawing don't take the swatch colour.
  ForeColor(kBlackColor);
  FrameRect(&r);
}

void DessineTeteBatterie(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  ControlHandle c = nullptr;
  GetDialogItemAsControl(d, kDefileurTete, &c);
  // The shape comes from the live scroll bar, because the copy's style is not updated until
  // LitOngletGeneral runs. The copy serves only when the control is missing.
  const uint8_t forme = static_cast<uint8_t>(c != nullptr ? GetControlValue(c) : E().copie.style);
  DessineSymbolePercussion(E().portee, forme, 40320, true, 24, static_cast<int16_t>(r.left + 16),
                           static_cast<int16_t>(r.bottom - 20));
  MoveTo(static_cast<int16_t>(r.left + 10), static_cast<int16_t>(r.bottom - 20));
  LineTo(static_cast<int16_t>(r.left + 34), static_cast<int16_t>(r.bottom - 20));
  FrameRect(&r);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
}

void DessineLoiSymbole(DialogPtr d, int16_t item) {
  const EtatReglagesSymbole& e = E();
  if (e.portee == nullptr || (*e.portee)->ruleCount <= 0) return;
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  // The applicable rule is searched again at each drawing, from the copy as it stands, so a redraw
  // is enough to refresh the name after the copy changes.
  const int16_t n = ChercheLoiApplicable(e.portee, 0, &e.copie, &e.objet, TempsSymbole());
  const LoiRecord* lois = (*e.portee)->rules != nullptr ? HandleData<LoiRecord>((*e.portee)->rules) : nullptr;
  // The index is checked against both ends of the rule table before use. A negative result, or a
  // staff without a table, shows the "no rule" message instead.
  const char* nom = n >= 0 && n < (*e.portee)->ruleCount && lois != nullptr ? lois[n].Title : GetChaineMessage(kMessageSansLoi);
  MoveToDrawCString(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 4), nom);
  FrameRect(&r);
}

void RemplitCouleurs(DialogPtr d) {
  DefAfficheItem(d, kCouleur, DessineCouleurSymbole);
  RedessineItem(d, kCouleur);
  // The rule name is redrawn with the colour because it is looked up from the copy, which the
  // colour choice has just changed.
  RedessineItem(d, kLoi);
}

}  // namespace

// ---- Tab 0 ----------------------------------------------------------------------------------

namespace {

ControlHandle CreeDefileurTete(DialogPtr d, int16_t item, int32_t value) {
  return CreateScrollBarInItem(d, item, value, 0, kTetesMax);
}
int32_t GetDefileurTete(DialogPtr d, int16_t item) {
  ControlHandle c = nullptr;
  GetDialogItemAsControl(d, item, &c);
  return c != nullptr ? GetControlValue(c) : 0;
}

}  // namespace

// Loads tab 0 from the copy. The sign of the pitch decides the layout: below 0 is a rest, above 0
// a note, and 0 gets the note items but with the pitch text disabled. ItemOngletGeneral calls this
// again once a rule is applied, so it must also work on a dialog already filled.
void RemplitOngletGeneral(DialogPtr d) {
  EtatReglagesSymbole& e = E();
  const EvenementRecord& s = e.copie;
  const bool hauteur = s.pitch >= 0;
  // No note-value field in the symbol record: its chooser stays hidden.
  MontreListe(d, false, {kChoixValeur, kDefileurValeur});
  if (PorteePianoRoll()) {
    MontrePlage(d, false, 14, 21);
    MontrePlage(d, false, 23, 28);
    MontreListe(d, false, {31, 41, 44, 45, 46});
    MontrePlage(d, false, 33, 37);
    MontrePlage(d, false, 49, 56);
    MontreListe(d, hauteur, {kHauteur, kFlottant, kVelocite, kLongueurJouee});
  } else {
    // Item 27 is shown but disabled: it displays a state the user can't change here.
    MontreItem(d, kInsertion, true);
    ActiveItem(d, kInsertion, 0);
    MontreListe(d, hauteur, {kHauteur, kFlottant, kVelocite, kLongueurJouee, kTete, kDefileurTete, 29, 33});
  }
  char nom[64] = "";
  if (hauteur) NomDeNote(s.pitch, 0, -1, nom);
  SetTexteItem(d, kHauteur, nom);
  ActiveItem(d, kHauteur, s.pitch > 0 ? 1 : 0);
  SetValTexteItemLong(d, kDuree, s.duration);
  CreePotardItemBornes(d, kFlottant, static_cast<int32_t>(s.startDelay), 0, 32767);
  CreePotardItemBornes(d, kVelocite, s.velocity, 0, 255);
  CreePotardItemBornes(d, kLongueurJouee, static_cast<int32_t>(s.playedLength), -1, 1000);
  CreePotardItemBornes(d, kVolume, s.volume, 0, 127);
  SetValItem(d, kLigature, (s.flags & 0x02) != 0);
  SetValItem(d, kTeteDecalee, (s.flags & 0x08) != 0);
  SetValItem(d, kFige, (s.marks & 0x20) != 0);
  SetValItem(d, kLiaisonInversee, (s.flags & EvtLiaisonInversee) != 0);
  // Override values 0, 1 and 2 light radios 18, 19 and 20. A larger stored value lights radio 18.
  SetRadioGroupe(d, kHampe0, kHampe2, static_cast<int16_t>(kHampe0 + (s.stemOverride <= 2 ? s.stemOverride : 0)));
  const bool silence = s.pitch <= 0;
  // One text item edits two different bytes: the accidental byte when the pitch is 0 or less, the
  // stem height otherwise. LitOngletGeneral has to make the same split, or it would store the
  // number in the wrong byte.
  SetValTexteItem(d, kValeurA, static_cast<int8_t>(Champ(silence ? ce::kAlteration : ce::kHauteurHampe)));
  SetValTexteItem(d, kDecalageAccord, s.shift);
  if (s.pitch < 0) {
    SetTexteItem(d, kNature, GetChaineMessage(kMessageSilence));
    MontreListe(d, true, {kValeurB, kCentre, 46});
    MontreListe(d, !PorteePianoRoll(), {47, 48});
    SetValTexteItem(d, kValeurB, static_cast<int8_t>(Champ(ce::kHauteurHampe)));
    SetValItem(d, kCentre, (static_cast<uint8_t>(s.notation) & 0x10) != 0);
  } else {
    SetTexteItem(d, kNature, GetChaineMessage(kMessageNote));
    CreeDefileurTete(d, kDefileurTete, s.style <= kTetesMax ? s.style : 0);
    DefAfficheItem(d, kTete, DessineTeteBatterie);
    MontrePlage(d, false, 45, 48);
    MontreItem(d, kValeurB, false);
  }
  // With several symbols selected, a tick beside each of the three knobs tells whether its value
  // is to be imposed. A field holding its "unchanged" value starts unticked, with the knob
  // disabled and turned to 0 so that the marker, such as 32767, is not displayed.
  if (e.multiSelection) {
    const bool fixes[3] = {s.startDelay != kFlottantInchange, s.velocity != kVelociteInchangee,
                           s.playedLength != kLongueurInchangee};
    for (int16_t i = 0; i < 3; ++i) {
      SetValItem(d, static_cast<int16_t>(kFixeFlottant + i), fixes[i]);
      ActiveItem(d, static_cast<int16_t>(kFlottant + i), fixes[i] ? 1 : 0);
      if (!fixes[i]) TournePotard(d, static_cast<int16_t>(kFlottant + i), 0);
    }
  } else {
    MontrePlage(d, false, kFixeFlottant, kFixeLongueur);
  }
  // The pitch is the text typed first.
  if (s.pitch > 0) SelectTexteItem(d, kHauteur);
  // The staff handle is dereferenced without a test, so a staff must be set before this tab is
  // filled.
  const bool lois = (*e.portee)->ruleCount > 0 && !e.multiSelection;
  MontreListe(d, lois, {kEtiquetteLoi, kLoi});
  if (lois) DefAfficheItem(d, kLoi, DessineLoiSymbole);
  RemplitCouleurs(d);
}

void ItemOngletGeneral(DialogPtr d, int16_t item, Point where) {
  EtatReglagesSymbole& e = E();
  switch (item) {
    case kLigature: case kTeteDecalee: case kFige: case kLiaisonInversee: case kCentre:
      InverseValItem(d, item);
      break;
    case 18: case 19: case 20:
      SetRadioGroupe(d, kHampe0, kHampe2, item);
      break;
    case kFixeFlottant: case kFixeVelocite: case kFixeLongueur:
      // The tick's new state enables or disables its knob. The two item ranges run in parallel:
      // tick 39 gives 39 - 38 + 11 = 12, the velocity knob.
      ActiveItem(d, static_cast<int16_t>(item - kFixeFlottant + kFlottant), InverseValItem(d, item) ? 1 : 0);
      break;
    case kCouleur: {
      int16_t c = GetCouleurEvenement(e.copie);
      // Holding Shift opens the short palette. The copy is changed only if the popup reports a
      // choice.
      if (PopupGrilleChoix(IsShiftDown() ? kGrillePaletteCourte : kGrillePalette, &c)) SetCouleurEvenement(e.copie, c);
      RemplitCouleurs(d);
      break;
    }
    case kTete:
      RedessineItem(d, kLoi);
      break;
    case kDefileurTete:
      // The tab's scroll bar follows the click (arrows, track, thumb) before the head is drawn.
      TraiteClicControle(d, kDefileurTete, where);
      RedessineItem(d, kTete);
      break;
    case kLoi: {
      const int32_t t = TempsSymbole();
      const int16_t n = PopupLoisSymbole(e.portee, &e.copie, t);
      // A negative index means no rule was picked. Otherwise the rule may alter several fields of
      // the copy, so the whole tab is loaded again.
      if (n >= 0) {
        AppliqueLoiSymbole(e.portee, &e.copie, &e.objet, n, t);
        RemplitOngletGeneral(d);
      }
      break;
    }
    default: break;
  }
}

// Stores tab 0 in the copy, field by field. A refused entry stops the reading at once, and the
// fields stored before it keep their new values.
int16_t LitOngletGeneral(DialogPtr d) {
  EtatReglagesSymbole& e = E();
  EvenementRecord& s = e.copie;
  Bit(s.flags, 0x02, GetValItem(d, kLigature) != 0);
  int16_t choix = 0;
  for (int16_t i = 0; i < 3; ++i)
    if (GetValItem(d, static_cast<int16_t>(kHampe0 + i))) choix = i;
  // Bit 0x04 is touched only when the choice differs from the stored override. Choice 2 clears it,
  // 1 sets it, and 0 takes it back from the symbol in the staff if the index is valid. A stored
  // override of 5 is shown as radio 18, so it is read as 0 and rewritten.
  if (choix != s.stemOverride) {
    if (choix == 2) Bit(s.flags, 0x04, false);
    else if (choix == 1) Bit(s.flags, 0x04, true);
    else if (e.symbole >= 0 && e.symbole < NbSymboles(e.portee))
      Bit(s.flags, 0x04, (Evts(e.portee)[e.symbole].flags & 0x04) != 0);
    s.stemOverride = static_cast<uint8_t>(choix);
  }
  Bit(s.flags, 0x08, GetValItem(d, kTeteDecalee) != 0);
  Bit(s.marks, 0x20, GetValItem(d, kFige) != 0);
  int32_t v = 0;
  // This test uses the pitch from before the text is parsed, as RemplitOngletGeneral did when
  // choosing which byte to show.
  if (s.pitch < 1) {
    if (!LitNombreItem(d, kValeurA, -100, 100, false, &v)) return kValeurA;
    Champ(ce::kAlteration) = static_cast<uint8_t>(static_cast<int8_t>(v));
  } else {
    // The byte is read back as signed, so a stored 128 would return as -128.
    if (!LitNombreItem(d, kValeurA, 0, 128, false, &v)) return kValeurA;
    // The stem byte holds 0 to 127: 128 is kept as 127.
    Champ(ce::kHauteurHampe) = static_cast<uint8_t>(v > 127 ? 127 : v);
    char nom[64] = "";
    GetTexteItem(d, kHauteur, nom, sizeof nom);
    const int16_t p = ParseNomDeNote(nom);
    // A negative result means the text is not a note name. The pitch is left as it was and the
    // pitch item is reported.
    if (p < 0) return kHauteur;
    s.pitch = static_cast<int8_t>(p);
  }
  if (!LitNombreItem(d, kDecalageAccord, -100, 100, false, &v)) return kDecalageAccord;
  s.shift = static_cast<int8_t>(v);
  // On a piano-roll staff the head items are hidden, so the style keeps its value.
  if (s.pitch >= 0 && !PorteePianoRoll()) s.style = static_cast<uint8_t>(GetDefileurTete(d, kDefileurTete));
  // Outside multi-selection the ticks are hidden and ignored, and the three knobs always count.
  const bool fixes[3] = {!e.multiSelection || GetValItem(d, kFixeFlottant) != 0,
                         !e.multiSelection || GetValItem(d, kFixeVelocite) != 0,
                         !e.multiSelection || GetValItem(d, kFixeLongueur) != 0};
  s.startDelay = fixes[0] ? static_cast<float>(GetShortPotardItem(d, kFlottant)) : kFlottantInchange;
  s.velocity = fixes[1] ? static_cast<uint8_t>(GetShortPotardItem(d, kVelocite)) : kVelociteInchangee;
  s.playedLength = fixes[2] ? static_cast<float>(GetShortPotardItem(d, kLongueurJouee)) : kLongueurInchangee;
  // The volume knob and the reversed-tie tick are hidden on a piano roll, so their fields are left
  // alone there.
  if (!PorteePianoRoll()) {
    s.volume = static_cast<uint8_t>(GetShortPotardItem(d, kVolume));
    Bit(s.flags, EvtLiaisonInversee, GetValItem(d, kLiaisonInversee) != 0);
  }
  if (s.pitch <= 0) {
    uint8_t notation = static_cast<uint8_t>(s.notation);
    // Bit 0x10 of notation means centring for a rest, but is one of the accidental ticks for a
    // note. The pitch must therefore be tested before it is written.
    if (s.pitch < 0) Bit(notation, 0x10, GetValItem(d, kCentre) != 0);
    s.notation = static_cast<int8_t>(notation);
    if (s.pitch < 0) {
      // For a rest, the stem-height byte holds this signed second value.
      if (!LitNombreItem(d, kValeurB, -127, 127, false, &v)) return kValeurB;
      Champ(ce::kHauteurHampe) = static_cast<uint8_t>(static_cast<int8_t>(v));
    }
  }
  return 0;
}

// ---- Tab 1 ----------------------------------------------------------------------------------

void RemplitOngletAlteration(DialogPtr d) {
  const EvenementRecord& s = E().copie;
  const bool montre = s.pitch > 0;
  // Without a positive pitch the whole tab is hidden, and LitOngletAlteration then stores nothing.
  MontrePlage(d, montre, 9, 30);
  if (!montre) return;
  // The low three bits hold the accidental choice and bits 3 to 5 three separate ticks. With 0x0B,
  // the low bits give 3, found at index 3, so radio 13 lights, and bit 3 ticks item 16. Low bits
  // of 6 or 7 match no entry and leave radio 10 lit.
  const uint8_t n = static_cast<uint8_t>(s.notation);
  int16_t radio = kAlteration0;
  for (int16_t i = 0; i < 6; ++i)
    if (kChoixAlteration[i] == (n & 7)) radio = static_cast<int16_t>(kAlteration0 + i);
  SetRadioGroupe(d, kAlteration0, kAlteration5, radio);
  for (int16_t i = 0; i < 3; ++i) SetValItem(d, static_cast<int16_t>(kAlterationBit3 + i), (n >> (3 + i)) & 1);
  SetValTexteItem(d, kDecalageAlteration, GetDecalageAlteration(s));
}

void ItemOngletAlteration(DialogPtr d, int16_t item) {
  if (item >= kAlteration0 && item <= kAlteration5) SetRadioGroupe(d, kAlteration0, kAlteration5, item);
  else if (item >= kAlterationBit3 && item <= kAlterationBit3 + 2) InverseValItem(d, item);
}

int16_t LitOngletAlteration(DialogPtr d) {
  EvenementRecord& s = E().copie;
  if (s.pitch <= 0) return 0;
  int32_t v = 0;
  if (!LitNombreItem(d, kDecalageAlteration, -21, 21, false, &v)) return kDecalageAlteration;
  SetDecalageAlteration(s, static_cast<int8_t>(v));
  // Starting from the stored byte keeps bits 6 and 7, which this tab does not show. From 0x42,
  // radio 14 replaces the low bits with 4 and gives 0x44.
  uint8_t n = static_cast<uint8_t>(s.notation);
  for (int16_t i = 0; i < 6; ++i)
    if (GetValItem(d, static_cast<int16_t>(kAlteration0 + i))) n = static_cast<uint8_t>((n & ~7) | kChoixAlteration[i]);
  for (int16_t i = 0; i < 3; ++i)
    Bit(n, static_cast<uint8_t>(0x08 << i), GetValItem(d, static_cast<int16_t>(kAlterationBit3 + i)) != 0);
  s.notation = static_cast<int8_t>(n);
  return 0;
}

// ---- Tab 2 ----------------------------------------------------------------------------------

namespace {
// Runs as the action of both point knobs. The value goes into the copy before the preview is
// redrawn, so the drawing can follow the knob without waiting for LitOngletDisposition.
void PotardPoint(DialogPtr d, int16_t item) {
  const int32_t v = GetShortPotardItem(d, item);
  Champ(item == kPointX ? ce::kPointDecalageX : ce::kPointDecalageY) =
      static_cast<uint8_t>(static_cast<int8_t>(v < -32 ? -32 : v > 32 ? 32 : v));
  DessineApercuSymbole(d, kItemApercu);
}
}  // namespace

void RemplitOngletDisposition(DialogPtr d) {
  const EvenementRecord& s = E().copie;
  SetValItem(d, kBit6, (s.flags >> 6) & 1);
  SetValItem(d, kBit7, (s.flags >> 7) & 1);
  for (int16_t item : {kPointX, kPointY}) {
    int32_t v = static_cast<int8_t>(Champ(item == kPointX ? ce::kPointDecalageX : ce::kPointDecalageY));
    // Keeps a stored offset within the knob's bounds: 40 becomes 32.
    v = v < -32 ? -32 : v > 32 ? 32 : v;
    CreePotardItemBornes(d, item, v, -32, 32);
    SetActionItem(d, item, PotardPoint);
  }
}

void ItemOngletDisposition(DialogPtr d, int16_t item) {
  if (item == kBit6 || item == kBit7) InverseValItem(d, item);
}

int16_t LitOngletDisposition(DialogPtr d) {
  EvenementRecord& s = E().copie;
  // Only bits 6 and 7 of the flags belong to this tab; the lower ones are handled by tab 0 and
  // must survive.
  Bit(s.flags, 0x40, GetValItem(d, kBit6) != 0);
  Bit(s.flags, 0x80, GetValItem(d, kBit7) != 0);
  for (int16_t item : {kPointX, kPointY}) {
    // Both knobs are read again with the same limits as in PotardPoint, so the stored offsets
    // match the final knob positions even if no action ran.
    int32_t v = GetShortPotardItem(d, item);
    v = v < -32 ? -32 : v > 32 ? 32 : v;
    Champ(item == kPointX ? ce::kPointDecalageX : ce::kPointDecalageY) = static_cast<uint8_t>(static_cast<int8_t>(v));
  }
  return 0;
}
