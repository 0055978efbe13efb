// Property dialogs of a score: its views and their settings, a staff's singing voice.
//
// Public headers of engine/tools/dialogs/:
//   DialogueVoixChant.h DialogueVues.h
#pragma once

#include "engine/tools/dialogs/DialogueVoixChant.h"
#include "engine/tools/dialogs/DialogueVues.h"
