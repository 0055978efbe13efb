// Palette settings: the note-input state they choose lives in the engine.
#pragma once

#include "engine/editing/SaisieCourante.h"
