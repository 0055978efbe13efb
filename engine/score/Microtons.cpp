#include "engine/score/Microtons.h"

bool IsIdMicrotonal(int32_t id) { return id >= 1000 && id <= 1357; }

// Least form: always 0; the deviation rule is missing.
int16_t GetValeurMicrotonale(int32_t) { return 0; }

// Least form: every kind of the list (0 to 357) is 8 wide; the glyphs are not drawn and
//   measured.
float LargeurAlteration(int32_t kind) { return kind >= 0 && kind <= 357 ? 8.0f : 0.0f; }
