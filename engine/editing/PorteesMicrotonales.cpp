/*
 * Makes hidden copies of staves whose keys or note symbols carry microtonal deviations, writes the
 * deviation on the notes that inherit it, and sets nonJoue on the source staff.
 * ActualisePorteesMicrotonales is the refresh: unless the score is already flagged as done, it
 * removes the staves of origin 8 and makes them again. Removal and generation both hold gEnCours,
 * so a refresh reached from inside either of them returns at once.
 */
#include "engine/editing/PorteesGenerees.h"

#include <cstdint>
#include <cstring>

#include "engine/links/ScoreLinks.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"

namespace {

// While the staves are removed or made: their own update blocks make nothing again.
bool gEnCours = false;
[[maybe_unused]] const bool kPorteesMicrotonalesEnCoursReset =
    RegisterStateReset(StateLayer::kEngine, [] { gEnCours = false; });
// The destructor puts back the value found on entry, not false, so the end of a nested guard does
// not reopen the refresh while an outer one is still at work.
struct Garde {
  bool avant = gEnCours;
  Garde() { gEnCours = true; }
  ~Garde() { gEnCours = avant; }
};

constexpr int32_t kOrigineMicrotonale = 8;
constexpr int16_t kSymboleMicrotonal = 1051;
// Pitch class to step, C at 0. Classes between two natural notes are given one fixed step: pitch
// 63 is class 3 and takes step 2, whatever its spelling.
constexpr uint8_t kDegreClasse[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};

EvenementRecord* Evts(PorteeHandle s) {
  return (*s)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*s)->events) : nullptr;
}

bool CleMicrotonale(const ArmureRecord& k) {
  for (int32_t d = 0; d < 7; ++d)
    if (k.degres[d] == DegreExplicite) return true;
  return false;
}

bool Qualifie(PorteeHandle staff) {
  const auto* e = (*staff)->settings != nullptr ? reinterpret_cast<const PorteeDescription*>(*(*staff)->settings) : nullptr;
  for (int32_t i = 0; e != nullptr && i < (*staff)->settingsCount; ++i)
    if (CleMicrotonale(e[i].key)) return true;
  // The slots are one array: read in place (this runs at the end of every update block).
  const ObjetPortee* slots = (*staff)->objectSlotCount > 0 ? GetSlotPortee(staff, 0) : nullptr;
  for (int32_t i = 0; slots != nullptr && i < (*staff)->objectSlotCount; ++i)
    if (slots[i].microtone != 0) return true;
  return false;
}

// Each note whose step carries a deviation in its measure gets it explicitly.
void PorteDeviations(PartitionHandle score, PorteeHandle copie) {
  int32_t mesure = -1;
  // Deviation in force for each step, reloaded from the key when the measure changes. The octave
  // plays no part, so a mark on one note also holds for the same step in other octaves until then.
  int16_t deviation[7] = {};
  for (int32_t i = 0; i < (*copie)->eventCount; ++i) {
    const EvenementRecord ev = Evts(copie)[i];
    if (ev.pitch < 0) continue;
    const int32_t m = acces_evenements::MesureDe(score, GetDebutEvenement(copie, i));
    if (m != mesure) {
      mesure = m;
      ArmureRecord key;
      GetArmurePortee(copie, static_cast<int16_t>(m < 0 ? 0 : m > 32767 ? 32767 : m), &key);
      for (int32_t d = 0; d < 7; ++d)
        deviation[d] = key.degres[d] == DegreExplicite ? key.explicites[d].cents : int16_t{0};
    }
    const int32_t d = kDegreClasse[ev.pitch % 12];
    const ObjetPortee* propre = GetObjetSymbole(copie, i);
    if (propre != nullptr && propre->microtone != 0) {
      deviation[d] = propre->microtone;
      continue;
    }
    const int32_t code = ev.notation & 7;
    // Such a note clears its step: it and the later notes of that step in the measure get no mark,
    // unless one brings a microtone of its own.
    if ((ev.notation & 0x08) != 0 || code == 1 || code == 3 || code == 4 || code == 5) {
      deviation[d] = 0;
      continue;
    }
    if (deviation[d] == 0 || GetOuCreeObjetSymbole(copie, i) < 0) continue;
    ObjetPortee* o = GetObjetSymbole(copie, i);
    if (o == nullptr) continue;
    AjouteMarqueSlot(o, kSymboleMicrotonal);
    o->microtone = deviation[d];
  }
}

}  // namespace

void SupprimePorteesMicrotonales(PartitionHandle score) {
  if (score == nullptr) return;
  Garde garde;
  SupprimePorteesParOrigine(score, kOrigineMicrotonale);
}

void GenerePorteesMicrotonales(PartitionHandle score, bool generated) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  Garde garde;
  // Copies are appended at the end of the list, so going down from the old last index does not
  // meet them.
  for (int16_t i = static_cast<int16_t>((*score)->staffCount - 1); i >= 0; --i) {
    PorteeHandle source = (*score)->staves[i];
    const int32_t origine = (*source)->origin;
    if ((origine != 0 && origine != 2 && origine != 4) || !Qualifie(source)) continue;
    PorteeHandle copie = DupliquePortee(score, source, 0);
    if (copie == nullptr) continue;
    PrepareLiaisonsCopie(copie, (*score)->staffCount);
    if (InserePortee(score, copie, (*score)->staffCount) == 0) {
      // The score did not take the copy, so it is released here.
      LiberePortee(copie);
      continue;
    }
    source = (*score)->staves[i];
    (*copie)->origin = kOrigineMicrotonale;
    (*copie)->sourceIndex = i;
    (*copie)->shown = 0;
    (*copie)->hidden = 1;
    (*source)->nonJoue = 1;
    PorteDeviations(score, copie);
    (*score)->porteesMicrotonalesFaites = 1;
    if (!generated) RecalculePortees(score);
  }
}

void ActualisePorteesMicrotonales(PartitionHandle score) {
  // The done flag is set once a copy is in place, so a score where no staff qualifies goes through
  // the removal and the scan at each call.
  if (gEnCours || score == nullptr || (*score)->porteesMicrotonalesFaites) return;
  SupprimePorteesMicrotonales(score);
  GenerePorteesMicrotonales(score, true);
}
