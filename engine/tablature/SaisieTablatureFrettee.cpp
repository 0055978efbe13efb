// Note entry on a fretted tablature: the string under a click, the free strings of a chord and
// the fret pop-up menu.
#include "engine/tablature/TablatureFrettee.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/DessinTablatureFrettee.h"
#include "engine/editing/PartieTablature.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Bit of the event's flags for a string and fret held by choice. The code here sets it on staves
// that are not tablature staves.
constexpr uint8_t kPositionFixee = 0x20;
constexpr uint8_t kSelectionne = 0x04;  // second flag byte
constexpr int16_t kIdMenuCases = 31061;
// The table of choices has one entry more than this, because menu items count from 1.
constexpr int16_t kItemsMax = 100;

bool ValideSaisie(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// The count is limited to the size of the per-string arrays, since the loops here use it as their
// bound.
int32_t NbCordesSaisie(TablatureRecord** r) { return std::clamp<int32_t>((*r)->stringCount, 0, kCordesFretteesMax); }

// An unknown notation is handled as figures, the same case as the default branch of
// AjoutePositions.
int32_t ModeSaisie(TablatureRecord** r) {
  const int32_t m = (*r)->notationKind;
  return m >= ModeTabChiffres && m <= ModeTabCordes ? m : ModeTabChiffres;
}

// The position of a note sits in secondLink, with the fret in the low byte and the string in the
// high byte. String 2, fret 5 is 0x0205. Both bytes are read back as signed, so 0xFF means -1, no
// string or no fret. The casts through uint16_t keep the sign of the field out of the shift.
int8_t CaseSaisie(const EvenementRecord& e) { return static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF); }
int8_t CordeSaisie(const EvenementRecord& e) { return static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) >> 8); }
void PlaceSaisie(EvenementRecord* e, int32_t string, int32_t fret) {
  e->secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
}

// Pitch of a fret on a string for the menu's choices: a harmonic's sound, else the validating
// form; -1 when there is none.
int32_t HauteurChoix(TablatureRecord** r, bool harmonic, int32_t fret, int32_t string) {
  const int32_t p = harmonic ? HauteurFlageolet(r, fret, string) : HauteurCaseTab(r, fret, string);
  return p >= 0 && p <= 127 ? p : -1;
}

bool SelectionSaisie(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return false;
  // A time range is enough on its own; otherwise every staff is searched for one marked event.
  if ((*score)->selectionEnd > (*score)->selectionStart) return true;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle st = (*score)->staves[s];
    for (int32_t n = 0; ValideSaisie(st) && n < (*st)->eventCount; ++n) {
      const EvenementRecord* e = EvenementPartie(st, n);
      if (e != nullptr && (e->marks & kSelectionne) != 0) return true;
    }
  }
  return false;
}

// What one menu item does.
struct ChoixCase {
  int16_t kind;  // 0 none, 1 next free string, 2 to the selection, 3 fixed, 4 harmonic, 5 a position
  int16_t string, fret;
};

// The choices are indexed by menu item number, so entry 0 is never filled. An entry left at kind 0
// does nothing when picked.
struct MenuCases {
  MenuRef menu = nullptr;
  ChoixCase choix[kItemsMax + 1] = {};
  int16_t count = 0;
  int16_t courant = 0;  // the item of the current fret
};

bool AjouteCase(MenuCases* m, const char* text, bool enabled, bool checked, ChoixCase c) {
  if (m->count >= kItemsMax) return false;
  AppendMenuItemTextUTF8(m->menu, text != nullptr && text[0] != 0 ? text : " ");
  // The item number is read back from the menu and used as the index, which keeps the table and
  // the menu in step.
  const int16_t n = CountMenuItems(m->menu);
  if (enabled) EnableMenuItem(m->menu, n);
  else DisableMenuItem(m->menu, n);
  CheckItem(m->menu, n, checked);
  m->count = n;
  m->choix[n] = c;
  return true;
}

