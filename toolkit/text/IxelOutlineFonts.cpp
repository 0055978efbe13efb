/*
 * Holds an atomic outline-font switch that starts on and goes back on at a toolkit state reset.
 */
#include "toolkit/text/IxelOutlineFonts.h"

#include <atomic>

#include "toolkit/core/StateResets.h"

namespace {
std::atomic<Boolean> gOutlineFonts{1};
void ResetOutlineFonts() { gOutlineFonts.store(1); }
[[maybe_unused]] const bool kOutlineFontsReset =
    RegisterStateReset(StateLayer::kToolkit, ResetOutlineFonts);
}  // namespace

Boolean IsOutlineFontPathAvailable() { return 1; }

Boolean UseOutlineFonts() { return IsOutlineFontPathAvailable() && gOutlineFonts.load(); }

// Returns the previous setting, so a caller can restore it.
Boolean SetOutlineFontsEnabled(Boolean on) { return gOutlineFonts.exchange(on ? 1 : 0); }
