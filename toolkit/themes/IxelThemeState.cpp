#include "toolkit/themes/IxelThemeState.h"

// No theme keeps drawing state yet.
OSErr IxelGetThemeDrawingState(ThemeDrawingState* state) {
  if (state) *state = nullptr;
  return noErr;
}

OSErr IxelSetThemeDrawingState(ThemeDrawingState, Boolean) { return noErr; }
