// Step moves and transposition of the selection, and notes added to the selected notes.
//
// Public headers of engine/editing/pitch/:
//   HauteursSelection.h
#pragma once

#include "engine/editing/pitch/HauteursSelection.h"
