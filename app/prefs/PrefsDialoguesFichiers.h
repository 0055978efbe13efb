// The preferences of the application's file dialogs.
#pragma once

#include <cstdint>

struct PrefsDialoguesFichiers {
  bool previews;        // the selector's preview pane is fed by the preview procedure (on)
  bool plainDialogs;    // the toolkit's plain dialog runs in place of the selector (off)
  bool renderedIcons;   // scores without a stored preview get a rendered first page as icon (off)
  bool durationText;    // scores get their duration as information text (off)
};

PrefsDialoguesFichiers GetPrefsDialoguesFichiers();
void SetPrefsDialoguesFichiers(const PrefsDialoguesFichiers& prefs);
// The defaults: on, off, off, off.
int32_t ResetPrefsDialoguesFichiers();
