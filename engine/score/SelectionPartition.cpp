/*
 * Answers which staves and symbols are selected, for two kinds of selection: symbols that carry a
 * mark, or a range stored on the score as two staff numbers and two times. The general queries
 * test the selection kind first, then either scan the marks or turn the times into symbol indexes.
 * Symbol ranges exclude their end, while staff ranges include their last staff. The functions at
 * the end save, restore or replace the stored range fields and do not touch the marks.
 */
#include "engine/score/SelectionPartition.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/score/AccesEvenements.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// 0 for a null score or a missing staff table, so loops bounded by it do not run.
int16_t NbPorteesPartition(PartitionHandle score) {
  return score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

PorteeHandle PorteeSelectionNumero(PartitionHandle score, int32_t n) {
  if (score == nullptr || (*score)->staves == nullptr || n < 0 || n >= (*score)->staffCount)
    return nullptr;
  return (*score)->staves[n];
}

bool SymboleSelectionne(PorteeHandle staff, int32_t n) { return (Evts(staff)[n].marks & MarqueSelection) != 0; }

}  // namespace

bool EstSelectionEvenements(PartitionHandle score) {
  return score != nullptr && (*score)->selectionKind == SelectionEvenements;
}

void GetPlageSelectionPortee(PorteeHandle staff, int32_t* first, int32_t* end) {
  int32_t f = 0, e = 0;
  // A failed query may leave the locals half set, so both are forced to 0 and the caller gets an
  // empty range.
  if (!GetSelectedSymbolRange(staff, &f, &e) || f < 0) f = e = 0;
  if (first) *first = f;
  if (end) *end = e;
}

void GetPorteesSelection(PartitionHandle score, int16_t* first, int16_t* last) {
  // 0 and -1 form an empty range: a loop from first to last does nothing.
  int16_t f = 0, l = -1;
  if (NbPorteesPartition(score) > 0) {
    GetSelectedStaffRange(score, &f, &l);
    if (EstSelectionEvenements(score)) {
      // No staff with selected symbols comes back as -1, -1, which such a loop would run once with
      // index -1.
      if (f < 0) f = 0, l = -1;
    } else {
      // The stored staves may be in either order and past the end: 5 and 2 on a score of 4 staves
      // become 2 and 5, then 2 and 3.
      if (f > l) std::swap(f, l);
      if (f < 0) f = 0;
      if (l >= (*score)->staffCount) l = static_cast<int16_t>((*score)->staffCount - 1);
    }
  }
  if (first) *first = f;
  if (last) *last = l;
}

bool GetSelectedSymbolRange(PorteeHandle staff, int32_t* first, int32_t* end) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  if (EstSelectionEvenements(score)) return GetSymbolSelectionRangeOfStaff(staff, first, end);
  // For a time range, true means that the staff was found; the range may still be empty, as for a
  // staff that is not shown.
  return GetPlageSelectionPorteeNumero(score, (*staff)->index, first, end) != nullptr;
}

void GetSelectedStaffRange(PartitionHandle score, int16_t* first, int16_t* last) {
  if (score == nullptr) return;
  if (EstSelectionEvenements(score)) {
    GetSymbolSelectionStaves(score, first, last);
    return;
  }
  // Stored values go out as they are, neither ordered nor clamped; GetPorteesSelection does that.
  if (first) *first = static_cast<int16_t>((*score)->firstSelectedStaff);
  if (last) *last = static_cast<int16_t>((*score)->lastSelectedStaff);
}

void GetSelectionExtent(PartitionHandle score, int16_t* firstStaff, int16_t* lastStaff, int32_t* start, int32_t* end) {
  if (score == nullptr) return;
  if (EstSelectionEvenements(score)) {
    GetSymbolSelectionExtent(score, firstStaff, lastStaff, start, end);
    return;
  }
  const PartitionRecord* p = *score;
  if (firstStaff) *firstStaff = static_cast<int16_t>(p->firstSelectedStaff);
  if (lastStaff) *lastStaff = static_cast<int16_t>(p->lastSelectedStaff);
  if (start) *start = p->selectionStart;
  if (end) *end = p->selectionEnd;
}

bool GetSymbolSelectionRangeOfStaff(PorteeHandle staff, int32_t* first, int32_t* end) {
  // The staff's selectedSymbols field is tested before the marks, so a mark set without it goes
  // unseen. The outputs stay untouched on this path.
  if (staff == nullptr || !(*staff)->selectedSymbols) return false;
  int32_t f = -1, l = -1;
  for (int32_t i = 0; i < Nb(staff); ++i) {
    if (!SymboleSelectionne(staff, i)) continue;
    if (f < 0) f = i;
    l = i;
  }
  if (first) *first = f;
  // The range runs from the first mark to the last and takes in unmarked symbols between them:
  // marks on 2 and 5 give 2 and 6.
  if (end) *end = l + 1;
  return f >= 0;
}

void GetSymbolSelectionStaves(PartitionHandle score, int16_t* first, int16_t* last) {
  int16_t f = -1, l = -1;
  for (int16_t k = 0; k < NbPorteesPartition(score); ++k) {
    if (!(*(*score)->staves[k])->selectedSymbols) continue;
    if (f < 0) f = k;
    l = k;
  }
  if (first) *first = f;
  if (last) *last = l;
}

