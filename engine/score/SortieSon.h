// Sound output table of a staff.
#pragma once

#include <cstdint>

// Nine operations of a staff's sound output; the score model copies the table
// with its staff and never calls it.
struct SortieSonOps {
  void (*ops[9])(void);
};
static_assert(sizeof(SortieSonOps) == 9 * sizeof(void (*)(void)));
