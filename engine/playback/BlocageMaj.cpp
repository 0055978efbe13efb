#include "engine/playback/BlocageMaj.h"

#include "engine/hooks/EngineHooks.h"
#include "toolkit/core/StateResets.h"

namespace {

struct EtatBlocage {
  int16_t niveau = 0;
};
EtatBlocage gEtatBlocage;
void ResetEtatBlocage() { gEtatBlocage = EtatBlocage{}; }
[[maybe_unused]] const bool kEtatBlocageReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatBlocage);

}  // namespace

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
void DebutBlocageMaj(PartitionHandle) { ++gEtatBlocage.niveau; }

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
void FinBlocageMaj(PartitionHandle score) {
  if (gEtatBlocage.niveau <= 0) return;
  if (--gEtatBlocage.niveau == 0) EngineFinBlocageMajLecteur(score);
}

// Least form: the nesting counter; nothing plays, so no player registers for the close of the
//   outermost block. `RecalculePorteesMasquees` (player/) does nothing.
int16_t GetNiveauBlocageMaj() { return gEtatBlocage.niveau; }
