// The selector's background completion: the idle step that fills in icons, information
// texts and folder sizes while the dialog waits, and the icons by file extension.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// One idle step; true when it did some work.
Boolean SelectorIdleCompletion(Boolean forced);
// The icon of the path's extension (variant 1 large, 0 small) when it is made, else null.
Handle GetExtensionIcon(const char* path, uint8_t variant);
