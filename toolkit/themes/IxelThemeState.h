// Save and restore of the theme drawing state.
#pragma once

#include "toolkit/core/IxelTypes.h"

typedef void* ThemeDrawingState;

OSErr IxelGetThemeDrawingState(ThemeDrawingState* state);
OSErr IxelSetThemeDrawingState(ThemeDrawingState state, Boolean disposeNow);
