#include "engine/selection/SelectionSymboles.h"

#include <algorithm>
#include <cstdint>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

bool EstSelectionne(PorteeHandle staff, int32_t n) { return (Evts(staff)[n].marks & MarqueSelection) != 0; }

}  // namespace

// Least form: no highlight is redrawn and other windows of the score are not told; the walk's flag
//   argument is not read.
bool ForEachSelectedSymbol(PartitionHandle score, ActionSymbole action, FinActionSymbole fin,
                           void* value, int32_t, uint8_t* out) {
  bool leve = false;
  if (out) *out = 0;
  if (score == nullptr || (*score)->staves == nullptr) return false;
  const bool individuel = EstSelectionEvenements(score);
  int16_t a = 0, b = static_cast<int16_t>((*score)->staffCount - 1);
  if (!individuel) GetPorteesSelection(score, &a, &b);
  for (int16_t k = a; k <= b && k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    if (individuel && !(*staff)->selectedSymbols) continue;
    int32_t first = 0, end = Nb(staff);
    if (!individuel) GetPlageSelectionPortee(staff, &first, &end);
    for (int32_t n = first; n < end && n < Nb(staff); ++n) {
      if (individuel && !EstSelectionne(staff, n)) continue;
      if (action == nullptr) continue;
      uint8_t drapeau = 0;
      int32_t avant = Nb(staff);
      action(staff, n, value, &drapeau);
      if (drapeau) leve = true;
      // A callback that merged or split symbols moves the end of the range with them.
      end += Nb(staff) - avant;
    }
    if (fin) fin(staff, value);
  }
  if (out) *out = leve ? 1 : 0;
  return leve;
}

// Least form: no highlight is redrawn and other windows of the score are not told; the walk's flag
//   argument is not read.
void SetScoreSelection(DocumentPartition* doc, int32_t staffA, int32_t timeA, int32_t timeB,
                       int32_t staffB, int32_t) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  PartitionRecord* p = *score;
  p->firstSelectedStaff = staffA;
  p->lastSelectedStaff = staffB;
  p->selectionStart = std::max(timeA, -2);
  p->selectionEnd = timeB;
  p->selectionKind = SelectionPlage;
  p->selectionShown = 1;
}

void RecalculeSelectionSymboles(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  bool un = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    bool porte = false;
    for (int32_t n = 0; n < Nb(staff); ++n)
      if (EstSelectionne(staff, n)) porte = true;
    (*staff)->selectedSymbols = porte ? 1 : 0;
    un = un || porte;
  }
  if ((*score)->selectionKind == SelectionEvenements && !un) (*score)->selectionKind = SelectionPlage;
  if (un) (*score)->selectionKind = SelectionEvenements;
}

void DeselectionneSymboles(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int32_t i = 0; i < Nb(staff); ++i) Evts(staff)[i].marks &= static_cast<uint8_t>(~MarqueSelection);
    (*staff)->selectedSymbols = 0;
  }
}

void GetPositionCollageSymboles(PartitionHandle score, int16_t* first, int16_t* last, int32_t* time,
                                int32_t* end) {
  int16_t a = -1, b = -1;
  int64_t t = -1, e = -1;
  if (score != nullptr && (*score)->staves != nullptr) {
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      PorteeHandle staff = (*score)->staves[k];
      if (!(*staff)->selectedSymbols) continue;
      for (int32_t i = 0; i < Nb(staff); ++i) {
        if (!EstSelectionne(staff, i)) continue;
        if (a < 0) a = k;
        b = k;
        int64_t d = GetDebutEvenement(staff, i);
        if (t < 0 || d < t) t = d;
        e = std::max<int64_t>(e, d + Evts(staff)[i].duration);
      }
    }
  }
  if (first) *first = a;
  if (last) *last = b;
  if (time) *time = static_cast<int32_t>(t);
  if (end) *end = static_cast<int32_t>(std::min<int64_t>(e, INT32_MAX));
}
