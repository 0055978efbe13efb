/*
 * Handles the header column beside a staff and the pop-up menus it opens. A click becomes an icon
 * number, which ActionEntetePortee turns into a play switch change, a dialog, the effects pop-up
 * or the staff menu. The staff menu is built by ConstruitMenuPortee, tracked by MenuPortee and
 * carried out by ChoixMenuPortee, and these agree on the item numbers: common items first, a
 * separator, then the items added by the staff's kind. Dialogs, menu tracking and header redraws
 * go through the RappelsParticulieres hook table. Play switch changes are passed on to staves
 * generated from the staff and to its group.
 */
#include "engine/stafftypes/EntetesPortees.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/PorteesParticulieres.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Groupes.h"
#include "engine/score/Tablature.h"
#include "engine/score/Document.h"
#include "engine/stream/Courbes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// RemapAideMenuPortee knows the staff menu by this id.
constexpr int16_t kMenuPortee = 301;
constexpr int16_t kListeMenuPortee = 1006;
constexpr int16_t kItemsCommuns = 14;
// Follows from the 14 common items and the separator, which is item 15. A change to the number of
// common items must change this too.
constexpr int16_t kPremierItemType = 16;

bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

PartitionHandle Score(PorteeHandle staff) { return (*staff)->score; }

// 0 for a missing score or staff table, so loops bounded by it need no null test of their own.
int16_t NbPortees(PartitionHandle score) {
  return score != nullptr && *score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

PorteeHandle PorteeIndex(DocumentPartition* doc, int16_t index) {
  // Null for an index out of range or a missing document. Callers test the result with Valide.
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (index < 0 || index >= NbPortees(score)) return nullptr;
  return (*score)->staves[index];
}

bool ToucheMaj() { return (RappelsParticulieres().modificateurs() & shiftKey) != 0; }
bool ToucheCommande() { return (RappelsParticulieres().modificateurs() & cmdKey) != 0; }

void Redessine(DocumentPartition* doc, uint16_t flags) { InvalideZoneModesVue(doc, flags); }

void SetLecture(PorteeHandle staff, uint8_t value) {
  (*staff)->playbackSwitch1 = value;
  (*staff)->playbackSwitch2 = value;
}

// A generated staff names its source by staff index, so `source` is compared with that and not
// with a handle.
bool EstGeneree(PorteeHandle staff, int16_t source) {
  const int32_t o = (*staff)->origin;
  return (o == 4 || o == 6 || o == 8) && (*staff)->sourceIndex == source;
}

// Every staff shown with the header redrawn after a play switch change.
void RedessineEntetes(DocumentPartition* doc, PartitionHandle score) {
  for (int16_t i = 0; i < NbPortees(score); i++) RappelsParticulieres().redessineEntete(doc, (*score)->staves[i]);
}

void BasculeLectureIcone(DocumentPartition* doc, PorteeHandle staff) {
  PartitionHandle score = Score(staff);
  // The new state comes from the clicked staff alone. With Shift, the staves in the mixer all take
  // that one value instead of each flipping its own.
  const uint8_t inverse = (*staff)->playbackSwitch1 ? 0 : 1;
  if (ToucheMaj()) {
    for (int16_t i = 0; i < NbPortees(score); i++) {
      PorteeHandle p = (*score)->staves[i];
      if (!EstPorteeDansMixeur(p)) continue;
      SetLecture(p, inverse);
      PropageEtatLecturePortee(score, p);
    }
  } else {
    SetLecture(staff, inverse);
    PropageEtatLecturePortee(score, staff);
    PropageEtatLectureGroupe(score, staff);
  }
  // The change may have reached other staves through generation or the group, so the headers of
  // all staves are redrawn.
  RedessineEntetes(doc, score);
  RappelsParticulieres().rafraichitMixeur(doc);
  Redessine(doc, 1);
}

void EffetIcone(DocumentPartition* doc, PorteeHandle staff, Point where) {
  // False means nothing was picked, so nothing needs a redraw.
  if (!PopupEffetsPortee(staff, where)) return;
  PartitionHandle score = Score(staff);
  if ((*staff)->outputMode == 1) RappelsParticulieres().libereTamponsPortees(score);
  RappelsParticulieres().redessineEntete(doc, staff);
  if (ToucheMaj() && score != nullptr) {
    int32_t premier = (*score)->firstSelectedStaff, dernier = (*score)->lastSelectedStaff;
    // Shift copies the choice to the selected staves, but a selection of fewer than two means the
    // whole score: with staff 2 alone selected out of 6, the range becomes 0 to 5.
    if (premier < 0 || dernier <= premier) premier = 0, dernier = NbPortees(score) - 1;
    dernier = std::min<int32_t>(dernier, NbPortees(score) - 1);
    for (int32_t i = std::max(0, premier); i <= dernier; i++) {
      PorteeHandle p = (*score)->staves[i];
      // Staves of one line or none keep their own effect.
      if (p == staff || (*p)->lineCount <= 1) continue;
      (*p)->currentEffect = (*staff)->currentEffect;
      (*p)->outputMode = (*staff)->outputMode;
    }
  }
  Redessine(doc, 1);
  RappelsParticulieres().invalideCaches11(score);
}

void DialogueInstrumentIcone(DocumentPartition* doc, PorteeHandle staff) {
  // The document is made active just when the dialog reports a change.
  if (RappelsParticulieres().dialogueInstrument(doc, staff)) EngineActiveDocument(doc, staff);
}

void Coche(MenuRecord* menu, int16_t item, bool on) { CheckItem(menu, item, on); }

bool TypeParmi(int32_t kind, std::initializer_list<int32_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

void Desactive(MenuRecord* menu, int16_t item, bool off) {
  if (off) DisableMenuItem(menu, item);
  else EnableMenuItem(menu, item);
}

// Choosing the mode already set turns it off: mode 2 on a staff in mode 2 gives 0.
void BasculeModeSortie(DocumentPartition* doc, PorteeHandle staff, int32_t mode) {
  (*staff)->outputMode = (*staff)->outputMode == mode ? 0 : mode;
  // The header's curve button shows the mode.
  RappelsParticulieres().redessineEntete(doc, staff);
  Redessine(doc, 1);
  RappelsParticulieres().invalideCaches11(Score(staff));
}

// ---- Effect popup

constexpr int16_t kListeModes = 1138, kListeCommandes = 1139, kListeEffets = 1140, kListeEffetsPlus = 1141;

// Character marks of the effects the staff has a record for (running or bypassed).
constexpr uint8_t kMarqueEffetActif = 0xA5, kMarqueEffetInactif = '-';

// How many items each part of the effects pop-up has and where it starts. Menu items count from 1,
// so a start of 0 means the part is absent.
struct ItemsEffets {
  int16_t modes = 0, effets = 0, effetsPlus = 0, commandes = 0;
  int16_t premierEffet = 0, premierPlus = 0, premiereCommande = 0;
};

void AjouteListe(MenuRecord* menu, int16_t liste, int16_t* nb) {
  *nb = NbChainesListe(liste);
  for (int16_t i = 1; i <= *nb; i++) {
    const char* t = GetChaineListe(liste, i);
    // An empty string still gets an item. Leaving it out would shift the later items away from
    // their list entries.
    AppendMenuItemTextUTF8(menu, t[0] != 0 ? t : " ");
  }
}

void Separateur(MenuRecord* menu) {
  AppendMenu(menu, "-");
  // The separator takes an item number as well, and being the last item, the count is its number.
  DisableMenuItem(menu, CountMenuItems(menu));
}

ParamEffetRecord* ParamEffet(PorteeHandle staff, int32_t i) {
  // Points into the staff's effectCurves block. A negative index, which is what a failed search
  // gives, yields null.
  return i >= 0 ? reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves) + i : nullptr;
}

void MarqueEffets(MenuRecord* menu, PorteeHandle staff, int16_t premier, int16_t nb, int32_t rang) {
  char texte[kTailleTamponChaine + 64];
  for (int16_t k = 0; k < nb; k++) {
    const int16_t item = static_cast<int16_t>(premier + k);
    // Effects are numbered through both lists, and `rang` is the number of entries in the lists
    // before this one. If the first list has 12, the second list starts with effect 13.
    const OSType code = GetCodeEffet(rang + k + 1);
    const int32_t i = TrouveParamEffetPortee(staff, code);
    if (i >= 0) {
      if (EstParamEffetActif(ParamEffet(staff, i))) {
        SetItemMark(menu, item, kMarqueEffetActif);
      } else {
        SetItemMark(menu, item, kMarqueEffetInactif);
        GetMenuItemTextUTF8(menu, item, texte, kTailleTamponChaine);
        // The item text fills at most kTailleTamponChaine bytes, which leaves the 64 added to the
        // buffer for the suffix.
        std::snprintf(texte + std::strlen(texte), 64, "%s", GetChaineMessage(473));
        SetMenuItemTextUTF8(menu, item, texte);
      }
    }
    if (code != 0 && code == (*staff)->currentEffect) CheckItem(menu, item, true);
  }
}

}  // namespace

