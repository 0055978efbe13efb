/*
 * Moves four file dialog flags between a struct of bools and the general preferences record, in
 * memory only: nothing here writes a settings file.
 */
#include "app/prefs/PrefsDialoguesFichiers.h"

#include "engine/score/ReglagesGeneraux.h"

// The four flags of the general preferences the theme page of the preferences dialog shows.
PrefsDialoguesFichiers GetPrefsDialoguesFichiers() {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  return {r.FileSelectorUsePreview != 0, r.UseSystemFileSelectors != 0, r.FileSelectorComputeForeignIcons != 0,
          r.FileSelectorComputeDuration != 0};
}

void SetPrefsDialoguesFichiers(const PrefsDialoguesFichiers& prefs) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.FileSelectorUsePreview = prefs.previews;
  r.UseSystemFileSelectors = prefs.plainDialogs;
  r.FileSelectorComputeForeignIcons = prefs.renderedIcons;
  r.FileSelectorComputeDuration = prefs.durationText;
}

int32_t ResetPrefsDialoguesFichiers() {
  // The braced values follow the declaration order of the struct's fields, so reordering those
  // fields would silently exchange the defaults.
  SetPrefsDialoguesFichiers({true, false, false, true});
  return 0;
}
