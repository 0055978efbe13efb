// Edit codes on the events of a plain staff, the popup on a symbol and the staff popup menu
// of the plain kinds.
#include <algorithm>

#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/LigneAccordsPortee.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/language/Messages.h"
#include "engine/score/Evenements.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// The pointer reaches into the staff's events block, so fetch it again after a call that may
// insert or remove events.
EvenementRecord* Evenements(PorteeHandle staff) {
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

// Callers repeat this test after calls that may change the event count, before they use n again.
bool Valide(PorteeHandle staff, int32_t n) {
  return staff != nullptr && *staff != nullptr && (*staff)->events != nullptr && n >= 0 && n < (*staff)->eventCount;
}

void Reforme(PorteeHandle staff, int32_t n) { RappelsNotes().reformeSymbole(staff, n); }

void RefaitHauteur(PorteeHandle staff, int32_t n) {
  ClearDisplayFlag(staff, n);
  FinEditionPortee(staff);
  Reforme(staff, n);
}

// Keeps a shifted pitch within 0 to 127: 120 raised by 12 gives 127, and 5 lowered by 12 gives 0.
int8_t Hauteur(int32_t p) { return static_cast<int8_t>(std::clamp(p, 0, 127)); }

// A second voice: a copy of the event with the other stem joins it at its start.
void SecondeVoix(PorteeHandle staff, int32_t n, EvenementRecord& e) {
  // The undo step comes before the first change to the event.
  RappelsNotes().etapeAnnulation(staff, 2);
  EvenementRecord copie = e;
  // The two stems always end up opposite. An event with EvtHampeBas set loses the flag and takes
  // override 2, while its copy keeps the flag with override 1; otherwise the roles are swapped.
  if (e.flags & EvtHampeBas) {
    e.stemOverride = 2;
    e.flags &= static_cast<uint8_t>(~EvtHampeBas);
    copie.stemOverride = 1;
    copie.flags |= EvtHampeBas;
  } else {
    e.stemOverride = 1;
    e.flags |= EvtHampeBas;
    copie.stemOverride = 2;
    copie.flags &= static_cast<uint8_t>(~EvtHampeBas);
  }
  // The copy must not inherit the link of the event it was made from.
  copie.secondLink = -1;
  copie.pitch = 127;
  // The copy goes in at pitch 127 and takes the real pitch only once its index k is known. A
  // negative k means nothing was inserted, and e is then not marked EvtChaine.
  const int32_t k = InsereSymboleAuTemps(staff, &copie, GetDebutEvenement(staff, n), false, true, 1);
  if (k >= 0 && Valide(staff, k)) {
    Evenements(staff)[k].pitch = e.pitch;
    e.flags |= EvtChaine;
  }
  RappelsNotes().relieLiaisons((*staff)->score);
}

// Code on e (event n's working copy, or the stored event itself when stored).
void Applique(PorteeHandle staff, int32_t n, EvenementRecord& e, int32_t code, bool stored) {
  switch (code) {
    case 1: {
      // Read before the toggle, since the override records the new direction: 1 goes with
      // EvtHampeBas set, 2 with it cleared.
      const bool avant = (e.flags & EvtHampeBas) != 0;
      e.flags ^= EvtHampeBas;
      e.stemOverride = avant ? 2 : 1;
      Reforme(staff, n);
      break;
    }
    case 2:
      e.stemOverride = 0;
      // LigatureAutoPlage works on the staff's events, not on e, so a stored event must lose its
      // forced stem there before the call.
      if (stored) Evenements(staff)[n].stemOverride = 0;
      LigatureAutoPlage(staff, n, n + 1, true, true, true);
      // Brings the computed stem direction back into e; without this, writing e back would undo
      // it.
      e.flags = static_cast<uint8_t>((e.flags & ~EvtHampeBas) | (Evenements(staff)[n].flags & EvtHampeBas));
      Reforme(staff, n);
      break;
    case 3: e.flags ^= 0x02; break;
    case 4: e.flags ^= 0x08; break;
    case 5: e.shift = 0; break;
    case 6: SecondeVoix(staff, n, e); break;
    case 7:
      e.pitch = HauteurSilence;
      // Set in the stored event as well as in e, so both are silent whichever one is read next.
      Evenements(staff)[n].pitch = HauteurSilence;
      break;
    case 9:
    case 10:
    case 11:
    case 12: {
      const int32_t pas = code == 9 ? -1 : code == 10 ? 1 : code == 11 ? -12 : 12;
      // Negative pitches stand for silences and other symbols, so a transposition leaves them
      // alone.
      if (e.pitch >= 0) e.pitch = Hauteur(e.pitch + pas);
      if (stored) RefaitHauteur(staff, n);
      break;
    }
    case 13:
      RappelsNotes().choixAccord(staff, n);
      e.pitch = HauteurSilence;
      break;
    // Bit 0x08 is independent of the base value and survives here: 3 becomes 2, and 8 becomes 10.
    case 15: e.notation = static_cast<int8_t>((e.notation & 0x08) + 2); break;
    // Alternates between 1 and 4, and every other value goes to 1. The next code does the same
    // with 3 and 5.
    case 16: e.notation = e.notation == 1 ? 4 : 1; break;
    case 17: e.notation = e.notation == 3 ? 5 : 3; break;
    case 18: e.notation = 0; break;
    // Flips bit 0x08 only, so 2 becomes 10 and then 2 again.
    case 19: e.notation = static_cast<int8_t>(e.notation ^ 0x08); break;
    case 21: e.velocity = 64; break;
    case 22: e.velocity = static_cast<uint8_t>(std::max(0, e.velocity - 20)); break;
    // 107 still reaches 127 by adding 20; from 108 up the value is set to 127 directly, so it
    // never passes the top. The step down stops at 0 in the same way.
    case 23: e.velocity = e.velocity >= 108 ? 127 : static_cast<uint8_t>(e.velocity + 20); break;
    case 25: e.startDelay = 0; break;
    case 26: e.startDelay = std::max(0.0f, e.startDelay - 8); break;
    // Steps of 8 stop at 256: 248 gives 256, and anything above 248 gives 256 too.
    case 27: e.startDelay = e.startDelay > 248 ? 256.0f : e.startDelay + 8; break;
    case 29: e.playedLength = 100; break;
    case 30: e.playedLength = std::max(0.0f, e.playedLength - 32); break;
    // Going up wraps instead of stopping: from 100 the steps reach 356, then 388, and the next one
    // returns to 100.
    case 31: e.playedLength = e.playedLength > 368 ? 100.0f : e.playedLength + 32; break;
    default: break;  // 8, 14, 20, 24 and 28 do nothing
  }
}

bool Selectionne(const EvenementRecord& e) { return (e.marks & kSymboleSelectionne) != 0; }

// The code on every selected symbol of the score.
void AppliqueSelectionPartition(PartitionHandle score, int32_t code) {
  if (score == nullptr || *score == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; s++) {
    PorteeHandle p = (*score)->staves[s];
    if (p == nullptr) continue;
    for (int32_t i = 0; i < (*p)->eventCount; i++)
      if (Selectionne(Evenements(p)[i])) AppliqueCodeEditionSelection(p, i, code);
  }
}

}  // namespace

