#include "engine/utils/BlocageMaj.h"

#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Portee.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

namespace {

// Brackets of the scores that do not play.
struct EtatBlocage {
  int16_t niveau = 0;
};
EtatBlocage gEtatBlocage;
void ResetEtatBlocage() { gEtatBlocage = EtatBlocage{}; }
[[maybe_unused]] const bool kEtatBlocageReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatBlocage);

// Wiring installed by the player when the engine loads, kept across state resets.
BlocageJeu gJeu{};

bool ABasseChiffree(PartitionHandle score) {
  for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if ((*staff)->origin == 0 && GetBasseChiffreePortee(staff)) return true;
  }
  return false;
}

}  // namespace

void InstalleBlocageJeu(const BlocageJeu& b) { gJeu = b; }

void DebutBlocageMaj(PartitionHandle score) {
  // The microtonal staves follow the changes of the block.
  if (score != nullptr) (*score)->porteesMicrotonalesFaites = 0;
  if (gJeu.debut != nullptr && gJeu.debut(score)) return;
  ++gEtatBlocage.niveau;
}

void FinBlocageMaj(PartitionHandle score) {
  if (gJeu.fin != nullptr && gJeu.fin(score)) return;
  if (gEtatBlocage.niveau <= 0) return;
  if (--gEtatBlocage.niveau != 0) return;
  // The figured-bass staves are made again while they are not realised.
  if (score != nullptr && !(*score)->basseChiffreeRealisee && ABasseChiffree(score)) {
    SupprimePorteesOrigine9(score);
    RegenerePorteesOrigine9(score, 1);
  }
  if (score != nullptr) ActualisePorteesMicrotonalesFinBlocage(score);
}

int16_t GetNiveauBlocageMaj() { return gJeu.niveau != nullptr ? gJeu.niveau() : 0; }