void GetSymbolSelectionExtent(PartitionHandle score, int16_t* firstStaff, int16_t* lastStaff, int32_t* start,
                              int32_t* end) {
  // Without a selected symbol the staves come out as -1 and -2, again an empty range, and both
  // times as -1.
  int16_t f = -1, l = -2;
  int64_t debut = -1, fin = -1;
  for (int16_t k = 0; k < NbPorteesPartition(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    int32_t a = 0, b = 0;
    if (!GetSymbolSelectionRangeOfStaff(staff, &a, &b) || a < 0) continue;
    if (f < 0) f = k;
    l = k;
    const int64_t d = GetDebutEvenement(staff, a);
    // The end comes from the last marked symbol of the staff, b - 1, even if an earlier one sounds
    // longer. The sum is 64-bit because start plus duration may exceed 32 bits; it is capped when
    // stored.
    const int64_t e = static_cast<int64_t>(GetDebutEvenement(staff, b - 1)) + Evts(staff)[b - 1].duration;
    if (d >= 0 && (debut < 0 || d < debut)) debut = d;
    if (e >= 0 && e > fin) fin = e;
  }
  if (firstStaff) *firstStaff = f;
  if (lastStaff) *lastStaff = l;
  if (start) *start = static_cast<int32_t>(debut);
  if (end) *end = static_cast<int32_t>(std::min<int64_t>(fin, INT32_MAX));
}

// Least form: the selection's bounds are taken as times, not as the screen bounds of
//   `GetSelectionBounds`; plainchant staves use the same time range.
PorteeHandle GetPlageSelectionPorteeNumero(PartitionHandle score, int16_t n, int32_t* first, int32_t* end) {
  if (first) *first = 0;
  if (end) *end = 0;
  PorteeHandle staff = PorteeSelectionNumero(score, n);
  // A staff that is not shown is still returned, with the empty range set above.
  if (staff == nullptr || !IsPorteeAffichee(score, n)) return staff;
  int32_t count = Nb(staff);
  // The selection's bounds in time: a symbol lies before a bound when it starts before it.
  int32_t l = (*score)->selectionStart, r = (*score)->selectionEnd;
  if (r < l) std::swap(l, r);
  // Index of the last symbol starting before t, -1 for none. It stops at the first start at or
  // after t, so it counts on symbols being in time order.
  auto avant = [&](int32_t t) {
    int32_t k = -1;
    for (int32_t i = 0; i < count; ++i) {
      if (GetDebutEvenement(staff, i) >= t) break;
      k = i;
    }
    return k;
  };
  // With starts 0, 100 and 200 and a selection from 100 to 200, f is 1 and e is 2: a symbol
  // starting on the left bound is in, one starting on the right bound is out.
  int32_t f = avant(l) + 1;
  // A span of 2 or less counts as a point and selects no symbol. The subtraction is widened so
  // that distant bounds cannot overflow.
  int32_t e = static_cast<int64_t>(r) - l <= 2 ? f : avant(r) + 1;
  if (e < f) std::swap(f, e);
  e = std::min(e, count);
  // A measure rest at the end of the range stays only if the selection reaches its middle:
  // starting at 1000 and lasting 400, it is dropped for a right bound of 1150 and kept for 1200. A
  // rest at index 0 is not tested.
  if (e >= 2 && e - 1 >= f) {
    const EvenementRecord& g = Evts(staff)[e - 1];
    if (g.pitch == HauteurSilenceMesure) {
      int64_t milieu = static_cast<int64_t>(GetDebutEvenement(staff, e - 1)) + g.duration / 2;
      if (r < milieu) --e;
    }
  }
  if (first) *first = f;
  if (end) *end = e;
  return staff;
}

// The score must not be null. The symbols' own marks are not part of the saved state.
SelectionSauvee SauveSelection(PartitionHandle score) {
  const PartitionRecord* p = *score;
  return {p->selectionStart, p->selectionEnd, p->firstSelectedStaff, p->lastSelectedStaff, p->selectionShown,
          p->selectionKind};
}

// Values go back unchecked, so staff numbers saved before staves were removed may now be out of
// range.
void RestaureSelection(PartitionHandle score, const SelectionSauvee& s) {
  PartitionRecord* p = *score;
  p->selectionStart = s.debut;
  p->selectionEnd = s.fin;
  p->firstSelectedStaff = s.premiere;
  p->lastSelectedStaff = s.derniere;
  p->selectionShown = s.active;
  p->selectionKind = s.kind;
}

void SelectionnePorteeEntiere(PartitionHandle score, int16_t n) {
  if (score == nullptr) return;
  PartitionRecord* p = *score;
  p->firstSelectedStaff = n;
  p->lastSelectedStaff = n;
  // Negative, so a symbol starting at time 0 is not before the bound and the range begins with it.
  p->selectionStart = -2;
  p->selectionEnd = GetTempsDebutMesure(score, std::max<int32_t>(p->measureCount, 1));
  // Queries stop looking at symbol marks once the kind is a range, though marks already set
  // remain.
  p->selectionKind = SelectionPlage;
  p->selectionShown = 1;
}