// The result depends on the code alone, even when the event is refused. Code 33 changes nothing in
// Applique but returns 1, which MenuSymbolePortee takes as the request for the graphic settings.
int32_t AppliqueCodeEdition(PorteeHandle staff, int32_t n, EvenementRecord* ev, int32_t code) {
  if (!Valide(staff, n) || ev == nullptr) return code - 32;
  Applique(staff, n, *ev, code, false);
  return code - 32;
}

int32_t AppliqueCodeEditionSelection(PorteeHandle staff, int32_t n, int32_t code) {
  if (!Valide(staff, n)) return 0;
  // Works on a copy, so no reference into the events block is held while Applique runs. The copy
  // is written back only if n is still a valid index.
  EvenementRecord e = Evenements(staff)[n];
  Applique(staff, n, e, code, true);
  if (Valide(staff, n)) Evenements(staff)[n] = e;
  return 0;
}

int32_t MenuSymbolePortee(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char, EvenementRecord* ev,
                          uint8_t* consumed, int32_t* mark, bool noPopup) {
  // Cleared before any return, so the caller sees a mark only when a rule chosen below gives one.
  if (mark != nullptr) *mark = 0;
  if (staff == nullptr || *staff == nullptr) return 0;
  // On the tab below the notes: its fret menu. A clicked note is then done with; without one
  // the caller enters a note at the fret chosen.
  if (TablatureRecord** tab = HasStaffTable(staff) ? GetPartStaffRecord(staff) : nullptr; tab != nullptr && !noPopup) {
    const OpTablature zone = (*tab)->ops.slots[OpTabZone], menu = (*tab)->ops.slots[OpTabMenuCase];
    int32_t z[4] = {0, 0, 0, 0};  // left, right, top, bottom
    const auto p = [](const void* v) { return reinterpret_cast<intptr_t>(v); };
    // The zone operation fills z before the bounds are compared, so the order of these tests
    // matters. The left and top edges belong to the zone, the right and bottom edges do not.
    if (zone != nullptr && menu != nullptr && zone(p(staff), p(z), 0, 0, 0, 0, 0) != 0 && x >= z[0] && x < z[1] &&
        y >= z[2] && y < z[3]) {
      return menu(p(staff), PointTablature(x, y), n, 0, p(ev), 0, 0) != 0 ? 0 : 1;
    }
  }
  const RappelsPorteeNotes& r = RappelsNotes();
  PartitionHandle score = (*staff)->score;
  if (n >= 0 && Valide(staff, n) && ev != nullptr) {
    if (noPopup) return 0;
    // The pitch picks the popup: silences, then the symbols from -3 to -5, then everything else.
    if (ev->pitch == HauteurSilence) {
      if (r.popup(1107, x, y) == 1) r.reglagesGraphiques(staff, n);
    } else if (ev->pitch <= -3 && ev->pitch >= -5) {
      const int16_t item = r.popup(1163, x, y);
      if (item == 1) r.reglagesGraphiques(staff, n);
      if (item == 3) {
        r.etapeAnnulation(staff, 234);
        r.deploieRepetition(staff, n);
      }
    } else {
      // The items of this popup are the edit codes of Applique. Codes 7, 13 and 6 are caught first
      // because a selection changes how they work, or must not.
      const int16_t code = r.popup(1071, x, y);
      EvenementRecord& stocke = Evenements(staff)[n];
      if (code == 7) {
        // A lone symbol is selected for the change when no range is selected.
        const bool seul = score != nullptr && (*score)->selectionEnd - (*score)->selectionStart <= 1 &&
                          !Selectionne(stocke);
        if (seul) stocke.marks |= kSymboleSelectionne;
        r.enSilences(score);
        if (seul && Valide(staff, n)) Evenements(staff)[n].marks &= static_cast<uint8_t>(~kSymboleSelectionne);
        // The conversion acts on the stored events, so the caller's copy is brought into line
        // afterwards.
        if (Valide(staff, n) && Evenements(staff)[n].pitch == HauteurSilence) ev->pitch = HauteurSilence;
      } else if (code == 13 && Selectionne(stocke)) {
        r.choixAccord(nullptr, -1);
      } else if (code == 6) {
        // A second voice is added to the clicked event only, even when it belongs to a selection.
        AppliqueCodeEdition(staff, n, ev, code);
      } else if (code > 0) {
        if (Selectionne(stocke)) {
          // The clicked symbol leaves the selection while the others take the code, since it
          // receives the same code through ev just below. Left in, it would be handled twice.
          stocke.marks &= static_cast<uint8_t>(~kSymboleSelectionne);
          AppliqueSelectionPartition(score, code);
          if (Valide(staff, n)) Evenements(staff)[n].marks |= kSymboleSelectionne;
        }
        if (AppliqueCodeEdition(staff, n, ev, code) == 1) r.reglagesGraphiques(staff, n);
      }
    }
    return 0;
  }
  // A click on no event offers the staff's rules, if it has some. It returns 1 even when nothing
  // is chosen.
  if (n < 0 && (*staff)->ruleCount > 0) {
    bool tard = false;
    const int32_t t = r.tempsClic(staff, x, y, &tard);
    const int16_t loi = r.popupLois(staff, t, x, y);
    if (loi > 0) {
      const int32_t marque = r.appliqueLoi(staff, t, loi);
      if (marque > 0 && mark != nullptr) *mark = marque;
    }
    if (consumed != nullptr) *consumed = 0;
    return 1;
  }
  return 0;
}

