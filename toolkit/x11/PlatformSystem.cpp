#include "toolkit/x11/PlatformSystem.h"

namespace {
Rect gScreen{0, 0, 1080, 1920};
}

OSErr Gestalt(OSType selector, int32_t* response) {
  if (response == nullptr) return -50;
  if (selector == kGestaltFindFolder) {
    *response = 1;
    return noErr;
  }
  *response = 0;
  return -5551;  // selector not known
}

void GetScreenRect(Rect* bounds) {
  if (bounds != nullptr) *bounds = gScreen;
}

void SetScreenRect(const Rect* bounds) {
  if (bounds != nullptr) gScreen = *bounds;
}

Boolean RunFontChooser(char*, int16_t*, int16_t*) { return false; }
