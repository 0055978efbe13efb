#include "app/prefs/PrefsDialoguesFichiers.h"

namespace {
constexpr PrefsDialoguesFichiers kDefaut = {true, false, false, false};
PrefsDialoguesFichiers gPrefs = kDefaut;
}  // namespace

// Least form: the four preferences of the file dialogs held in memory with the defaults on, off,
//   off and off; not read from or saved to the preferences.
PrefsDialoguesFichiers GetPrefsDialoguesFichiers() { return gPrefs; }
// Least form: the four preferences of the file dialogs held in memory with the defaults on, off,
//   off and off; not read from or saved to the preferences.
void SetPrefsDialoguesFichiers(const PrefsDialoguesFichiers& prefs) { gPrefs = prefs; }

int32_t ResetPrefsDialoguesFichiers() {
  gPrefs = kDefaut;
  return 0;
}
