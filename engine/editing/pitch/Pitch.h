// Step moves and transposition of the selection, and notes added to the selected notes.
//
// Public headers of engine/editing/pitch/:
//   GestesSymboles.h HauteursSelection.h NotesAjoutees.h
#pragma once

#include "engine/editing/pitch/GestesSymboles.h"
#include "engine/editing/pitch/HauteursSelection.h"
#include "engine/editing/pitch/NotesAjoutees.h"
