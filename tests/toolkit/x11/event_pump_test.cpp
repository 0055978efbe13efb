// Wheel steps: a Carbon-style mouse event for a window with a handler, otherwise clicks on
// the arrows of the nearest vertical scroll bar.
#include <gtest/gtest.h>

#include "support/DrawingPort.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/IxelEventPump.h"

namespace {

int32_t gDelta = 0;

OSStatus Wheel(const EventDescriptor*, Collection parameters, void*) {
  GetEventParameter(parameters, FourCC("mwdl"), FourCC("long"), nullptr, sizeof gDelta, nullptr, &gDelta);
  return noErr;
}

}  // namespace

TEST(EventPumpWheel, HandlerFirstThenTheNearestScrollBar) {
  testsupport::CurrentDrawingPort port;
  const Rect bounds{100, 100, 300, 400};
  WindowPtr window = NewWindow(nullptr, &bounds, "w", true, 0, kInFront, false, nullptr);
  const Rect far{0, 10, 200, 26}, near{0, 284, 200, 300}, flat{184, 0, 200, 284};
  NewControl(window, &far, "", true, 0, 0, 10, kThemeScrollBarProc, 0);
  ControlHandle bar = NewControl(window, &near, "", true, 0, 0, 10, kThemeScrollBarProc, 0);
  NewControl(window, &flat, "", true, 0, 0, 10, kThemeScrollBarProc, 0);  // horizontal: never chosen
  FlushEvents(everyEvent, 0);

  SetMouseLocation(Point{150, 150});
  ASSERT_TRUE(DispatchWheelEvent(3));  // no handler: clicks near the bottom of the right bar
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(1u << mouseDown, &e, 0));
  EXPECT_EQ(e.what, mouseDown);
  EXPECT_EQ(e.where.v, 100 + (*bar)->bounds.bottom - 4);
  EXPECT_EQ(e.where.h, 100 + (284 + 300) / 2);
  ASSERT_TRUE(GetNextEvent(1u << mouseUp, &e, 0));
  FlushEvents(everyEvent, 0);

  const EventTypeSpec type{kEventClassMouse, kEventMouseWheelMoved};
  InstallEventHandler(GetWindowEventTarget(window), Wheel, 1, &type, nullptr, nullptr);
  ASSERT_TRUE(DispatchWheelEvent(-2));
  GetNextEvent(everyEvent, &e, 0);
  EXPECT_EQ(gDelta, 2);
  EXPECT_FALSE(GetNextEvent(1u << mouseDown, &e, 0));
  SetWheelDispatch(false);
  EXPECT_FALSE(DispatchWheelEvent(1));
  SetWheelDispatch(true);
  DisposeWindow(window);
  EXPECT_FALSE(DispatchWheelEvent(1));  // no window
  SetMouseLocation(Point{0, 0});
}

namespace {

ControlDefProc gBarProc = nullptr;

// A bar whose definition procedure gives only its upper half as its area.
int32_t HalfBar(int16_t variation, ControlHandle control, int16_t message, intptr_t param) {
  if (message != kCalcCRgns) return gBarProc(variation, control, message, param);
  Rect half = (*control)->bounds;
  half.bottom = static_cast<int16_t>((half.top + half.bottom) / 2);
  RectRgn(reinterpret_cast<RgnHandle>(param), &half);
  return 0;
}

}  // namespace

TEST(EventPumpWheel, TheBarsAreaComesFromItsDefinitionProcedure) {
  testsupport::CurrentDrawingPort port;
  const Rect bounds{100, 100, 300, 400};
  WindowPtr window = NewWindow(nullptr, &bounds, "w", true, 0, kInFront, false, nullptr);
  const Rect right{0, 284, 200, 300};
  ControlHandle bar = NewControl(window, &right, "", true, 0, 0, 10, kThemeScrollBarProc, 0);
  gBarProc = (*bar)->defProc;
  (*bar)->defProc = HalfBar;
  FlushEvents(everyEvent, 0);
  SetMouseLocation(Point{150, 150});
  ASSERT_TRUE(DispatchWheelEvent(1));
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(1u << mouseDown, &e, 0));
  EXPECT_EQ(e.where.v, 100 + 100 - 4);  // the bottom of the upper half, not of the bounds
  FlushEvents(everyEvent, 0);
  (*bar)->defProc = gBarProc;
  DisposeWindow(window);
  SetMouseLocation(Point{0, 0});
}
