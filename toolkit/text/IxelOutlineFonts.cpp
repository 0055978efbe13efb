#include "toolkit/text/IxelOutlineFonts.h"

#include <atomic>

namespace {
std::atomic<Boolean> gOutlineFonts{1};
}  // namespace

Boolean IsOutlineFontPathAvailable() { return 1; }

Boolean UseOutlineFonts() { return IsOutlineFontPathAvailable() && gOutlineFonts.load(); }

Boolean SetOutlineFontsEnabled(Boolean on) { return gOutlineFonts.exchange(on ? 1 : 0); }