int16_t HauteurIconeEntete() { return IsIconeZoomAffichee() ? 24 : 12; }

// Least form: the margin column beside the staff's frame in the scrolled view (24 or 12 wide); the
//   page view's header places are not looked up.
void GetRectEntetePortee(DocumentPartition*, PorteeHandle staff, bool, Rect* out) {
  // Set to empty first, so an invalid staff yields an empty rectangle. Otherwise the column ends
  // at the frame's left edge: with the frame at 100 and small icons it runs from 88 to 100.
  if (out == nullptr) return;
  *out = Rect{};
  if (!Valide(staff)) return;
  const Rect& f = (*staff)->frame;
  const int16_t largeur = HauteurIconeEntete();
  *out = Rect{f.top, static_cast<int16_t>(f.left - largeur), f.bottom, f.left};
}

void GetRectEnteteIconesPortee(DocumentPartition* doc, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  if (doc == nullptr) return;
  *out = doc->rectVue;
  // The widest header among the displayed staves counts, plus one icon column: headers of 40 and
  // 60 with small icons move the left edge by 72.
  int16_t entete = 0;
  if (PartitionHandle score = doc->currentScore)
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if (PorteeHandle st = (*score)->staves[i]; st && (*st)->shown) entete = std::max(entete, (*st)->headerWidth);
  out->left = static_cast<int16_t>(out->left + entete + HauteurIconeEntete());
}