// Item 5 on: the positions of the string in the notation mode.
void AjoutePositions(MenuCases* m, TablatureRecord** r, int32_t string, bool harmonic, int32_t fretCourant) {
  const DonneesFrettees* d = Frettees(r);
  const CordeFrettee& c = d->strings[string];
  char text[24];
  // Adds one position and remembers its item number when it is the current one, so that the menu
  // can open on it. For a harmonic, a fret that gives no harmonic on that string is still listed,
  // but disabled.
  auto position = [&](int32_t fret, int32_t s, const char* label) {
    const bool permis = !harmonic || HauteurFlageolet(r, fret, s) >= 0;
    if (AjouteCase(m, label, permis, false, ChoixCase{5, static_cast<int16_t>(s), static_cast<int16_t>(fret)}) &&
        s == string && fret == fretCourant)
      m->courant = m->count;
  };
  switch (ModeSaisie(r)) {
    case ModeTabLettres:
      // From string index 6 on, letters do not stand for frets: the menu offers the open strings
      // beyond the sixth instead. With eight strings these are indexes 6 and 7, both at fret 0.
      if (string > 5) {
        for (int32_t s = 6; s < NbCordesSaisie(r); ++s) {
          LibelleCaseTab(r, text, 0, s);
          position(0, s, text);
        }
        return;
      }
      for (int32_t p = 0; p < c.fretCount; ++p) {
        LibelleCaseTab(r, text, p, string);
        position(p, string, text);
      }
      return;
    case ModeTabDiatonique: {
      position(0, string, "0");
      // The open string is listed first, then the range goes on from the first fret, or from 2
      // when that is 0. With firstFret 0 and fretCount 10 the entries are 0 and 2 to 9; with 5 and
      // 4 they are 0 and 5 to 8.
      const int32_t debut = c.firstFret == 0 ? 2 : c.firstFret;
      for (int32_t p = debut; p <= c.firstFret + c.fretCount - 1; ++p) {
        LibelleCaseTab(r, text, p, string);
        position(p, string, text);
      }
      return;
    }
    case ModeTabEtiquettes:
      for (int32_t p = 0; p < c.fretCount; ++p) {
        LibelleCaseTab(r, text, p, string);
        position(p, string, text);
      }
      return;
    case ModeTabCordes:
      // In this notation the choice is the string itself, so each string gets one entry at fret 0.
      for (int32_t s = 0; s < NbCordesSaisie(r); ++s) {
        LibelleCaseTab(r, text, 0, s);
        position(0, s, text);
      }
      return;
    default:
      position(0, string, "0");
      // The open string comes first, then the frets above firstFret. With firstFret 5 and
      // fretCount 13 the entries are 0 and 6 to 17.
      for (int32_t p = c.firstFret + 1; p <= c.firstFret + c.fretCount - 1; ++p) {
        std::snprintf(text, sizeof text, "%d", p);
        position(p, string, text);
      }
      return;
  }
}

// The other free strings that play the note's pitch, as "String %d, fret %d".
void AjouteAutresPositions(MenuCases* m, PorteeHandle staff, TablatureRecord** r, int32_t n, const EvenementRecord& e,
                           bool harmonic) {
  uint8_t busy[kCordesFretteesMax] = {};
  bool autre = false;
  ChercheCordeLibre(staff, n, busy, &autre);
  const int32_t propre = CordeSaisie(e);
  // The note's own string is marked as taken too, so that its present place is not offered as
  // another one.
  if (propre >= 0 && propre < kCordesFretteesMax) busy[propre] = 1;
  const int32_t depart = propre;
  for (int32_t k = 0; k < NbCordesSaisie(r) && m->count < kItemsMax; ++k) {
    int32_t s = -1, f = -1;
    // The search ends at the first failure, and the string count bounds the number of tries.
    if (!ChoisitCordeLibre(r, e.pitch, harmonic, depart, &s, &f, false, busy)) return;
    char text[kTailleTamponChaine];
    // Strings are counted from 0 inside and from 1 for the user: index 2 at fret 5 is shown as
    // string 3, fret 5.
    std::snprintf(text, sizeof text, GetChaineMessage(651), s + 1, f);
    char shown[kTailleTamponChaine + 2];
    std::snprintf(shown, sizeof shown, harmonic ? "<%s>" : "%s", text);
    AjouteCase(m, shown, true, false, ChoixCase{5, static_cast<int16_t>(s), static_cast<int16_t>(f)});
  }
}

}  // namespace

