// Dialogs shared by many callers: the parameter dialog of marks and of a mark kind, the
// one-field text dialog, the styled text editor with its find and replace and angle dials,
// the dialogs of the interface language, the sample recording dialog, the font replacements and the velocity dialog.
//
// Public headers of engine/dialoghelpers/dialogs/:
//   DialoguesCommuns.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/dialoghelpers/dialogs/ChoixLangue.h"
#include "engine/dialoghelpers/dialogs/DemandeTexte.h"
#include "engine/dialoghelpers/dialogs/DialogueVelocite.h"
#include "engine/dialoghelpers/dialogs/EditeurTexte.h"
#include "engine/dialoghelpers/dialogs/EnregistrementSample.h"
#include "engine/dialoghelpers/dialogs/LiaisonsObjets.h"
#include "engine/dialoghelpers/dialogs/ParametresMarques.h"
#include "engine/dialoghelpers/dialogs/RemplacementPolices.h"
