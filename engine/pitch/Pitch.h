// Step moves and transposition of the selection, and notes added to the selected notes.
//
// Public headers of engine/pitch/:
//   GestesSymboles.h HauteursSelection.h NotesAjoutees.h Pitch.h
#pragma once
