// The preferences of the application's file dialogs, kept in the general preferences.
#pragma once

#include <cstdint>

struct PrefsDialoguesFichiers {
  bool previews;        // the selector's preview pane is fed by the preview procedure (on)
  bool plainDialogs;    // the toolkit's plain dialog runs in place of the selector (off)
  bool renderedIcons;   // scores without a stored preview get a rendered first page as icon (off)
  bool durationText;    // scores get their duration as information text (on)
};

PrefsDialoguesFichiers GetPrefsDialoguesFichiers();
void SetPrefsDialoguesFichiers(const PrefsDialoguesFichiers& prefs);
// The defaults: on, off, off, on.
int32_t ResetPrefsDialoguesFichiers();
