// Property dialogs of a score: its views and their settings, and the object list.
//
// Public headers of engine/tools/dialogs/:
//   DialogueVues.h ListeObjets.h
#pragma once

#include "engine/tools/dialogs/DialogueVues.h"
#include "engine/tools/dialogs/ListeObjets.h"
