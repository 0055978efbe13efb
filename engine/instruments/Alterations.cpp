#include "engine/instruments/Alterations.h"

#include <cstdio>

// Least form: every kind of the list (0 to 357) is 8 wide; the glyphs are not drawn and
//   measured.
float LargeurAlteration(int32_t kind) { return kind >= 0 && kind <= 357 ? 8.0f : 0.0f; }

// Least form: the name is the kind's number ("microtonal accidental k"); the tunings' names are
//   not read.
void NomAlterationMicrotonale(int32_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "microtonal accidental %d", static_cast<int>(kind));
}
