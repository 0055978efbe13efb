// What the kinds of symbol marks allow.
#pragma once

#include <cstdint>

// Text (99, 100, 112) and picture (106) marks carry an angle and can be turned.
bool MarqueOrientable(int32_t kind);
