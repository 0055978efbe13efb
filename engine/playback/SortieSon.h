// Sound output table of a staff.
#pragma once

#include <cstdint>

// Nine operations of a staff's sound output; the table is copied with its staff.
struct SortieSonOps {
  void (*ops[9])(void);
};
static_assert(sizeof(SortieSonOps) == 9 * sizeof(void (*)(void)));
