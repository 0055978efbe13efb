// Property dialogs of a score: its views and their settings, a staff's singing voice, the
// object list, the solo staves, the speaker layout and the sound bank of the sampled
// instruments.
//
// Public headers of engine/tools/dialogs/:
//   Dialogues.h
#pragma once

#include "engine/tools/dialogs/ChoixBaseSons.h"
#include "engine/tools/dialogs/DialogueDiagramme.h"
#include "engine/tools/dialogs/DialogueVoixChant.h"
#include "engine/tools/dialogs/DispositionHautParleurs.h"
#include "engine/tools/dialogs/DialogueVues.h"
#include "engine/tools/dialogs/ListeObjets.h"
#include "engine/tools/dialogs/SoloPortees.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/tools/dialogs/DialogueDiagramme.h"
#include "engine/tools/dialogs/DialogueVues.h"
