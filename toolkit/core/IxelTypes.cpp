/*
 * Checks record sizes and the byte order of FourCC while compiling.
 */
#include "toolkit/core/IxelTypes.h"

static_assert(sizeof(Point) == 4);
static_assert(sizeof(Rect) == 8);
static_assert(FourCC("T059") == 0x54303539u);
