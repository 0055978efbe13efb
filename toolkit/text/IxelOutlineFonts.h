// Whether text is drawn with outline fonts.
#pragma once

#include "toolkit/core/IxelTypes.h"

Boolean IsOutlineFontPathAvailable();
// Outline fonts are used when their path is available and they are enabled (the default).
Boolean UseOutlineFonts();
Boolean SetOutlineFontsEnabled(Boolean on);  // the previous setting
