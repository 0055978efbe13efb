// Internals of the float pictures shared with their tests.
#pragma once

#include <cstdint>

// The largest size a float picture may grow to (bytes); returns the previous one.
int32_t SetFloatPictureSizeLimit(int32_t bytes);
