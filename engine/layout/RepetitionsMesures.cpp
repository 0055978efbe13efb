#include "engine/layout/RepetitionsMesures.h"

#include <algorithm>
#include <vector>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// The event that starts at t or runs over it; -1 when none.
int32_t EvenementCouvrant(PorteeHandle staff, int32_t t) {
  const int32_t n = Nb(staff);
  int32_t i = std::clamp(GetEvenementAtTemps(staff, t), 0, n);
  auto couvre = [&](int32_t j) {
    int32_t d = GetDebutEvenement(staff, j);
    return d <= t && (d == t || d + Evts(staff)[j].duration > t);
  };
  if (i < n && couvre(i)) return i;
  for (int32_t j = i - 1; j >= 0; --j) {
    if (GetDebutEvenement(staff, j) <= t) return couvre(j) ? j : -1;
  }
  return -1;
}

// Bars covered by the symbol over the start of bar m, with the bar it starts in.
int32_t SymboleSurMesure(PartitionHandle score, PorteeHandle staff, int32_t m, int32_t* premiere) {
  if (m < 0) return 0;
  int32_t i = EvenementCouvrant(staff, GetTempsDebutMesure(score, m));
  if (i < 0) return 0;
  int32_t d = MesuresRepetition(Evts(staff)[i].pitch);
  if (d != 0 && premiere) *premiere = GetMesureAtTemps(score, GetDebutEvenement(staff, i));
  return d;
}

bool ASymbole(PorteeHandle staff) {
  for (int32_t i = 0; i < Nb(staff); ++i)
    if (MesuresRepetition(Evts(staff)[i].pitch) != 0) return true;
  return false;
}

constexpr int32_t kOrigineMicrotonaleRepetee = 8;

// The score holds a microtonal copy of the staff.
bool ACopieMicrotonale(PartitionHandle score, PorteeHandle staff) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const PorteeRecord& p = **(*score)->staves[i];
    if (p.origin == kOrigineMicrotonaleRepetee && p.sourceIndex == (*staff)->index) return true;
  }
  return false;
}

// Event rec goes in at index i of the staff, with its own copy of its object slot whose
// non-zero link numbers are raised by `decalage`.
bool InsereCopieEvenement(PorteeHandle staff, int32_t i, EvenementRecord rec, int32_t decalage) {
  if (rec.objectSlot >= 0) {
    ObjetPortee o{};
    int16_t slot = -1;
    if (GetObjetPortee(staff, rec.objectSlot, &o) == 1) {
      slot = AjouteObjetPortee(staff);
      if (slot >= 0) {
        auto eleve = [decalage](int32_t lien) { return lien != 0 ? lien + decalage : 0; };
        o.liaison.lienSortant = eleve(o.liaison.lienSortant);
        o.liaison.lienEntrant = eleve(o.liaison.lienEntrant);
        o.ligature.lienSortant = eleve(o.ligature.lienSortant);
        o.ligature.lienEntrant = eleve(o.ligature.lienEntrant);
        o.proprietaire = i;
        SetObjetPortee(staff, slot, &o);
      }
      LibereObjetData(&o);
    }
    rec.objectSlot = slot;
  }
  if (!InsereEvenement(staff, i)) return false;
  rec.cachedStart = -1;
  Evts(staff)[i] = rec;
  InvalideDebutsEvenements(staff, i);
  return true;
}

// Replaces what the copy holds over bars [m, m + d) by the events of bars [m - d, m).
void EcritRepetition(PartitionHandle score, PorteeHandle copie, int32_t m, int32_t d, int32_t ordinal) {
  const int32_t source = GetTempsDebutMesure(score, m - d);
  const int32_t debut = GetTempsDebutMesure(score, m);
  const int32_t fin = GetTempsDebutMesure(score, m + d);
  std::vector<EvenementRecord> bars;
  for (int32_t i = 0; i < Nb(copie); ++i) {
    int32_t t = GetDebutEvenement(copie, i);
    if (t >= source && t < debut) bars.push_back(Evts(copie)[i]);
  }
  int32_t at = Nb(copie);
  for (int32_t i = Nb(copie) - 1; i >= 0; --i) {
    int32_t t = GetDebutEvenement(copie, i);
    if (t < debut) break;
    at = i;
    if (t < fin) {
      LibereObjetSiVide(copie, Evts(copie)[i].objectSlot);
      SupprimeEvenement(copie, i);
    }
  }
  for (size_t k = 0; k < bars.size(); ++k) {
    if (!InsereCopieEvenement(copie, at, bars[k], ordinal * 65536)) return;
    ++at;
  }
}

}  // namespace

