#include "engine/editing/ParcoursSelection.h"

#include <algorithm>
#include <cstdint>

#include "engine/playback/Playback.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsCommuns.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

bool SymboleMarqueSelection(PorteeHandle staff, int32_t n) { return (Evts(staff)[n].marks & MarqueSelection) != 0; }

int16_t NbPorteesParcours(PartitionHandle score) {
  return score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

void ApresParcoursPortee(PorteeHandle staff) {
  ActualisePorteeApresEdition(staff);
  MarquePorteeModifiee(staff);
}

// Visit marks: set outside the walked symbols, clear on them.
void PrepareVisite(PorteeHandle staff, int32_t first, int32_t end, bool selectionSeule) {
  for (int32_t i = 0; i < Nb(staff); ++i) {
    EvenementRecord& e = Evts(staff)[i];
    const bool dedans = selectionSeule ? (e.marks & MarqueSelection) != 0 : i >= first && i < end;
    if (dedans)
      e.marks = static_cast<uint8_t>(e.marks & ~MarqueVisite);
    else
      e.marks |= MarqueVisite;
  }
}

void EffaceVisite(PorteeHandle staff) {
  for (int32_t i = 0; i < Nb(staff); ++i) Evts(staff)[i].marks = static_cast<uint8_t>(Evts(staff)[i].marks & ~MarqueVisite);
}

// With selectionSeule, symbols a callback inserted (never selected) are not visited.
int32_t ProchainNonVisite(PorteeHandle staff, int32_t from, bool selectionSeule = false) {
  for (int32_t i = std::max(from, 0); i < Nb(staff); ++i) {
    const uint8_t m = Evts(staff)[i].marks;
    if (!(m & MarqueVisite) && (!selectionSeule || (m & MarqueSelection))) return i;
  }
  return -1;
}

// One call of a walk's action: `retour` when it answered non-zero, `leve` when it set its flag.
void AppelleAction(ActionSymbole action, PorteeHandle staff, int32_t i, void* value, bool* retour, bool* leve) {
  uint8_t drapeau = 0;
  if (action != nullptr && action(staff, i, value, &drapeau) != 0) *retour = true;
  if (drapeau) *leve = true;
}

}  // namespace

bool ForEachSelectedSymbolOfScore(PartitionHandle score, ActionSymbole action, FinActionSymbole fin, void* value,
                                  int32_t safe) {
  if (!EstSelectionEvenements(score)) return false;
  bool leve = false;
  for (int16_t k = 0; k < NbPorteesParcours(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || !(*staff)->selectedSymbols) continue;
    bool retour = false;
    auto Appelle = [&](int32_t i) { AppelleAction(action, staff, i, value, &retour, &leve); };
    if (safe) {
      PrepareVisite(staff, 0, 0, true);
      for (int32_t i = ProchainNonVisite(staff, 0, true); i >= 0; i = ProchainNonVisite(staff, 0, true)) {
        // Marked before the call: a deleting callback must not mark the symbol after it.
        Evts(staff)[i].marks |= MarqueVisite;
        Appelle(i);
        if (Nb(staff) < 1) break;
      }
      EffaceVisite(staff);
    } else {
      for (int32_t i = 0; i < Nb(staff); ++i)
        if (SymboleMarqueSelection(staff, i)) Appelle(i);
    }
    if (fin != nullptr && retour) fin(staff, value);
    ApresParcoursPortee(staff);
  }
  return leve;
}

bool ForEachSelectedSymbol(PartitionHandle score, ActionSymbole action, FinActionSymbole fin, void* value, int32_t safe,
                           uint8_t* out) {
  if (out) *out = 0;
  if (NbPorteesParcours(score) <= 0) return false;
  if (EstSelectionEvenements(score)) {
    const bool leve = ForEachSelectedSymbolOfScore(score, action, fin, value, safe);
    if (out) *out = leve ? 1 : 0;
    return leve;
  }
  bool leve = false;
  const int32_t a = (*score)->firstSelectedStaff, b = (*score)->lastSelectedStaff;
  for (int32_t c = a; c <= b; ++c) {
    int32_t first = 0, end = 0;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(c), &first, &end);
    if (staff == nullptr || (*staff)->groupRole == 1) continue;
    bool retour = false;
    auto Appelle = [&](int32_t i) { AppelleAction(action, staff, i, value, &retour, &leve); };
    if (safe) {
      PrepareVisite(staff, first, end, false);
      int32_t h = 0;
      for (;;) {
        const int32_t i = ProchainNonVisite(staff, h);
        if (i < 0) break;
        Evts(staff)[i].marks |= MarqueVisite;
        Appelle(i);
        // Back past the chord members before it, which the call may have moved.
        h = i - 1;
        while (h > 0 && (h >= Nb(staff) || (Evts(staff)[h].flags & EvtChaine))) --h;
        h = std::max(h, 0);
      }
      EffaceVisite(staff);
    } else {
      // First symbol first: the reading callbacks keep the first value they meet.
      for (int32_t n = first; n < end && n < Nb(staff); ++n) {
        const int32_t avant = Nb(staff);
        Appelle(n);
        // A callback that merged or split symbols moves the end of the range with them.
        end += Nb(staff) - avant;
      }
    }
    if (fin != nullptr && retour) fin(staff, value);
    ApresParcoursPortee(staff);
  }
  if (out) *out = leve ? 1 : 0;
  return leve;
}