bool EstDansBandeEntetePortee(DocumentPartition* doc, int16_t v, PorteeHandle staff, int16_t) {
  Rect r{};
  GetRectEntetePortee(doc, staff, false, &r);
  // An empty rectangle is replaced by a 16 by 16 one at the same corner.
  if (r.bottom <= r.top || r.right <= r.left) r = Rect{r.top, r.left, static_cast<int16_t>(r.top + 16), static_cast<int16_t>(r.left + 16)};
  // The band is the last two units of the header: for a bottom of 50, v is 48 or 49.
  return r.bottom - 2 <= v && v < r.bottom;
}

void ClicEntetePortee(DocumentPartition* doc, Point where, int16_t index, bool pageView) {
  PorteeHandle staff = PorteeIndex(doc, index);
  // Tempo staves take no header clicks.
  if (!Valide(staff) || (*staff)->kind == TypePorteeTempo) return;
  Rect r{};
  GetRectEntetePortee(doc, staff, pageView, &r);
  // Icons are stacked from the top, each as high as the column is wide: with the top at 100 and
  // small icons, a click at 127 is icon 2.
  const int32_t n = (where.v - r.top) / HauteurIconeEntete();
  if (n < 0) return;
  ActionEntetePortee(doc, where, index, n);
}

void ActionEntetePortee(DocumentPartition* doc, Point where, int16_t index, int32_t n) {
  PorteeHandle staff = PorteeIndex(doc, index);
  if (!Valide(staff)) return;
  const int32_t kind = (*staff)->kind;
  int32_t c = n;
  // Brings the icon's place to one common numbering. Drum staves lack the first icon, so theirs
  // start at 1. The two kinds below use codes 1 to 3, and anything lower in their column becomes
  // 1, which opens the staff menu through the default case.
  if (kind == TypePorteeBatterie) c = n + 1;
  else if (kind == TypePorteeType3 || kind == TypePorteeAudio) c = n <= 2 ? n + 1 : 1;
  const int16_t lignes = (*staff)->lineCount;
  switch (c) {
    case 0: RappelsParticulieres().popupNomPortee(doc, staff, where); break;
    case 2: BasculeLectureIcone(doc, staff); break;
    case 3: EffetIcone(doc, staff, where); break;
    case 4:
      // From here to case 7 an icon works only with the right number of staff lines. With another
      // number the click does nothing and does not fall back to the menu.
      if (lignes >= 2) DialogueInstrumentIcone(doc, staff);
      break;
    case 5:
      if (lignes > 3 && RappelsParticulieres().choisitTypeTablature(doc, staff) > 0) {
        EngineActiveDocument(doc, staff);
        RedessineDocument(doc);
      }
      break;
    case 6:
      if (lignes == 5) RappelsParticulieres().dialogueLois(doc, staff);
      break;
    case 7:
      if (lignes == 5) {
        DialogueInstrumentPortee(staff);
        RedessineDocument(doc);
      }
      break;
    default: MenuPortee(doc, staff, where); break;
  }
}

