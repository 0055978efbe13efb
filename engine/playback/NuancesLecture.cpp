// The staves' dynamics levels copied before play, so that the play step reads a note's
// velocity under them without touching the score's dynamics or allocating.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/EtatLecture.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

namespace {

struct NiveauxPortee {
  PorteeHandle staff;
  std::vector<NiveauNuanceJoue> niveaux;
};
std::vector<NiveauxPortee> gNiveaux;

void ResetNiveaux() { std::vector<NiveauxPortee>().swap(gNiveaux); }
[[maybe_unused]] const bool kNiveauxReset = RegisterStateReset(StateLayer::kEngine, ResetNiveaux);

float Facteur(const std::vector<NiveauNuanceJoue>& n, int32_t t) {
  const auto apres = std::upper_bound(n.begin(), n.end(), t, [](int32_t x, const NiveauNuanceJoue& p) { return x < p.debut; });
  if (apres == n.begin()) return 1.0f;
  const NiveauNuanceJoue& p = *(apres - 1);
  if (t < p.fin && p.fin > p.debut) {
    const float f = static_cast<float>(static_cast<int64_t>(t) - p.debut) / static_cast<float>(static_cast<int64_t>(p.fin) - p.debut);
    return (p.niveauDebut + (p.niveauFin - p.niveauDebut) * f) / 100.0f;
  }
  return p.niveauFin / 100.0f;
}

}  // namespace

void PrepareNuancesLecture(PartitionHandle score) {
  gNiveaux.clear();
  if (score == nullptr || (*score)->staves == nullptr) return;
  // What was edited since the last play: new marks, notes under an octave line.
  GetServicesLecture().rebatitNuances(score);
  const auto copie = GetServicesLecture().niveauxNuances;
  if (copie == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    const int32_t n = copie(staff, nullptr, 0);
    if (n <= 0) continue;
    NiveauxPortee p{staff, std::vector<NiveauNuanceJoue>(static_cast<size_t>(n))};
    p.niveaux.resize(static_cast<size_t>(std::clamp(copie(staff, p.niveaux.data(), n), 0, n)));
    // Kept in played order whatever the copy gave.
    std::stable_sort(p.niveaux.begin(), p.niveaux.end(), [](const NiveauNuanceJoue& a, const NiveauNuanceJoue& b) { return a.debut < b.debut; });
    gNiveaux.push_back(std::move(p));
  }
}

void LibereNuancesLecture() { ResetNiveaux(); }

int32_t VelociteNuanceeLecture(PorteeHandle staff, int32_t velocity, int32_t playedTime) {
  // Rounded to nearest: a level's float is inexact.
  for (const NiveauxPortee& p : gNiveaux)
    if (p.staff == staff) return static_cast<int32_t>(std::lround(std::clamp(static_cast<float>(velocity) * Facteur(p.niveaux, playedTime), 0.0f, 127.0f)));
  return -1;
}
