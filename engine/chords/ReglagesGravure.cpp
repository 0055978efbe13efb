#include "engine/chords/ReglagesGravure.h"

#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
#include "engine/prefs/GraphicSetup.h"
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

ReglagesGravure* GetReglagesGravure() { return &gEtatReglages.courants; }

// Least form: the dynamics, parentheses and dot settings keep their defaults; the lyrics'
//   hyphens and extenders come from the score's graphic setup.
void ActiveReglagesPartition(PartitionHandle score) {
  ReglagesGravure& r = gEtatReglages.courants;
  r = kDefaut;
  if (score == nullptr || *score == nullptr) return;
  // The score's record, with the printing minimums of the page view modes.
  InstalleReglagesGraphiques(score);
  const GraphicSetup& g = *GetGraphicSetupCourant();
  r.longueurTiret = g.LyricDashLineLength;
  r.espacementTirets = g.LyricMaximalSpaceBetweenDashLine;
  r.epaisseurTiret = g.LyricDashLineThickNess;
  r.epaisseurExtension = g.LyricUnderLineThickNess;
  r.ecartMinTiret = g.LyricMinimalSpaceBetweenSyllable;
  r.margeTiret = g.LyricSpaceBetweenDashLineAndLetter;
  r.decalageExtension = g.LyricSpaceBetweenMelismaAndLetter;
}