// Marks the strings held by the other notes of the chord that contains event n. The array is
// cleared first, so it is usable even when the staff or the event is not. The flag another tells
// whether the chord has any other note, including one without a valid string.
void ChercheCordeLibre(PorteeHandle staff, int32_t n, uint8_t busy[kCordesFretteesMax], bool* another) {
  std::fill(busy, busy + kCordesFretteesMax, 0);
  if (another != nullptr) *another = false;
  if (!ValideSaisie(staff) || EvenementPartie(staff, n) == nullptr) return;
  // EvtChaine on an event joins it to the next one. The start therefore looks at the flag of the
  // event before, and the end at the flag of the event itself: with events 4 and 5 flagged, a call
  // on any of 4, 5 or 6 gives 4 to 6.
  int32_t debut = n, fin = n;
  while (debut > 0 && (EvenementPartie(staff, debut - 1)->flags & EvtChaine) != 0) --debut;
  while (fin < (*staff)->eventCount - 1 && (EvenementPartie(staff, fin)->flags & EvtChaine) != 0) ++fin;
  for (int32_t k = debut; k <= fin; ++k) {
    const EvenementRecord* e = EvenementPartie(staff, k);
    if (k == n || e->pitch < 0) continue;
    if (another != nullptr) *another = true;
    const int32_t s = CordeSaisie(*e);
    if (s >= 0 && s < kCordesFretteesMax) busy[s] = 1;
  }
}

// Moves a note to the next free string that plays the same pitch. Rests, staves without fretted
// data and notes with no such string give false and stay unchanged.
bool ChangeCordeSymbole(PorteeHandle staff, int32_t n) {
  TablatureRecord** r = ValideSaisie(staff) ? GetPartStaffRecord(staff) : nullptr;
  EvenementRecord* e = EvenementPartie(staff, n);
  if (Frettees(r) == nullptr || e == nullptr || e->pitch < 0) return false;
  uint8_t busy[kCordesFretteesMax];
  ChercheCordeLibre(staff, n, busy, nullptr);
  int32_t s = -1, f = -1;
  if (!ChoisitCordeLibre(r, e->pitch, EstFlageoletTab(r, e), CordeSaisie(*e), &s, &f, false, busy)) return false;
  e = EvenementPartie(staff, n);
  PlaceSaisie(e, s, f);
  // On a staff that is not a tablature staff the new place is marked as held; on a tablature staff
  // the flag is left alone.
  if ((*staff)->kind != TypePorteeTablature) e->flags |= kPositionFixee;
  return true;
}

