// The dialogs of the interface language: the first run's language chooser and the
// right-to-left re-layout of a dialog's items. The engine's start-up installs both in the
// language's hooks (RappelsLangue).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Dialog 3002 over the languages whose kit is present: the language chosen, -1 for Quit.
// With fewer than two present, no dialog: the last one present (-1 for none).
int16_t ChoisitLangueDialogue();
Boolean RafraichitFenetreSensEcriture(WindowPtr window);
void DessineItemJaponais(DialogPtr dialog, int16_t item);
