// Save and restore of the theme drawing state.
#pragma once

#include "toolkit/core/IxelTypes.h"

typedef void* ThemeDrawingState;

// A snapshot of the current port (the pixel patterns are owned copies); the caller
// owns it.
OSErr IxelGetThemeDrawingState(ThemeDrawingState* state);
// Restores the snapshot into the current port; with disposeNow it is freed.
OSErr IxelSetThemeDrawingState(ThemeDrawingState state, Boolean disposeNow);
OSErr DisposeThemeDrawingState(ThemeDrawingState state);
// White back colour, black fore colour, white background pattern, pattern copy mode,
// 1 x 1 black pen, text mode 1.
OSErr IxelNormalizeThemeDrawingState();