// Enters the note under a click: the height gives the string and the palette gives the fret. The
// result is the pitch, or -2 when the staff has no fretted data. With a null event the call only
// looks up the pitch, though the palette's string is still set.
int32_t SaisieTablatureAuPoint(PorteeHandle staff, int32_t y, EvenementRecord* ev) {
  TablatureRecord** r = ValideSaisie(staff) ? GetPartStaffRecord(staff) : nullptr;
  const DonneesFrettees* d = Frettees(r);
  if (d == nullptr) return -2;
  const int32_t string = CordeAuPointTab(staff, y);
  SetCordeCaseTablature(static_cast<int16_t>(string));
  const int32_t fret = GetPosCaseTablature();
  // Styles 2 and 13 are the two harmonic styles that MenuCaseTablature assigns. They count only
  // once the part is marked as having harmonics.
  const bool harmonic = d->harmonicsPresent != 0 && ev != nullptr && (ev->style == 2 || ev->style == 13);
  int32_t p;
  if (harmonic) p = HauteurFlageolet(r, fret, string);
  else p = HauteurCaseTab(r, fret, string);
  // A result outside 0 to 127 is returned as it is, and the event keeps its pitch and its place.
  if (p < 0 || p > 127 || ev == nullptr) return p;
  ev->pitch = static_cast<int8_t>(p);
  // The note goes where it was clicked: on that string at the palette's fret.
  PlaceSaisie(ev, string, ModeSaisie(r) == ModeTabCordes ? 0 : fret);
  return p;
}

int32_t NoteTabAuPoint(PorteeHandle staff, int32_t x, int32_t y) {
  const int32_t string = CordeAuPointTab(staff, y);
  if (string < 0) return -1;
  const float tete = (*staff)->metriquesVue.largeurTete;
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    const EvenementRecord* e = EvenementPartie(staff, n);
    if (e == nullptr || e->pitch < 0 || CordeSaisie(*e) != string) continue;
    const float gauche = static_cast<float>(GetXEvenement(staff, n));
    // The target is as wide as the label or a note head, whichever is larger, plus 2 on both
    // sides. A label 8 wide at x = 100 with a head of 10 answers from 98 to 112. The first match
    // in event order wins.
    const float largeur = std::max(tete, LargeurLibelleTab(staff, e, true));
    if (static_cast<float>(x) >= gauche - 2 && static_cast<float>(x) <= gauche + largeur + 2) return n;
  }
  return -1;
}

