// Picture data blocks of old files.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Converts an old-form picture data block in place.
void ConvertPictureFromOldFormat(Handle data);