namespace {

// The items the lyrics and chord-line sections appended to the last staff menu filled.
int16_t gItemsCommunsNotes = 0;
int16_t gItemsLignesNotes = 0;  // the items the lyrics hook put before the chord-line section
void ResetMenuNotes() { gItemsCommunsNotes = gItemsLignesNotes = 0; }
[[maybe_unused]] const bool kMenuNotesReset = RegisterStateReset(StateLayer::kEngine, ResetMenuNotes);
// Must equal the number of entries in the items table of RemplitMenuPorteeNotes, separator
// included, because the later sections are numbered from it.
constexpr int32_t kItemsPropresNotes = 12;

}  // namespace

void RemplitMenuPorteeNotes(PorteeHandle staff, void* menu) {
  if (staff == nullptr || *staff == nullptr || menu == nullptr) return;
  MenuRef m = static_cast<MenuRef>(menu);
  TablatureRecord** tab = HasStaffTable(staff) ? GetPartStaffRecord(staff) : nullptr;
  const bool frettee = tab != nullptr && *tab != nullptr && (*tab)->partKind < PartieHarmonica;
  struct Item {
    int16_t message;
    bool enabled;
  };
  const Item items[] = {
      {11, true}, {62, true}, {328, true}, {425, true}, {329, true}, {378, frettee},
      {385, true}, {386, (*staff)->ruleCount != 0}, {0, false}, {394, true},
      {395, (*staff)->dynamicsCount != 0}, {396, true},
  };
  for (const Item& i : items) {
    if (i.message == 0)
      AppendMenu(m, "(-");
    else
      AppendMenuItemTextUTF8(m, GetChaineMessage(i.message));
    // An unavailable command is disabled rather than left out, so the item numbers stay fixed.
    if (!i.enabled) DisableMenuItem(m, CountMenuItems(m));
  }
  // The sections are measured by the growth of the menu. Both counts start from this point, so
  // gItemsCommunsNotes includes the lyrics items.
  const int16_t avant = CountMenuItems(m);
  RappelsNotes().ajouteItemsMenu(staff, menu);
  gItemsLignesNotes = static_cast<int16_t>(std::max(0, CountMenuItems(m) - avant));
  AjouteItemsMenuAccords(staff, m);
  gItemsCommunsNotes = static_cast<int16_t>(std::max(0, CountMenuItems(m) - avant));
  AppendMenuItemTextUTF8(m, GetChaineMessage(319));
  AppendMenuItemTextUTF8(m, GetChaineMessage(323));
}

