#include "engine/chords/ReglagesGravure.h"

#include "toolkit/core/StateResets.h"

namespace {

constexpr ReglagesGravure kDefaut = {3, 70, 1, 12, 8, 36, 2, 2, 4, 2, 2, 4};

struct EtatReglagesGravure {
  ReglagesGravure courants = kDefaut;
};
EtatReglagesGravure gEtatReglages;
void ResetEtatReglagesGravure() { gEtatReglages = EtatReglagesGravure{}; }
[[maybe_unused]] const bool kEtatReglagesGravureReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatReglagesGravure);

}  // namespace

// Least form: scores keep no engraving block; every score gets the same defaults.
ReglagesGravure* GetReglagesGravure() { return &gEtatReglages.courants; }

// Scores keep no engraving block of their own yet: the defaults serve every score.
// Least form: scores keep no engraving block; every score gets the same defaults.
void ActiveReglagesPartition(PartitionHandle) { gEtatReglages.courants = kDefaut; }
