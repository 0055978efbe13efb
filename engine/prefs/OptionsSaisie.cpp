#include "engine/prefs/OptionsSaisie.h"
#include "toolkit/core/StateResets.h"

namespace {
struct OptionsSaisie {
  bool silencesAuto = true;
  bool sansDecalage = false;
};
OptionsSaisie gOptionsSaisie;
void ResetOptionsSaisie() { gOptionsSaisie = OptionsSaisie{}; }
[[maybe_unused]] const bool kOptionsSaisieReset = RegisterStateReset(StateLayer::kEngine, ResetOptionsSaisie);
}  // namespace

// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
bool GetOptionSilencesAuto() { return gOptionsSaisie.silencesAuto; }
// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
void SetOptionSilencesAuto(bool on) { gOptionsSaisie.silencesAuto = on; }
// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
bool GetOptionSansDecalage() { return gOptionsSaisie.sansDecalage; }
// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
void SetOptionSansDecalage(bool on) { gOptionsSaisie.sansDecalage = on; }