MenuRecord* ConstruitMenuPortee(DocumentPartition* doc, PorteeHandle staff) {
  // A kind without its own menu function gets no menu at all. The caller owns the menu returned
  // and disposes of it.
  if (!Valide(staff) || (*staff)->ops.remplitMenu == nullptr) return nullptr;
  MenuRecord* menu = NewMenu(kMenuPortee, "");
  if (menu == nullptr) return nullptr;
  // A document of this kind gets a one-item menu. MenuPortee tests the same kind again, because
  // the item numbers used below do not apply to it.
  if (doc != nullptr && doc->kind == 1) {
    AppendMenuItemTextUTF8(menu, GetChaineListe(kListeMenuPortee, 7));
    return menu;
  }
  for (int16_t i = 1; i <= kItemsCommuns; i++) {
    const char* t = GetChaineListe(kListeMenuPortee, i);
    AppendMenuItemTextUTF8(menu, t[0] != 0 ? t : " ");
  }
  Separateur(menu);
  const PorteeRecord& s = **staff;
  const int32_t k = s.kind;
  TablatureRecord** part = GetPartStaffRecord(staff);
  const uint8_t drapeaux = part != nullptr && *part != nullptr ? (*part)->flags : 0;
  Coche(menu, 1, s.playbackSwitch1 != 0);
  // The kinds for which items 4 and 7 to 11 are disabled are tested again in ChoixMenuPortee, so a
  // change here needs the same change there.
  Desactive(menu, 4, k == TypePorteeType3);
  Coche(menu, 5, s.keySignatureShown != 0);
  Desactive(menu, 5, TypeParmi(k, {2, 3, 4, 10}));
  Desactive(menu, 7, k == TypePorteeTempo);
  Desactive(menu, 8, TypeParmi(k, {3, 4, 10}));
  Coche(menu, 9, s.outputMode == 1);
  Desactive(menu, 9, TypeParmi(k, {3, 4, 10}));
  Coche(menu, 10, s.outputMode == 2);
  Desactive(menu, 10, TypeParmi(k, {3, 4, 10}));
  Desactive(menu, 11, TypeParmi(k, {2, 3, 4, 9, 10, 11}));
  // On a tablature staff this item also needs one of the two low flag bits of the part's record.
  // Without a record the flags count as 0 and the item stays off.
  Desactive(menu, 12, TypeParmi(k, {2, 3, 4, 9, 10, 11}) || (k == TypePorteeTablature && (drapeaux & 0x03) == 0));
  Coche(menu, 13, k == TypePorteeTablature);
  Desactive(menu, 13, part == nullptr);
  Coche(menu, 14, GetAffichagesPortee(staff));
  (*staff)->ops.remplitMenu(staff, menu);
  return menu;
}

