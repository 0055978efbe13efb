/*
 * Answers how large the screen is, from the first source available: a rectangle recorded by
 * SetScreenRect, the size the open display reports, or the built-in default. A recorded rectangle
 * holds until the toolkit state is reset.
 */
#include "toolkit/windows/IxelScreen.h"

#include "toolkit/core/StateResets.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

struct ScreenState {
  bool recorded = false;
  // Without a display connection the screen is taken as 1024 x 768.
  Rect screen{0, 0, 768, 1024};
};
ScreenState gScreenState;
void ResetScreenState() { gScreenState = ScreenState{}; }
[[maybe_unused]] const bool kScreenStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetScreenState);
}  // namespace

void GetScreenRect(Rect* r) {
  if (!r) return;
  // The display's answer is not stored, so each call asks again until a size is recorded.
  if (!gScreenState.recorded && X11Display()) {
    QueryScreenSize(r, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  *r = gScreenState.screen;
}

void SetScreenRect(const Rect* r) {
  if (!r) return;
  gScreenState.screen = *r;
  gScreenState.recorded = true;
}

Boolean IsScreenRectKnown() { return gScreenState.recorded || X11Display() != nullptr; }

Boolean SaveScreenImage(const char* path) { return SaveScreenCapture(path); }
