// Property dialogs of a score: its views and their settings, a staff's singing voice, the tune
// staff, the chord dialog, the object list, the solo staves, the speaker layout and the neck and sound-bank
// choosers.
//
// Public headers of engine/tools/dialogs/:
//   Dialogues.h
#pragma once

#include "engine/tools/dialogs/ChoixListes.h"
#include "engine/tools/dialogs/ChoixPorteeChantee.h"
#include "engine/tools/dialogs/ChoixPorteeTheme.h"
#include "engine/tools/dialogs/DialogueAccord.h"
#include "engine/tools/dialogs/DialogueDiagramme.h"
#include "engine/tools/dialogs/DialogueVoixChant.h"
#include "engine/tools/dialogs/DispositionHautParleurs.h"
#include "engine/tools/dialogs/DialogueVues.h"
#include "engine/tools/dialogs/EditeurManche.h"
#include "engine/tools/dialogs/ListeObjets.h"
#include "engine/tools/dialogs/SoloPortees.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/tools/dialogs/DialogueAccord.h"
#include "engine/tools/dialogs/DialogueDiagramme.h"
#include "engine/tools/dialogs/EditeurManche.h"
#include "engine/tools/dialogs/DialogueVues.h"
