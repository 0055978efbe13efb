#include "engine/prefs/OptionsSaisie.h"

namespace {
bool gSilencesAuto = true;
bool gSansDecalage = false;
}  // namespace

// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
bool GetOptionSilencesAuto() { return gSilencesAuto; }
// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
void SetOptionSilencesAuto(bool on) { gSilencesAuto = on; }
// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
bool GetOptionSansDecalage() { return gSansDecalage; }
// Least form: stored switches (automatic rests on, no-shift off); not read from or saved to the
//   preferences, no palette sets them.
void SetOptionSansDecalage(bool on) { gSansDecalage = on; }
