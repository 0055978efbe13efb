/*
 * Sets the played length of selected notes according to whether they lie under a slur, using two
 * switches and two percentages kept for the session. The command first asks for the settings, then
 * records an undo step, walks the staves and redraws. The walk goes through each staff from its
 * first note with an inside-slur flag, and a filter decides which notes may be changed. A
 * selection by time range and a selection of single events use the same walk with different
 * filters and slur rules.
 */
#include "engine/dialogs/editing/DureesLiaisons.h"

#include <algorithm>
#include <cstdint>

#include "engine/links/ScoreLinks.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/SelectionPartition.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr int16_t kItemOKLiaisons = 1, kItemAnnulerLiaisons = 2, kItemChangeDans = 3, kItemDureeDans = 4,
                  kItemChangeAutres = 5, kItemDureeAutres = 6;
constexpr int16_t kNomAnnulationLiaisons = 3;  // "Edit"

// By default notes inside slurs get 110 percent and the others 40; the reset puts these values
// back.
constexpr ReglagesDureesLiaisons kReglagesLiaisonsDefaut{true, 110, true, 40};
ReglagesDureesLiaisons gReglagesLiaisons = kReglagesLiaisonsDefaut;

[[maybe_unused]] const bool kDureesLiaisonsReset =
    RegisterStateReset(StateLayer::kEngine, [] { gReglagesLiaisons = kReglagesLiaisonsDefaut; });

// A slur (not a tie) of set 0 whose start is note n; with `memePortee` its end lies on the staff.
bool DebutLiaisonCoulee(PorteeHandle staff, int32_t n, bool memePortee) {
  PorteeHandle autre = nullptr;
  // An id of 0 means that no link of this set starts on the note.
  if (GetLiaisonDebut(staff, n, &autre, JeuLiaisons) == 0) return false;
  if (memePortee && autre != staff) return false;
  BlocLiaison b{};
  return GetDonneesLiaison(staff, n, &b) && b.typeLien == 0;
}

// A slur of set 0 whose end is note n; with `memePortee` its start lies on the staff.
bool FinLiaisonCoulee(PorteeHandle staff, int32_t n, bool memePortee) {
  PorteeHandle autre = nullptr;
  const int32_t id = GetLiaisonFin(staff, n, &autre, JeuLiaisons);
  if (id == 0 || autre == nullptr) return false;
  if (memePortee && autre != staff) return false;
  // The link's data is read at its start note, so the start is looked up by id on the staff where
  // it lies, which may be another one. A negative index means it was not found, and the note
  // doesn't count as a slur's end.
  const int32_t debut = ChercheLiaisonDebut(autre, id, staff, JeuLiaisons);
  BlocLiaison b{};
  return debut >= 0 && GetDonneesLiaison(autre, debut, &b) && b.typeLien == 0;
}

// Reports a change just when the value differs, so applying the same settings twice doesn't mark
// the staff as modified the second time. Whole percentages convert to float exactly, which makes
// the equality test reliable.
bool DonneDuree(EvenementRecord& e, int16_t pourcent) {
  const float v = static_cast<float>(pourcent);
  if (e.playedLength == v) return false;
  e.playedLength = v;
  e.changed = 1;
  return true;
}

// The length a note gets by the flag and the switches; false when it keeps its own.
bool ChoixDuree(const ReglagesDureesLiaisons& r, bool dedans, int16_t* pourcent) {
  // With both switches on, each note gets one of the two lengths. With the inside switch alone,
  // notes outside are left alone; with the other switch alone, notes inside are left alone.
  if (r.changeDansLiaisons) {
    if (dedans) return *pourcent = r.dureeDansLiaisons, true;
    if (r.changeAutres) return *pourcent = r.dureeAutres, true;
    return false;
  }
  if (r.changeAutres && !dedans) return *pourcent = r.dureeAutres, true;
  return false;
}

// Walks notes [0, end) with the inside-slur flag; `change(i)` tells which notes may change.
template <typename Filtre>
bool ParcourtPortee(PorteeHandle staff, int32_t end, bool memePortee, const ReglagesDureesLiaisons& r,
                    Filtre change) {
  bool dedans = false, modifie = false;
  end = std::min(end, Nb(staff));
  // Starts at note 0 even when the selection begins later, because a slur opened before the
  // selection still covers its first notes.
  for (int32_t i = 0; i < end; ++i) {
    EvenementRecord& e = Evts(staff)[i];
    // Events with a negative pitch neither change the flag nor receive a length.
    if (e.pitch < 0) continue;
    int16_t p = 0;
    // The start is tested before the end, so a note that closes one slur and opens the next stays
    // inside.
    if (DebutLiaisonCoulee(staff, i, memePortee)) {
      dedans = true;
      if (change(i) && ChoixDuree(r, true, &p)) modifie |= DonneDuree(e, p);
    } else if (FinLiaisonCoulee(staff, i, memePortee)) {
      // The last note of a slur counts as outside. With the default settings and a slur from the
      // second to the fourth of five notes, the lengths are 40, 110, 110, 40, 40.
      dedans = false;
      if (change(i) && r.changeAutres) modifie |= DonneDuree(e, r.dureeAutres);
    } else if (change(i) && ChoixDuree(r, dedans, &p)) {
      modifie |= DonneDuree(e, p);
    }
  }
  return modifie;
}

}  // namespace

