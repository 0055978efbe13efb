#include "engine/playback/EffetsCanaux.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/playback/EffetsFX.h"
#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EntreeProgramme {
  int32_t temps;
  const ParamFx* reglage;
};

// The staff's settings: its instrument's at 0, then each effect object's at its play-order time.
void ProgrammePortee(PartitionHandle score, PorteeHandle staff, std::vector<EntreeProgramme>* out) {
  if (staff == nullptr) return;
  if ((*staff)->instrument != nullptr) out->push_back({0, &(*staff)->instrument->FXProcessor});
  const int16_t n = NbFX(staff);
  if (n == 0) return;
  const int32_t nbMesures = (*score)->measureCount;
  int64_t avant = 0;  // the play-order length of the measures walked
  for (int32_t i = 0;; ++i) {
    const int32_t m = GetMesureOrdreJeu(score, i);
    if (m < 0 || m >= nbMesures) break;
    const int32_t debut = GetTempsDebutMesure(score, m);
    const int32_t fin = debut + GetDureeMesure(score, m);
    for (int16_t k = 0; k < n; ++k) {
      const ObjetFX* fx = GetFX(staff, k);
      const int32_t t = fx->AreaLeft < 0 ? 0 : fx->AreaLeft;
      if (t >= debut && t < fin) out->push_back({static_cast<int32_t>(avant + t - debut), &fx->paramFx});
    }
    avant += GetDureeMesure(score, m);
    if (avant > INT32_MAX) break;
  }
}

}  // namespace

bool PrepareProgrammesEffets(PartitionHandle score, ProgrammesEffetsPartition* out) {
  if (out == nullptr) return false;
  *out = ProgrammesEffetsPartition{};
  if (score == nullptr) return true;
  const int32_t nb = (*score)->staffCount;
  std::vector<std::vector<EntreeProgramme>> portees(static_cast<size_t>(nb > 0 ? nb : 0));
  size_t total = 0;
  for (int32_t k = 0; k < nb; ++k) {
    ProgrammePortee(score, (*score)->staves != nullptr ? (*score)->staves[k] : nullptr, &portees[static_cast<size_t>(k)]);
    // In time order; settings at the same time keep their order.
    std::stable_sort(portees[k].begin(), portees[k].end(),
                     [](const EntreeProgramme& a, const EntreeProgramme& b) { return a.temps < b.temps; });
    total += portees[k].size();
  }
  out->nbPortees = nb;
  out->programmes = reinterpret_cast<ProgrammeEffetsPortee*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(ProgrammeEffetsPortee) * static_cast<size_t>(nb > 0 ? nb : 1)), FourCC("FXpg")));
  out->temps = reinterpret_cast<int32_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t) * (total > 0 ? total : 1)), FourCC("FXpg")));
  out->reglages = reinterpret_cast<ParamFx*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(ParamFx) * (total > 0 ? total : 1)), FourCC("FXpg")));
  if (out->programmes == nullptr || out->temps == nullptr || out->reglages == nullptr) {
    LibereProgrammesEffets(out);
    return false;
  }
  size_t j = 0;
  for (int32_t k = 0; k < nb; ++k) {
    ProgrammeEffetsPortee& p = out->programmes[k];
    p.nb = static_cast<int32_t>(portees[k].size());
    p.temps = out->temps + j;
    p.reglages = out->reglages + j;
    for (const EntreeProgramme& e : portees[k]) {
      out->temps[j] = e.temps;
      out->reglages[j] = *e.reglage;
      ++j;
    }
  }
  return true;
}

void LibereProgrammesEffets(ProgrammesEffetsPartition* p) {
  if (p == nullptr) return;
  if (p->programmes != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p->programmes));
  if (p->temps != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p->temps));
  if (p->reglages != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p->reglages));
  *p = ProgrammesEffetsPartition{};
}
