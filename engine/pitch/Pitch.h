// Step moves and transposition of the selection, and notes added to the selected notes.
//
// Public headers of engine/pitch/:
//   Pitch.h
#pragma once

#include "engine/pitch/GestesSymboles.h"
#include "engine/pitch/HauteursSelection.h"
#include "engine/pitch/NotesAjoutees.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/pitch/GestesSymboles.h"
#include "engine/pitch/HauteursSelection.h"
#include "engine/pitch/NotesAjoutees.h"