ReglagesDureesLiaisons GetReglagesDureesLiaisons() { return gReglagesLiaisons; }
// Both percentages are clamped to 0 to 500 here, so callers may pass values outside that range.
void SetReglagesDureesLiaisons(const ReglagesDureesLiaisons& r) {
  gReglagesLiaisons = r;
  gReglagesLiaisons.dureeDansLiaisons = BornePourcentLiaison(r.dureeDansLiaisons);
  gReglagesLiaisons.dureeAutres = BornePourcentLiaison(r.dureeAutres);
}

int16_t BornePourcentLiaison(int16_t value) { return std::clamp<int16_t>(value, 0, 500); }

bool DialogueDureesLiaisons() {
  DialogPtr d = OuvreDialog(kDialogueDureesLiaisons);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnulerLiaisons);
  // The dialog works on a copy, so Cancel leaves the stored settings as they were.
  ReglagesDureesLiaisons r = gReglagesLiaisons;
  SetValItem(d, kItemChangeDans, r.changeDansLiaisons ? 1 : 0);
  SetValItem(d, kItemChangeAutres, r.changeAutres ? 1 : 0);
  SetValTexteItem(d, kItemDureeDans, r.dureeDansLiaisons);
  SetValTexteItem(d, kItemDureeAutres, r.dureeAutres);
  SelectTexteItem(d, kItemDureeDans);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item == kItemChangeDans || item == kItemChangeAutres) InverseValItem(d, item);
  } while (item != kItemOKLiaisons && item != kItemAnnulerLiaisons && item > 0);
  const bool ok = item == kItemOKLiaisons;
  if (ok) {
    r.changeDansLiaisons = GetValItem(d, kItemChangeDans) > 0;
    r.changeAutres = GetValItem(d, kItemChangeAutres) > 0;
    r.dureeDansLiaisons = BornePourcentLiaison(GetValTexteItem(d, kItemDureeDans));
    r.dureeAutres = BornePourcentLiaison(GetValTexteItem(d, kItemDureeAutres));
    gReglagesLiaisons = r;
  }
  FermeDialog(d);
  return ok;
}

bool AppliqueDureesLiaisonsPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  const ReglagesDureesLiaisons r = gReglagesLiaisons;
  bool modifie = false;
  // Without an event selection, the selected staves and their time range apply. A negative first
  // staff ends the loop at once.
  if (!EstSelectionEvenements(score)) {
    for (int32_t k = (*score)->firstSelectedStaff; k >= 0 && k <= (*score)->lastSelectedStaff; ++k) {
      int32_t first = 0, end = 0;
      PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &first, &end);
      if (staff == nullptr || first >= end || Nb(staff) == 0) continue;
      // Notes before first are walked for the slur flag but not changed. Slurs count here only
      // when both ends lie on this staff.
      if (ParcourtPortee(staff, end, true, r, [first](int32_t i) { return i >= first; })) {
        modifie = true;
        MarquePorteeModifiee(staff);
      }
    }
    return modifie;
  }
  // Single selected events can sit on any staff, so all staves are visited. Slurs that lead to
  // another staff count here too, as memePortee is false.
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || !(*staff)->selectedSymbols || Nb(staff) == 0) continue;
    if (ParcourtPortee(staff, Nb(staff), false, r,
                       [staff](int32_t i) { return (Evts(staff)[i].marks & MarqueSelection) != 0; })) {
      modifie = true;
      MarquePorteeModifiee(staff);
    }
  }
  return modifie;
}

void AppliqueDureesLiaisons(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (!DialogueDureesLiaisons()) return;
  // Recorded after the dialog's OK, so Cancel leaves no step, and before the lengths change, so
  // the step holds the old ones. It is recorded even if no length ends up different.
  EngineRememberUndoStep(doc, 512, kNomAnnulationLiaisons, 1);
  AppliqueDureesLiaisonsPartition(doc->currentScore);
  InvalideZonePartition(doc, 1);
  EngineActiveDocument(doc, nullptr);
}
