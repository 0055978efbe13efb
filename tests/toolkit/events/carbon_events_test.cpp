/*
 * Exercises the deferred event queue and the handlers attached to window and menu targets. A test
 * installs Record or Repost on a target, posts an EventDescriptor with or without a parameter
 * Collection, runs the queue through GetNextEvent or RunDeferredEventCallbacks, and compares the
 * strings gathered in gCalls. Since gCalls is shared by the tests, the fixture clears it before
 * each one. Afterwards it empties the queue and then disposes the windows that are left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

std::vector<std::string> gCalls;

// Logs one call as tag:kind:steps, for example "second:10:-3". The tag is the user pointer given
// at installation, so it must point to a C string that is still alive when the event is delivered.
// An event posted without parameters leaves steps at 0.
OSStatus Record(const EventDescriptor* event, Collection parameters, void* user) {
  int32_t steps = 0;
  uint32_t size = 0;
  GetEventParameter(parameters, FourCC("mwdl"), FourCC("long"), nullptr, sizeof steps, &size, &steps);
  gCalls.push_back(std::string(static_cast<const char*>(user)) + ":" + std::to_string(event->eventKind) + ":" +
                   std::to_string(steps));
  return noErr;
}

// Posts a second event from inside a handler.
OSStatus Repost(const EventDescriptor* event, Collection, void*) {
  gCalls.push_back("repost");
  // The event is const, so the new kind goes into a copy. Kind 11 is not one this handler is
  // installed for; reposting kind 10 would call it again and the run would not end.
  EventDescriptor again = *event;
  again.eventKind = 11;
  PostDeferredEvent(&again, nullptr);
  return noErr;
}

// The window stays in the window list until it is disposed; a test that does not do so leaves it
// to TearDown.
WindowPtr MakeWindow() {
  Rect bounds{40, 40, 140, 240};
  return NewWindow(nullptr, &bounds, "w", false, 0, kInFront, false, nullptr);
}

// The item carries the type code as its id, and Record asks for the same pair of tag and type. The
// caller owns the collection and disposes it after posting.
Collection WheelParameters(int32_t steps) {
  Collection p = NewCollection();
  AddCollectionItem(p, FourCC("mwdl"), static_cast<int32_t>(FourCC("long")), sizeof steps, &steps);
  return p;
}

class CarbonEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    gCalls.clear();
  }
  void TearDown() override {
    // The queue is emptied before the windows go, so events left by a test that stopped early do
    // not reach the next one. The loop asks for the head again each time because disposing takes
    // it off the list.
    RunDeferredEventCallbacks();
    while (GetWindowListHead()) DisposeWindow(GetWindowListHead());
  }
};

}  // namespace

TEST_F(CarbonEvents, HandlersReplaceAndDeliverFromGetNextEvent) {
  WindowPtr w = MakeWindow();
  EventTargetRef target = GetWindowEventTarget(w);
  ASSERT_NE(target, nullptr);
  const EventTypeSpec wheel{kEventClassMouse, kEventMouseWheelMoved};
  char first[] = "first", second[] = "second";
  EventTargetRef ref = nullptr;
  ASSERT_EQ(InstallEventHandler(target, Record, 1, &wheel, first, &ref), noErr);
  // The reference handed back is the target itself.
  EXPECT_EQ(ref, target);
  // Same target and same type: this handler takes the place of the first, so "first" does not
  // appear in the log.
  ASSERT_EQ(InstallEventHandler(target, Record, 1, &wheel, second, nullptr), noErr);

  const EventDescriptor d{w, target, kEventClassMouse, kEventMouseWheelMoved};
  Collection p = WheelParameters(-3);
  ASSERT_EQ(PostDeferredEvent(&d, p), noErr);
  DisposeCollection(p);  // the queue holds its own copy
  // Posting only queues the event; no handler has run yet.
  EXPECT_TRUE(gCalls.empty());
  EventRecord e;
  // GetNextEvent delivers the deferred events on its way; the record it fills is not looked at
  // here.
  GetNextEvent(everyEvent, &e, 0);
  EXPECT_EQ(gCalls, std::vector<std::string>{"second:10:-3"});
  EXPECT_EQ(CountDeferredEvents(), 0);

  // Removed types and unknown kinds are refused and queue nothing.
  ASSERT_EQ(RemoveEventTypesFromHandler(target, 1, &wheel), noErr);
  EXPECT_EQ(PostDeferredEvent(&d, nullptr), eventNotHandledErr);
  EXPECT_EQ(PostDeferredEvent(nullptr, nullptr), eventNotHandledErr);
  EXPECT_EQ(CountDeferredEvents(), 0);
  EXPECT_EQ(InstallEventHandler(nullptr, Record, 1, &wheel, first, &ref), paramErr);
  // The refused call cleared ref, which still held the target from the first installation.
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(GetWindowEventTarget(nullptr), nullptr);
  EXPECT_EQ(GetMenuEventTarget(nullptr), nullptr);
}

TEST_F(CarbonEvents, EventsQueuedByAHandlerArriveInTheSameRun) {
  WindowPtr w = MakeWindow();
  EventTargetRef target = GetWindowEventTarget(w);
  const EventTypeSpec types[2] = {{kEventClassMouse, 10}, {kEventClassMouse, 11}};
  char tag[] = "later";
  InstallEventHandler(target, Repost, 1, &types[0], nullptr, nullptr);
  InstallEventHandler(target, Record, 1, &types[1], tag, nullptr);
  const EventDescriptor d{w, target, kEventClassMouse, 10};
  ASSERT_EQ(PostDeferredEvent(&d, nullptr), noErr);
  // Kind 10 calls Repost, which posts kind 11 to the same target. The same run delivers that one
  // too, without parameters, hence "later:11:0".
  RunDeferredEventCallbacks();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"repost", "later:11:0"}));
}

TEST_F(CarbonEvents, DisposingAWindowDropsItsQueuedEvents) {
  WindowPtr gone = MakeWindow();
  WindowPtr kept = MakeWindow();
  const EventTypeSpec wheel{kEventClassMouse, kEventMouseWheelMoved};
  char a[] = "gone", b[] = "kept";
  InstallEventHandler(GetWindowEventTarget(gone), Record, 1, &wheel, a, nullptr);
  InstallEventHandler(GetWindowEventTarget(kept), Record, 1, &wheel, b, nullptr);
  Collection p = WheelParameters(2);
  const EventDescriptor dg{gone, GetWindowEventTarget(gone), kEventClassMouse, kEventMouseWheelMoved};
  const EventDescriptor dk{kept, GetWindowEventTarget(kept), kEventClassMouse, kEventMouseWheelMoved};
  // Posted as gone, kept, gone, so the removal has to take events from both sides of the one that
  // survives. Each post copies p, which can therefore be shared and disposed at once.
  ASSERT_EQ(PostDeferredEvent(&dg, p), noErr);
  ASSERT_EQ(PostDeferredEvent(&dk, p), noErr);
  ASSERT_EQ(PostDeferredEvent(&dg, p), noErr);
  DisposeCollection(p);
  DisposeWindow(gone);  // its two events and their parameter copies go with it
  EXPECT_EQ(CountDeferredEvents(), 1);
  RunDeferredEventCallbacks();
  EXPECT_EQ(gCalls, std::vector<std::string>{"kept:10:2"});
}

TEST_F(CarbonEvents, ParametersAreReadWithinTheBuffer) {
  Collection p = NewCollection();
  const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  AddCollectionItem(p, FourCC("mloc"), static_cast<int32_t>(FourCC("qdpt")), sizeof bytes, bytes);
  char out[8] = {};
  OSType type = 0;
  uint32_t size = 99;
  // The buffer length of 3 limits the copy of the 8-byte item, yet the call succeeds. A caller
  // learns that data was cut by comparing the returned size with its buffer.
  ASSERT_EQ(GetEventParameter(p, FourCC("mloc"), FourCC("qdpt"), &type, 3, &size, out), noErr);
  EXPECT_EQ(type, FourCC("qdpt"));
  EXPECT_EQ(size, 8u);  // the item's size
  EXPECT_EQ(std::string(out, 8), std::string("\1\2\3\0\0\0\0\0", 8));

  type = FourCC("none");
  size = 99;
  // The type is part of the lookup: the tag exists, but not with this type.
  EXPECT_EQ(GetEventParameter(p, FourCC("mloc"), FourCC("long"), &type, 4, &size, out), collectionItemNotFoundErr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(type, FourCC("none"));  // untouched on failure
  // Type, size and buffer may each be null, even with a length of 8.
  EXPECT_EQ(GetEventParameter(p, FourCC("mloc"), FourCC("qdpt"), nullptr, 8, nullptr, nullptr), noErr);
  DisposeCollection(p);
}

TEST_F(CarbonEvents, MenuTargetsLiveUntilDisposed) {
  MenuRef menu = NewMenu(300, "m");
  EventTargetRef target = GetMenuEventTarget(menu);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(GetMenuEventTarget(menu), target);
  const EventTypeSpec tracked{kEventClassMenu, kEventMenuTracked};
  char tag[] = "menu";
  InstallEventHandler(target, Record, 1, &tracked, tag, nullptr);
  const EventDescriptor d{menu, target, kEventClassMenu, kEventMenuTracked};
  ASSERT_EQ(PostDeferredEvent(&d, nullptr), noErr);
  // Events are found by the menu stored in their descriptor. They are removed before the target is
  // disposed because the queued descriptor points to that target; the run below then has nothing
  // to deliver.
  RemoveDeferredEvents(menu);
  DisposeMenuEventTarget(menu);
  RunDeferredEventCallbacks();
  EXPECT_TRUE(gCalls.empty());
  DisposeMenu(menu);
}
