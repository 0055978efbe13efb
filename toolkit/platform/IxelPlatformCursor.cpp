/*
 * Applies cursor descriptions to the X pointer and remembers the last one, so that the pointer can
 * be restored after a window-edge shape or a hidden period. UpdateFrameCursor picks between the
 * edge shape and the remembered description from the mouse position. Restoring goes through
 * SetPlatformCursor, which skips a description equal to the last unless the force flag is set;
 * code that changes the pointer behind its back must set that flag first. Hide and show calls nest
 * through a counter.
 */
#include "toolkit/platform/IxelPlatformCursor.h"

#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelPlatformStubs.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/platform/IxelXCursors.h"

namespace {

struct PlatformCursorState {
  CursorDescription last{};
  bool haveLast = false;
  bool force = false;
  uint16_t hideLevel = 0;
  bool visible = true;
};
PlatformCursorState gCursor;
void ResetPlatformCursorState() { gCursor = PlatformCursorState{}; }
[[maybe_unused]] const bool kPlatformCursorStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetPlatformCursorState);

void ApplyDescription(const CursorDescription* d) {
  switch (d->cursorKind) {
    case kCursorNumbered:
      SetStandardCursor(static_cast<int16_t>(d->cursorIdentity));
      break;
    case kCursorColor:
      SetColorCursorFromBitmap(d);
      break;
    case kCursorImage: {
      const auto* image = static_cast<const PortRecord*>(d->cursorData);
      if (!image) break;
      int16_t imageScale = image->scale > 0 ? image->scale : 1;
      PortRecord* copy = ChangeOffscreenScale(image, 1);
      if (!copy) break;
      // Percentage scaling from the image's own pixels to the display: an image of scale 2 on a
      // 150 % display with cursor scale 1 gives 150 / 200 = 0.75, so the copy is resized to 75 %.
      double f = static_cast<double>(GetDisplayScalePercent()) * GetCursorScale() /
                 (imageScale * 100.0);
      Point hot = d->hotSpot;
      if (f != 1.0) {
        PortRecord* sized = ScaleOffscreenPercent(copy, static_cast<float>(f * 100),
                                                  static_cast<float>(f * 100));
        double k = GetDisplayScalePercent() * GetCursorScale() / 100.0;
        hot.h = static_cast<int16_t>(hot.h * k);
        hot.v = static_cast<int16_t>(hot.v * k);
        if (sized) SetPortImageCursor(sized, hot);
        DisposePort(sized);
      } else {
        SetPortImageCursor(copy, hot);
      }
      DisposePort(copy);
      break;
    }
    default:
      // Classic one-bit cursors: the bitmap hook keeps the pointer's shape here.
      XCursorHookBitmap();
      break;
  }
}

// Edges of the frontmost resizable, highlighted window under the global point.
int16_t EdgesUnderMouse(Point mouse) {
  WindowPtr w = FindWindowByStructure(mouse);
  if (!w || !w->visible || !w->hilited || !(w->frameFlags & kFrameGrowBox) || IsMenuTracking()) return 0;
  Point local = mouse;
  // The hit test compares the point with portRect, so it must be in the window's port coordinates.
  GlobalToLocalInPort(&w->port, &local);
  return HitTestWindowEdges(local, w->frameVariant, w->frameFlags, &w->port.portRect);
}

}  // namespace

// The comparison covers the description's bytes, not the pixels behind cursorData. For an image
// cursor that pointer is kept in last and read again on a restore, so the port must outlive its
// use here.
void SetPlatformCursor(const CursorDescription* description) {
  if (!description || IsEmbeddedMode()) return;
  if (!gCursor.force && gCursor.haveLast &&
      memcmp(description, &gCursor.last, sizeof gCursor.last) == 0)
    return;
  gCursor.force = false;
  ApplyDescription(description);
  memcpy(&gCursor.last, description, sizeof gCursor.last);
  gCursor.haveLast = true;
}

int16_t FrameEdgeCursorShape(int16_t edges) {
  static const int16_t kShapes[13] = {0, 14, 15, 18, 16, 13, 19, 13, 17, 21, 13, 13, 20};
  if (edges <= 0) return 0;
  // The table ends at index 12, so larger values take 13 without reading it; 9, for example, gives
  // 21.
  return edges > 12 ? 13 : kShapes[edges];
}

void ShowFrameEdgeCursor(int16_t edges) {
  if (edges == 0) return;
  SetStandardCursor(FrameEdgeCursorShape(edges));
  // The edge shape is not recorded in last. Without the flag, restoring the same description would
  // look like no change and the edge shape would stay.
  gCursor.force = true;
}

void UpdateFrameCursor() {
  if (IsEmbeddedMode()) return;
  GetGlobalMouse(nullptr);  // a moved mouse ends the obscured state
  Point mouse{};
  GetMouseLocation(&mouse);
  Rect local{}, global{};
  GetDisplayWindowGeometryCached(&local, &global);
  // An empty rectangle skips this test, which would otherwise reject every point.
  if (local.right > local.left &&
      (mouse.h < local.left || mouse.h >= local.right || mouse.v < local.top ||
       mouse.v >= local.bottom))
    return;
  if (gCursor.hideLevel > 0 || !gCursor.visible || IsCursorObscured()) return;
  int16_t edges = EdgesUnderMouse(mouse);
  if (edges != 0) {
    ShowFrameEdgeCursor(edges);
    return;
  }
  if (gCursor.haveLast) {
    // A local copy, because SetPlatformCursor copies its argument into last with memcpy, whose
    // source and destination must not overlap.
    CursorDescription again = gCursor.last;
    SetPlatformCursor(&again);
  }
}

uint16_t HideCursor() {
  // Only the outermost call touches the X pointer; after two hides the level is 2 and two
  // ShowCursor calls are needed.
  if (gCursor.hideLevel == 0) {
    XCursorHookHide();
    gCursor.visible = false;
  }
  return ++gCursor.hideLevel;
}

void ShowCursor() {
  // A surplus show is ignored, so the unsigned level cannot wrap below 0.
  if (gCursor.hideLevel == 0) return;
  if (--gCursor.hideLevel != 0) return;
  XCursorHookShow();
  if (gCursor.haveLast) {
    gCursor.force = true;
    CursorDescription again = gCursor.last;
    SetPlatformCursor(&again);
  }
  gCursor.visible = true;
}

uint16_t GetCursorHideLevel() { return gCursor.hideLevel; }
