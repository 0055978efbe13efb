// Property dialogs of a score: its views and their settings.
//
// Public headers of engine/tools/dialogs/:
//   DialogueVues.h
#pragma once

#include "engine/tools/dialogs/DialogueVues.h"
