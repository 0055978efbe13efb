#include "toolkit/windows/IxelScreen.h"

#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {
bool gRecorded = false;
// Without a display connection the screen is taken as 1024 x 768.
Rect gScreen{0, 0, 768, 1024};
}  // namespace

void GetScreenRect(Rect* r) {
  if (!r) return;
  if (!gRecorded && X11Display()) {
    QueryScreenSize(r, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  *r = gScreen;
}

void SetScreenRect(const Rect* r) {
  if (!r) return;
  gScreen = *r;
  gRecorded = true;
}

Boolean IsScreenRectKnown() { return gRecorded || X11Display() != nullptr; }

Boolean SaveScreenImage(const char* path) { return SaveScreenCapture(path); }
