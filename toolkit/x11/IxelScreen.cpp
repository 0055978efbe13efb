#include "toolkit/windows/IxelScreen.h"

namespace {
// Without a display connection the screen is taken as 1024 x 768.
Rect gScreen{0, 0, 768, 1024};
}  // namespace

void GetScreenRect(Rect* r) {
  if (r) *r = gScreen;
}

void SetScreenRect(const Rect* r) {
  if (r) gScreen = *r;
}
