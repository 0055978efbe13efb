#include "engine/utils/BlocageMaj.h"

#include "engine/hooks/Hooks.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"

namespace {

struct EtatBlocage {
  int16_t niveau = 0;
};
EtatBlocage gEtatBlocage;
void ResetEtatBlocage() { gEtatBlocage = EtatBlocage{}; }
[[maybe_unused]] const bool kEtatBlocageReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatBlocage);

bool ABasseChiffree(PartitionHandle score) {
  for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if ((*staff)->origin == 0 && GetBasseChiffreePortee(staff)) return true;
  }
  return false;
}

}  // namespace

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
void DebutBlocageMaj(PartitionHandle) { ++gEtatBlocage.niveau; }

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
void FinBlocageMaj(PartitionHandle score) {
  if (gEtatBlocage.niveau <= 0) return;
  if (--gEtatBlocage.niveau != 0) return;
  EngineFinBlocageMajLecteur(score);
  // The figured-bass staves are made again while they are not realised.
  if (score != nullptr && !(*score)->basseChiffreeRealisee && ABasseChiffree(score)) {
    SupprimePorteesOrigine9(score);
    RegenerePorteesOrigine9(score, 1);
  }
}

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
int16_t GetNiveauBlocageMaj() { return gEtatBlocage.niveau; }