namespace {

// The staff of the pop-up being tracked, for the help of its kind's items.
PorteeHandle gPorteeAideMenu = nullptr;
[[maybe_unused]] const bool kEntetesPorteesPorteeAideMenuReset =
    RegisterStateReset(StateLayer::kEngine, [] { gPorteeAideMenu = nullptr; });

void RemapAideMenuPortee(int16_t* menu, int16_t* item) {
  // Only the staff menu is remapped. The common items keep their own help, as AideMenuPortee gives
  // list 0 for them. An item of a tablature staff's own part turns into menu 314 - 10000 = -9686.
  if (*menu != kMenuPortee) return;
  int16_t entree = 0;
  const int16_t liste = AideMenuPortee(gPorteeAideMenu, *item, &entree);
  if (liste == 0) return;
  *menu = static_cast<int16_t>(liste - 10000);
  *item = entree;
}

}  // namespace

void MenuPortee(DocumentPartition* doc, PorteeHandle staff, Point where) {
  MenuRecord* menu = ConstruitMenuPortee(doc, staff);
  if (menu == nullptr) return;
  // Counted before the menu is disposed of, because the size of the kind's part is worked out from
  // it afterwards.
  const int16_t items = CountMenuItems(menu);
  // The remap function receives no staff, so this holds it while the menu is tracked. Both the
  // hook and the handle are cleared before the choice is acted on.
  gPorteeAideMenu = staff;
  EnginePoseHookAideMenu(RemapAideMenuPortee);
  const int32_t choix = RappelsParticulieres().suitMenu(menu, where);
  EnginePoseHookAideMenu(nullptr);
  gPorteeAideMenu = nullptr;
  DisposeMenu(menu);
  // The item number is the low half of the result, and 0 means that nothing was chosen.
  const int16_t item = static_cast<int16_t>(choix & 0xFFFF);
  if (choix == 0 || item <= 0) return;
  if (doc != nullptr && doc->kind == 1) {
    RappelsParticulieres().basculeVueTablature(doc, staff);
    return;
  }
  // Items after the separator belong to the kind: of 18 items, 3 are its own.
  ChoixMenuPortee(doc, staff, item, static_cast<int16_t>(std::max(0, items - (kPremierItemType - 1))));
}

void ChoixMenuPortee(DocumentPartition* doc, PorteeHandle staff, int32_t item, int16_t kindItems) {
  if (!Valide(staff) || item <= 0) return;
  const RappelsPorteesParticulieres& r = RappelsParticulieres();
  PartitionHandle score = Score(staff);
  if (item >= kPremierItemType) {
    // The kind's commands count from 1, so item 17 is command 2. The view is redrawn only when the
    // command reports that it did something.
    const int32_t n = item - (kPremierItemType - 1);
    if (n <= kindItems && (*staff)->ops.commandeMenu != nullptr && (*staff)->ops.commandeMenu(staff, n))
      Redessine(doc, 15);
    return;
  }
  const int32_t k = (*staff)->kind;
  switch (item) {
    case 1: {
      const uint8_t inverse = (*staff)->playbackSwitch1 ? 0 : 1;
      SetLecture(staff, inverse);
      PropageEtatLecturePortee(score, staff);
      // The rest of the group takes the same state, after the generated staves have been given
      // theirs.
      CopieEtatLectureGroupe(staff);
      r.redessineEntete(doc, staff);
      r.rafraichitMixeur(doc);
      break;
    }
    // The name is edited on the staff that heads the group, whichever member was clicked.
    case 2: r.dialogueNomPortee(doc, GetTeteGroupePortee(staff)); break;
    case 3:
      if (r.editeReglagesPortee(doc, staff)) r.miseEnPage(doc);
      break;
    case 4:
      if (k != TypePorteeType3) r.dialogueNumerotation(doc, staff);
      break;
    case 5:
      if (IsPorteeNormale(staff)) {
        (*staff)->keySignatureShown = (*staff)->keySignatureShown ? 0 : 1;
        r.invalideGrilleAccords(doc);
        EngineActiveDocument(doc, staff);
        Redessine(doc, 15);
      }
      break;
    case 6:
      r.selectionnePortee(score, (*staff)->index);
      Redessine(doc, 15);
      break;
    case 7:
      if (k != TypePorteeTempo) r.dialogueTypePortee(doc, staff);
      break;
    case 8:
      if (!TypeParmi(k, {3, 4, 10})) DialogueInstrumentIcone(doc, staff);
      break;
    case 9:
    case 10:
      if (!TypeParmi(k, {3, 4, 10})) BasculeModeSortie(doc, staff, item == 9 ? 1 : 2);
      break;
    case 11:
      if (TypeParmi(k, {2, 3, 4, 9, 10, 11})) break;
      // The undo step is taken before the conversion, since it has to hold the state that undoing
      // returns to.
      EngineRememberUndoStepForPart(staff, 30);
      r.convertitSilencesMesure(staff);
      EngineActiveDocument(doc, staff);
      Redessine(doc, 1);
      break;
    case 12:
      if (TypeParmi(k, {2, 3, 4, 9, 10, 11})) break;
      EngineRememberUndoStepForPart(staff, 68);
      r.ligatureAuto(staff);
      EngineActiveDocument(doc, staff);
      Redessine(doc, 1);
      break;
    case 13:
      if (GetPartStaffRecord(staff) == nullptr) break;
      EngineRememberUndoStepForPart(staff, 106);
      // Turns tablature on for a staff of another kind and off for a tablature staff.
      r.changeAffichageTablature(staff, k != TypePorteeTablature);
      EngineActiveDocument(doc, staff);
      break;
    case 14:
      EngineRememberUndoStepForPart(staff, 101);
      SetAffichagesPortee(staff, !GetAffichagesPortee(staff));
      Redessine(doc, 1);
      EngineActiveDocument(doc, staff);
      break;
    default: break;
  }
}

