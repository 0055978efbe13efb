// String lists: the 'STR#' resources of the toolkit and the program.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Copies string index (from 1) of list id into dst (256 bytes) as a
// terminated string: 1, or 0 and an empty string when the list is missing,
// the index is out of range or the list is damaged.
Boolean GetIndString(char* dst, int16_t id, int16_t index);

// GetIndString, then converted to UTF-8 in place; dst needs 766 bytes.
Boolean GetIndStringUTF8(char* dst, int16_t id, int16_t index);