int32_t MesuresRepetition(int8_t pitch) {
  switch (pitch) {
    case HauteurRepetition1: return 1;
    case HauteurRepetition2: return 2;
    case HauteurRepetition4: return 4;
    default: return 0;
  }
}

int32_t MesureSourceRepetition(PorteeHandle staff, int32_t bar) {
  if (staff == nullptr || (*staff)->score == nullptr || bar <= 0 || Nb(staff) == 0) return bar;
  PartitionHandle score = (*staff)->score;
  int32_t n = bar;
  // Each step moves back by at least one bar, so the walk ends.
  while (n > 0) {
    int32_t premiere = n;
    int32_t d = SymboleSurMesure(score, staff, n, &premiere);
    if (d == 0 || premiere > n || n - premiere >= d) return n;
    n -= d;
  }
  return n;
}

bool DeveloppeRepetitionsPortee(PartitionHandle score, PorteeHandle staff, bool hidden) {
  if (score == nullptr || staff == nullptr) return false;
  // A microtonal copy plays in place of its source: for a play, the copy is written out.
  const int32_t origine = (*staff)->origin;
  if (origine != 0 && !(hidden && origine == kOrigineMicrotonaleRepetee)) return true;
  if (hidden && origine == 0 && ACopieMicrotonale(score, staff)) return true;
  if (Nb(staff) == 0 || !ASymbole(staff) || (*staff)->playbackSwitch2 == 0) return true;
  PorteeHandle copie = DupliquePortee(score, staff, 0);
  if (copie == nullptr) return false;
  if (InserePortee(score, copie, (*score)->staffCount) == 0) {
    LiberePortee(copie);
    return false;
  }
  const int16_t ancien = (*staff)->index;
  (*staff)->playbackSwitch2 = 0;
  (*copie)->origin = OriginePorteeDeveloppee;
  (*copie)->sourceIndex = ancien;
  (*copie)->hidden = hidden ? 1 : (*copie)->hidden;
  for (int32_t i = 0; i < Nb(copie); ++i) {
    if (Evts(copie)[i].pitch < HauteurSilenceMesure + 1) Evts(copie)[i].pitch = HauteurSilence;
  }
  int32_t ordinal = 0;
  for (int32_t m = 0; m < (*score)->measureCount; ++m) {
    int32_t i = EvenementCouvrant(staff, GetTempsDebutMesure(score, m));
    if (i < 0 || GetDebutEvenement(staff, i) != GetTempsDebutMesure(score, m)) continue;
    int32_t d = MesuresRepetition(Evts(staff)[i].pitch);
    if (d == 0) continue;
    ++ordinal;
    if (m >= d) EcritRepetition(score, copie, m, d, ordinal);
  }
  if (hidden) return true;
  DeplacePortee(score, copie, ancien);
  // The written-out staff replaces the user's staff: it keeps no origin tag and plays, so
  // the removal of play copies after playback leaves it.
  (*copie)->origin = 0;
  (*copie)->sourceIndex = -1;
  (*copie)->playbackSwitch2 = 1;
  SupprimePortee(score, (*staff)->index, 0);
  return true;
}

bool DeveloppeRepetitionsPartition(PartitionHandle score) {
  if (score == nullptr) return false;
  const int16_t count = (*score)->staffCount;
  for (int16_t i = 0; i < count && i < (*score)->staffCount; ++i) {
    if (!DeveloppeRepetitionsPortee(score, (*score)->staves[i], true)) return false;
  }
  return true;
}

void SupprimePorteesDeveloppees(PartitionHandle score) {
  SupprimePorteesParOrigine(score, OriginePorteeDeveloppee);
}
