#include "engine/instruments/Alterations.h"

#include <cstdio>

// Least form: the name is the kind's number ("microtonal accidental k"); the tunings' names are
//   not read.
void NomAlterationMicrotonale(int32_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "microtonal accidental %d", static_cast<int>(kind));
}
