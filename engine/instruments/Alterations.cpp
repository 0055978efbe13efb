#include "engine/instruments/Alterations.h"

// Least form: every kind of the list (0 to 357) is 8 wide; the glyphs are not drawn and
//   measured.
float LargeurAlteration(int32_t kind) { return kind >= 0 && kind <= 357 ? 8.0f : 0.0f; }
