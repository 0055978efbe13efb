// Text mode of the toolkit.
#pragma once

#include "toolkit/core/IxelTypes.h"

// True when the toolkit works with UTF-16 text and UTF-8 file names.
Boolean IsUnicodeTextMode();
