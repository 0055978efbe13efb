/*
 * Tells by kind number alone which symbol marks can turn.
 */
#include "engine/chords/MarquesSymboles.h"

bool MarqueOrientable(int32_t kind) { return kind == 99 || kind == 100 || kind == 106 || kind == 112; }
