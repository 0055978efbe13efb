// Step moves and transposition of the selection, and notes added to the selected notes.
//
// Public headers of engine/editing/pitch/:
//   Pitch.h
#pragma once

#include "engine/editing/pitch/GestesSymboles.h"
#include "engine/editing/pitch/HauteursSelection.h"
#include "engine/editing/pitch/NotesAjoutees.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/editing/pitch/GestesSymboles.h"
#include "engine/editing/pitch/HauteursSelection.h"
#include "engine/editing/pitch/NotesAjoutees.h"
