// The toolkit preference naming the folder of its system files.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Value of key "Chemin" in section "WIXEL" (at most 254 characters); true when
// not empty.
Boolean GetIxelSystemPath(char* buffer);
