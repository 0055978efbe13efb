// Property dialogs of a score: its views and their settings, a staff's singing voice, and the
// object list.
//
// Public headers of engine/tools/dialogs/:
//   DialogueVues.h
#pragma once

#include "engine/tools/dialogs/DialogueVoixChant.h"
#include "engine/tools/dialogs/DialogueVues.h"
#include "engine/tools/dialogs/ListeObjets.h"