// Decodes the item with the counts left by the last RemplitMenuPorteeNotes, so that menu must be
// the one last filled. With 3 lyrics items and 2 chord items, 13 to 15 go to the lyrics hook, 16
// and 17 to the chord section, and 18 and 19 are the two closing commands. Item 9 is the
// separator.
int32_t CommandeMenuPorteeNotes(PorteeHandle staff, int32_t item) {
  if (staff == nullptr || *staff == nullptr || item <= 0 || item == 9) return false;
  const RappelsPorteeNotes& r = RappelsNotes();
  // Undo labels of the commands that change the staff.
  int16_t label = 0;
  switch (item) {
    case 1: label = 106; break;
    case 2: label = 94; break;
    case 11: label = 118; break;
    case 12: label = 119; break;
    default: break;
  }
  if (label != 0) r.etapeAnnulation(staff, label);
  if (item == 8) r.etapeAnnulationDocument((*staff)->score, 512, 112);
  // The lyrics hook's items, then the chord-line section.
  if (item > kItemsPropresNotes && item <= kItemsPropresNotes + gItemsLignesNotes) {
    int32_t n = item - kItemsPropresNotes;
    r.traiteMenuParoles(staff, &n);
    return true;
  }
  if (item > kItemsPropresNotes + gItemsLignesNotes && item <= kItemsPropresNotes + gItemsCommunsNotes) {
    // The section receives its own numbering from 1. If it declines the item, the original number
    // goes on to commandeMenu.
    int32_t n = item - kItemsPropresNotes - gItemsLignesNotes;
    if (CommandeMenuAccords(staff, &n)) return true;
  }
  if (item == kItemsPropresNotes + gItemsCommunsNotes + 1) {
    RappelsRoll().verifieChevauchements(staff);
    return true;
  }
  if (item == kItemsPropresNotes + gItemsCommunsNotes + 2) {
    RappelsRoll().adapteOrgue(staff);
    return true;
  }
  return r.commandeMenu(staff, item);
}
