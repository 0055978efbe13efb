// Picture data blocks of old files.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Rewrites an old-form picture (PICT) in place so that its direct pixel maps of 24 or
// 32 bits have 32-bit pixels. 1 when the picture was rewritten, 0 otherwise (also for
// an empty frame and on errors, the picture then unchanged).
int32_t ConvertPictureFromOldFormat(Handle data);
