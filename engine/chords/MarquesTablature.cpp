/*
 * Recognises guitar technique marks by their range of kind numbers.
 */
#include "engine/chords/MarquesTablature.h"

bool EstMarqueGuitare(int32_t kind) { return kind >= 1 && kind <= 11; }