// Shows the menu and applies the choice. The result is 1 when an item was picked with no note
// under the point, so that only the palette can have changed, and 0 in the other cases, including
// a cancelled menu.
int32_t MenuCaseTablature(PorteeHandle staff, int32_t x, int32_t y, int32_t n, EvenementRecord* ev) {
  TablatureRecord** r = ValideSaisie(staff) ? GetPartStaffRecord(staff) : nullptr;
  if (Frettees(r) == nullptr) return 0;
  const int32_t string = CordeAuPointTab(staff, y);
  if (string < 0) return 0;
  const int32_t demande = n;
  // The note whose label is under the point, when the caller's hit test did not give it.
  if (EvenementRecord* e = EvenementPartie(staff, n); e == nullptr || e->pitch < 0 || CordeSaisie(*e) != string) {
    const int32_t surTab = NoteTabAuPoint(staff, x, y);
    if (surTab >= 0) n = surTab;
  }
  EvenementRecord* note = EvenementPartie(staff, n);
  if (note != nullptr && note->pitch < 0) note = nullptr;
  // The menu is built from a copy of the note. The branches that change the event fetch it again
  // by its index.
  const EvenementRecord e = note != nullptr ? *note : EvenementRecord{};
  const bool harmonic = note != nullptr && EstFlageoletTab(r, &e);
  const bool normale = (*staff)->kind != TypePorteeTablature;
  MenuCases m;
  m.menu = NewMenu(kIdMenuCases, "");
  if (m.menu == nullptr) return 0;
  AjouteCase(&m, GetChaineMessage(433), note != nullptr, false, ChoixCase{1, -1, -1});
  AjouteCase(&m, GetChaineMessage(747), note != nullptr && SelectionSaisie((*staff)->score), false, ChoixCase{2, -1, -1});
  // A separator takes the third place when the entry does not apply, so the positions start at
  // item 5 either way.
  if (normale && note != nullptr)
    AjouteCase(&m, GetChaineMessage(550), true, (e.flags & kPositionFixee) != 0, ChoixCase{3, -1, -1});
  else
    AjouteCase(&m, "-", false, false, ChoixCase{0, -1, -1});
  AjouteCase(&m, GetChaineListe(1003, 20), note != nullptr, harmonic, ChoixCase{4, -1, -1});
  // The current fret is the note's own if the note lies on the clicked string; otherwise the
  // palette's.
  const int32_t fretCourant = note != nullptr && CordeSaisie(e) == string ? CaseSaisie(e) : GetPosCaseTablature();
  AjoutePositions(&m, r, string, harmonic, fretCourant);
  const int32_t p = note != nullptr ? (harmonic ? HauteurFlageolet(r, CaseSaisie(e), CordeSaisie(e))
                                                : HauteurCordeCase(r, CordeSaisie(e), CaseSaisie(e)))
                                    : -1;
  // Other strings are offered only while the stored place still sounds at the note's pitch. A note
  // whose place and pitch disagree gets no such list.
  if (note != nullptr && ModeSaisie(r) == ModeTabChiffres && p == e.pitch) AjouteAutresPositions(&m, staff, r, n, e, harmonic);

  Point souris{};
  GetMouse(&souris);
  LocalToGlobal(&souris);
  const int32_t choisi = PopUpMenuSelect(m.menu, souris.v, souris.h, m.courant > 0 ? m.courant : 1);
  DisposeMenu(m.menu);
  // The menu's answer carries the menu id in its high word and the item in its low word. A
  // different id means that nothing was chosen.
  const int16_t item = (choisi >> 16) == kIdMenuCases ? static_cast<int16_t>(choisi & 0xFFFF) : 0;
  if (item < 1 || item > m.count) return 0;
  const ChoixCase c = m.choix[item];
  switch (c.kind) {
    case 1:
      ChangeCordeSymbole(staff, n);
      break;
    case 2:
      AppliquePositionTablatureSelection(staff, &e);
      break;
    case 3:
      if (EvenementRecord* s = EvenementPartie(staff, n)) {
        s->flags ^= kPositionFixee;
        // The part is updated when the hold is released; setting it leaves the place as it stands.
        if ((s->flags & kPositionFixee) == 0) UpdatePartStaffRecord(staff);
      }
      break;
    case 4:
      if (EvenementRecord* s = EvenementPartie(staff, n)) {
        if (harmonic) {
          s->style = 0;
        } else {
          // 80640 is two quarter notes of 40320. A quarter takes style 2, and a half note or
          // longer takes style 13. The part is marked as having harmonics, without which
          // SaisieTablatureAuPoint ignores these styles.
          s->style = static_cast<uint8_t>(s->duration < 80640 ? 2 : 13);
          Frettees(r)->harmonicsPresent = 1;
        }
        UpdatePartStaffRecord(staff);
      }
      break;
    case 5: {
      // The palette takes the position even when there is no note, so the next entry uses it.
      SetCordeCaseTablature(c.string);
      SetPosCaseTablature(c.fret);
      EvenementRecord* s = note != nullptr ? EvenementPartie(staff, n) : nullptr;
      if (s == nullptr) break;
      const int32_t h = HauteurChoix(r, harmonic, c.fret, c.string);
      // A position with no sound leaves the note as it was.
      if (h < 0) break;
      s->pitch = static_cast<int8_t>(h);
      PlaceSaisie(s, c.string, c.fret);
      if (normale) s->flags |= kPositionFixee;
      break;
    }
    default: break;
  }
  if (note != nullptr && c.kind != 0) {
    PartitionHandle score = (*staff)->score;
    if (score != nullptr && *score != nullptr && (*score)->document != nullptr) RedessineDocument((*score)->document);
  }
  // The caller's copy is of the event it asked for.
  if (note != nullptr && ev != nullptr && n == demande) {
    if (const EvenementRecord* s = EvenementPartie(staff, n)) *ev = *s;
  }
  return note == nullptr ? 1 : 0;
}
