// Preferences and settings.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/prefs/:
//   Prefs.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/FormatDate.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/MargesPage.h"
#include "engine/prefs/OptionsSaisie.h"
#include "engine/prefs/PositionMusicale.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/prefs/PrefsMarques.h"
#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "engine/prefs/UnitesLongueur.h"
