// Property dialogs of a score: its views and their settings, a staff's singing voice, the tune
// staff, the chord dialog, the object list, the solo staves, the speaker layout and the neck and sound-bank
// choosers.
//
// Public headers of engine/dialogs/tools/:
//   Dialogues.h
#pragma once

#include "engine/dialogs/tools/ChoixListes.h"
#include "engine/dialogs/tools/ChoixPorteeChantee.h"
#include "engine/dialogs/tools/ChoixPorteeTheme.h"
#include "engine/dialogs/tools/DialogueAccord.h"
#include "engine/dialogs/tools/DialogueDiagramme.h"
#include "engine/dialogs/tools/DialogueVoixChant.h"
#include "engine/dialogs/tools/DispositionHautParleurs.h"
#include "engine/dialogs/tools/DialogueVues.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "engine/dialogs/tools/ListeObjets.h"
#include "engine/dialogs/tools/SoloPortees.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/dialogs/tools/DialogueAccord.h"
#include "engine/dialogs/tools/DialogueDiagramme.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "engine/dialogs/tools/DialogueVues.h"
