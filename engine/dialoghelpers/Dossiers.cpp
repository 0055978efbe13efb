#include "engine/dialoghelpers/Dossiers.h"

#include "toolkit/folders/IxelFolders.h"

OSErr VaDossierTemporaire() { return UseTemporaryFolder(); }

// The voices folder is not found at start-up yet: the current folder stays.
OSErr VaDossierVoixVocalith() { return 0; }
