// Dialogs shared by many callers: the parameter dialog of marks and of a mark kind, the
// one-field text dialog, the styled text editor with its find and replace and angle dials,
// the dialogs of the interface language, the sample recording dialog, the font replacements, the velocity dialog and an Ogg file decoded
// into a temporary file.
//
// Public headers of engine/dialogs/common/:
//   DialoguesCommuns.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/dialogs/common/ChoixLangue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/dialogs/common/DialogueVelocite.h"
#include "engine/dialogs/common/EditeurTexte.h"
#include "engine/dialogs/common/EnregistrementSample.h"
#include "engine/dialogs/common/FichierOgg.h"
#include "engine/dialogs/common/LiaisonsObjets.h"
#include "engine/dialogs/common/ParametresMarques.h"
#include "engine/dialogs/common/RemplacementPolices.h"