int16_t AideMenuPortee(PorteeHandle staff, int16_t item, int16_t* entry) {
  if (entry != nullptr) *entry = 0;
  // A list of 0 means no help for the item. The entry cannot tell that, since item 16, the first
  // of the kind's own, also gives 0.
  if (!Valide(staff) || item < kPremierItemType) return 0;
  int16_t liste = 312;
  switch ((*staff)->kind) {
    case TypePorteeBatterie: liste = 313; break;
    case TypePorteeType3: liste = 315; break;
    case TypePorteeTablature: liste = 314; break;
    case TypePorteeTempo: return 0;
    default: break;
  }
  if (entry != nullptr) *entry = static_cast<int16_t>(item - kPremierItemType);
  return liste;
}

bool PopupEffetsPortee(PorteeHandle staff, Point where) {
  if (!Valide(staff)) return false;
  MenuRecord* menu = NewMenu(kMenuPortee, "");
  if (menu == nullptr) return false;
  // The parts follow as modes, effects, further effects when present, and commands, with
  // separators between. Their lengths come from string lists, so each start is read from the menu
  // as it grows.
  ItemsEffets it{};
  AjouteListe(menu, kListeModes, &it.modes);
  Separateur(menu);
  it.premierEffet = static_cast<int16_t>(CountMenuItems(menu) + 1);
  AjouteListe(menu, kListeEffets, &it.effets);
  const InstrumentRecord* instrument = (*staff)->instrument;
  // The further effects appear with the Command key held, or for a staff whose instrument has a
  // MIDI source.
  if (ToucheCommande() || (instrument != nullptr && instrument->source == FourCC("midi"))) {
    Separateur(menu);
    it.premierPlus = static_cast<int16_t>(CountMenuItems(menu) + 1);
    AjouteListe(menu, kListeEffetsPlus, &it.effetsPlus);
  }
  Separateur(menu);
  it.premiereCommande = static_cast<int16_t>(CountMenuItems(menu) + 1);
  AjouteListe(menu, kListeCommandes, &it.commandes);
  const int32_t mode = (*staff)->outputMode;
  const int32_t kind = (*staff)->kind;
  if (it.modes >= 2) CheckItem(menu, 2, mode == 1);
  if (it.modes >= 3) {
    CheckItem(menu, 3, mode == 2);
    if (kind == TypePorteeAudio || kind == TypePorteePianoRoll) DisableMenuItem(menu, 3);
  }
  if (kind == TypePorteeAudio && it.effets >= 3) DisableMenuItem(menu, static_cast<int16_t>(it.premierEffet + 2));
  const OSType courant = (*staff)->currentEffect;
  // Removing needs a current effect. The next command also needs a parameter record for that
  // effect, which the staff may not have.
  if (it.commandes >= 3 && courant == 0) DisableMenuItem(menu, static_cast<int16_t>(it.premiereCommande + 2));
  if (it.commandes >= 4 && (courant == 0 || TrouveParamEffetPortee(staff, courant) < 0))
    DisableMenuItem(menu, static_cast<int16_t>(it.premiereCommande + 3));
  MarqueEffets(menu, staff, it.premierEffet, it.effets, 0);
  if (it.premierPlus != 0) MarqueEffets(menu, staff, it.premierPlus, it.effetsPlus, it.effets);
  const int32_t choix = RappelsParticulieres().suitMenu(menu, where);
  DisposeMenu(menu);
  const int16_t item = static_cast<int16_t>(choix & 0xFFFF);
  if (choix == 0 || item <= 0) return false;
  // A mode and an effect exclude each other in this menu: picking a mode clears the effect, and
  // picking an effect sets the mode to 0. Items 1, 2 and 3 give modes 0, 1 and 2.
  if (item <= it.modes) {
    (*staff)->currentEffect = 0;
    (*staff)->outputMode = item == 2 ? 1 : item == 3 ? 2 : 0;
    return true;
  }
  (*staff)->outputMode = 0;
  // The test on `premier` keeps an absent part, whose start is 0, from matching an item.
  auto dans = [](int16_t i, int16_t premier, int16_t nb) { return premier != 0 && i >= premier && i < premier + nb; };
  if (dans(item, it.premierEffet, it.effets)) {
    (*staff)->currentEffect = GetCodeEffet(item - it.premierEffet + 1);
  } else if (dans(item, it.premierPlus, it.effetsPlus)) {
    (*staff)->currentEffect = GetCodeEffet(it.effets + item - it.premierPlus + 1);
  } else if (dans(item, it.premiereCommande, it.commandes)) {
    switch (item - it.premiereCommande + 1) {
      case 1: RappelsParticulieres().dialogueEffets(staff); break;
      case 2: RappelsParticulieres().dialogueEffet(staff, (*staff)->currentEffect); break;
      case 3:
        // Removal is the command that takes an undo step here, and it is taken before the record
        // goes.
        EngineRememberUndoStepForPart(staff, 152);
        SupprimeParamEffet(staff, (*staff)->currentEffect);
        EngineActiveDocument(nullptr, nullptr);
        break;
      case 4: ActiveParamsEffetPortee(staff, true); break;
      case 5: ActiveParamsEffetPortee(staff, false); break;
      default: break;
    }
  }
  return true;
}

void PropageEtatLecturePortee(PartitionHandle score, PorteeHandle staff) {
  if (!Valide(staff)) return;
  const int16_t source = (*staff)->index;
  const uint8_t lecture = (*staff)->playbackSwitch1;
  for (int16_t i = 0; i < NbPortees(score); i++) {
    PorteeHandle p = (*score)->staves[i];
    // Reaches staves generated directly from this one. With play off both their switches go to 0;
    // with play on the second follows the source's second switch.
    if (p == staff || !EstGeneree(p, source)) continue;
    (*p)->playbackSwitch1 = lecture;
    (*p)->playbackSwitch2 = lecture ? (*staff)->playbackSwitch2 : lecture;
  }
}

void CopieEtatLectureGroupe(PorteeHandle staff) {
  if (!Valide(staff)) return;
  const uint8_t lecture = (*staff)->playbackSwitch1;
  // Starts at the group's head, so members before the given staff are reached as well as those
  // after it.
  for (PorteeHandle p = GetTeteGroupePortee(staff); p != nullptr; p = GetPorteeSuivanteGroupe(p)) {
    if (p != staff) SetLecture(p, lecture);
  }
}
