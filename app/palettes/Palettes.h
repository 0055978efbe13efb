// Palette settings: the note-input state the palettes write lives in the engine.
#pragma once

#include "engine/score/SaisieCourante.h"
