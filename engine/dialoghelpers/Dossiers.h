// Program folders the engine moves to.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Makes the temporary folder current (created when missing).
OSErr VaDossierTemporaire();
// Makes the installation's folder of singing voices current.
OSErr VaDossierVoixVocalith();
// Make the user data folder ($XDG_DATA_HOME/<program>/) or the preferences folder
// ($XDG_CONFIG_HOME/<program>/) current, making it (mode 0700) when missing.
OSErr VaDossierUtilisateur();
OSErr VaDossierPreferences();
// The program's folder name: its product name in lower case, blanks as hyphens ("tessaro").
void NomDossierProgramme(char* out, int32_t size);
// Make the install folder's "Cursors" or "Icons" folder current.
OSErr VaDossierCurseurs();
OSErr VaDossierIcones();
// Makes the user's "Icons" folder current, making it (mode 0700) when missing.
OSErr VaDossierIconesUtilisateur();
