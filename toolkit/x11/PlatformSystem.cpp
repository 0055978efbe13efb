/*
 * Answers small system queries with fixed values; an unknown selector still gets its response
 * cleared before the error code returns.
 */
#include "toolkit/x11/PlatformSystem.h"

OSErr Gestalt(OSType selector, int32_t* response) {
  if (response == nullptr) return paramErr;
  if (selector == kGestaltFindFolder) {
    *response = 1;
    return noErr;
  }
  *response = 0;
  return -5551;  // selector not known
}

Boolean RunFontChooser(char*, int16_t*, int16_t*) { return false; }

int32_t PlatformMemoryFigure() { return 16000000; }
