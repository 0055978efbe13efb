#include <gtest/gtest.h>

#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// Makes the platform report an event at the given tick (ms chosen to give it).
void SetEventTick(uint32_t ticks) {
  uint32_t ms = ticks * 1000 / 60;
  while (TicksFromMilliseconds(ms) < ticks) ms++;
  ASSERT_EQ(TicksFromMilliseconds(ms), ticks);
  SetEventTimeMs(ms);
}

void SetMouse(int16_t v, int16_t h, int16_t buttons = 0, uint16_t keys = 0) {
  UpdatePlatformInputState(keys, Point{v, h}, buttons);
}

std::vector<uint64_t> DrainMessages(uint16_t mask = everyEvent) {
  std::vector<uint64_t> messages;
  EventRecord e;
  while (GetNextEvent(mask, &e, 0)) messages.push_back(uint64_t(e.message));
  return messages;
}

std::vector<uint16_t> DrainKinds() {
  std::vector<uint16_t> kinds;
  EventRecord e;
  while (GetNextEvent(everyEvent, &e, 0)) kinds.push_back(e.what);
  return kinds;
}

}  // namespace

TEST(EventQueue, FullQueueDropsTheOldestEvent) {
  const uint64_t n = kEventQueueSize + 1;
  for (uint64_t i = 1; i <= n; i++) ASSERT_EQ(PostEvent(keyUp, i), 0);
  std::vector<uint64_t> expected;
  for (uint64_t i = 2; i <= n; i++) expected.push_back(i);
  EXPECT_EQ(DrainMessages(), expected);
  // The pool is usable again afterwards.
  PostEvent(keyUp, 99);
  EXPECT_EQ(DrainMessages(), std::vector<uint64_t>{99});
}

TEST(EventQueue, KindMasks) {
  EXPECT_EQ(EventKindMask(0), 1);
  EXPECT_EQ(EventKindMask(8), 0x100);
  EXPECT_EQ(EventKindMask(15), 0x8000);
  EXPECT_EQ(EventKindMask(23), 0x400);
  EXPECT_EQ(EventKindMask(24), 1);
  EXPECT_EQ(EventKindMask(25), 1);
}

TEST(EventQueue, ClickCounting) {
  struct Case {
    uint32_t dt;
    int16_t dv, dh;
    int16_t second;
  } cases[] = {
      {10, 3, 0, 2}, {10, 0, 3, 2}, {20, 0, 0, 1}, {10, 5, 0, 1}, {10, 0, 5, 1}, {15, 4, 4, 2},
  };
  uint32_t t = 10000;
  for (const Case& c : cases) {
    t += 1000;  // ends any earlier sequence
    SetMouse(100, 200, 1);
    SetEventTick(t);
    PostEvent(mouseDown, 0);
    SetMouse(static_cast<int16_t>(100 + c.dv), static_cast<int16_t>(200 + c.dh), 1);
    SetEventTick(t + c.dt);
    PostEvent(mouseDown, 0);
    EventRecord first, second;
    ASSERT_TRUE(GetNextEvent(everyEvent, &first, 0));
    ASSERT_TRUE(GetNextEvent(everyEvent, &second, 0));
    EXPECT_EQ(first.clickCount, 1) << c.dt << " " << c.dv << " " << c.dh;
    EXPECT_EQ(second.clickCount, c.second) << c.dt << " " << c.dv << " " << c.dh;
    EXPECT_EQ(second.clickState, -1);
    EXPECT_EQ(GetClickCount(), c.second);
  }
  SetEventTimeMs(0);
}

TEST(EventQueue, MouseUpAfterDoubleClickAndHold) {
  SetMouse(10, 10, 1);
  SetEventTick(5000);
  PostEvent(mouseDown, 0);
  SetEventTick(5005);
  PostEvent(mouseDown, 0);
  SetMouse(10, 10, 0);
  SetEventTick(5008);
  PostEvent(mouseUp, 0);
  std::vector<EventRecord> events;
  EventRecord e;
  while (GetNextEvent(everyEvent, &e, 0)) events.push_back(e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].what, mouseUp);
  EXPECT_EQ(events[2].clickCount, 2);
  EXPECT_EQ(events[2].clickState, -1);  // the state before the release
  Point where;
  GetLastClickWhere(&where);
  EXPECT_EQ(where.v, 10);
  // Released: WaitMouseUpOrHold answers 0 at once.
  SetEventTimeMs(0);
  EXPECT_EQ(WaitMouseUpOrHold(), 0);

  // Held past the double-click time: 1.
  SetMouse(10, 10, 1);
  PostEvent(mouseDown, 0);
  uint32_t start = TickCount();
  EXPECT_EQ(WaitMouseUpOrHold(), 1);
  EXPECT_GE(TickCount() - start, 14u);
  FlushEvents(everyEvent, 0);
}

TEST(EventQueue, PostEventFullCountsAClickOnce) {
  Point where{50, 60};
  PostEventFull(mouseDown, 7, 0x81, 20000, &where);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.clickCount, 1);
  EXPECT_EQ(uint32_t(e.when), 20000u);
  EXPECT_EQ(e.modifiers, 0x81);
  EXPECT_EQ(e.where.h, 60);
}

TEST(EventQueue, FlushEvents) {
  struct Case {
    std::vector<uint16_t> queued;
    uint16_t remove, stop;
    std::vector<uint16_t> left;
  } cases[] = {
      // High-level events are never removed.
      {{keyDown, mouseDown, kHighLevelEvent, keyUp, mouseUp}, everyEvent, 0, {kHighLevelEvent}},
      // Stops before the first event of the stop mask; kinds above 15 do not stop the walk.
      {{keyDown, kHighLevelEvent, mouseDown, keyUp, keyDown},
       1 << keyDown | 1 << mouseDown,
       1 << keyUp | 0x400,
       {kHighLevelEvent, keyUp, keyDown}},
      {{mouseUp, keyDown, mouseUp}, 1 << mouseUp, 0, {keyDown}},
      {{keyDown, mouseUp}, everyEvent, 1 << keyDown, {keyDown, mouseUp}},
  };
  for (const Case& c : cases) {
    for (uint16_t k : c.queued) PostEvent(k, 0);
    FlushEvents(c.remove, c.stop);
    EXPECT_EQ(DrainKinds(), c.left);
  }
  // The tail stays right after removing the last element.
  PostEvent(keyDown, 1);
  PostEvent(mouseUp, 2);
  FlushEvents(1 << mouseUp, 0);
  PostEvent(keyUp, 3);
  EXPECT_EQ(DrainMessages(), (std::vector<uint64_t>{1, 3}));
}

TEST(EventQueue, SystemMaskAndKeyExtra) {
  SetEventMask(static_cast<uint16_t>(everyEvent & ~(1 << keyUp)));
  EXPECT_EQ(PostEvent(keyUp, 1), 1);
  EXPECT_EQ(PostEvent(keyUp + 128, 1), 1);  // the kind is taken modulo 128
  EXPECT_TRUE(DrainKinds().empty());
  SetEventMask(everyEvent);

  PostEvent(keyDown, 0x12345678);
  EventRecord e;
  ASSERT_TRUE(EventAvail(everyEvent, &e));
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(uint64_t(e.message), 0x5678u);
  EXPECT_EQ(GetEventKeyExtra(), 0x1234);
}

// An event taken and put back is read next, ahead of the keys already queued behind it, with
// its key extra and its own time, modifiers and click count.
TEST(EventQueue, AnEventPutBackIsReadBeforeTheOnesQueuedBehindIt) {
  for (uint64_t k : {0x00410001u, 0x00420002u, 0x00430003u}) PostEvent(keyDown, k);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  ASSERT_EQ(uint64_t(e.message), 0x0001u);
  const uint16_t extra = GetEventKeyExtra();
  e.modifiers = shiftKey;
  e.when = 7;
  PostEvent(keyUp, 4);  // arrives while the first key is looked at
  ASSERT_EQ(PostEventFront(&e, extra), 0);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(uint64_t(e.message), 0x0001u);
  EXPECT_EQ(GetEventKeyExtra(), 0x0041);
  EXPECT_EQ(e.modifiers, shiftKey);
  EXPECT_EQ(e.when, 7u);
  EXPECT_EQ(DrainMessages(), (std::vector<uint64_t>{0x0002, 0x0003, 4}));

  // Into an empty queue, then with an event posted after it.
  ASSERT_EQ(PostEventFront(&e, 0x0041), 0);
  PostEvent(keyUp, 5);
  EXPECT_EQ(DrainMessages(), (std::vector<uint64_t>{0x0001, 5}));

  // A mouse-down put back keeps its click count: it is not counted again.
  SetEventTick(5000);
  SetMouse(10, 10);
  PostEvent(mouseDown, 0);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  const int16_t clicks = e.clickCount;
  PostEventFront(&e, 0);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.clickCount, clicks);
  EXPECT_EQ(GetClickCount(), clicks);
  DrainKinds();
  SetEventTimeMs(0);

  // A full queue loses its oldest event, never the one put back.
  for (uint64_t i = 1; i <= kEventQueueSize; i++) PostEvent(keyUp, i);
  e.what = keyUp;
  e.message = 999;
  PostEventFront(&e, 0);
  std::vector<uint64_t> expected{999};
  for (uint64_t i = 2; i <= kEventQueueSize; i++) expected.push_back(i);
  EXPECT_EQ(DrainMessages(), expected);
  EXPECT_EQ(PostEventFront(nullptr, 0), 1);
}

// Keys typed before a box showed wait while it is up, then come back first, in their order and
// with their key extras; other events stay where they were.
TEST(EventQueue, KeysSetAsideComeBackAheadOfWhatCameSince) {
  PostEvent(keyDown, 0x00610061);
  PostEvent(mouseDown, 9);
  PostEvent(keyUp, 0x0061);
  PostEvent(autoKey, 0x00620062);
  EventRecord keys[2];
  // Room for two: the third stays queued.
  EXPECT_EQ(SetAsideTypedKeys(keys, 2), 2);
  EXPECT_EQ(SetAsideTypedKeys(nullptr, 2), 0);
  PostEvent(keyDown, 0x00630063);  // typed into the box
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, mouseDown);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, autoKey);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(uint64_t(e.message), 0x0063u);
  PutBackTypedKeys(keys, 2);
  PostEvent(keyUp, 5);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, keyDown);
  EXPECT_EQ(uint64_t(e.message), 0x0061u);
  EXPECT_EQ(GetEventKeyExtra(), 0x0061);
  EXPECT_EQ(DrainMessages(), (std::vector<uint64_t>{0x0061, 5}));
}

TEST(EventQueue, GeneratedFieldsAndNullEvent) {
  SetMouse(33, 44, 2, shiftKey);
  SetEventTimeMs(0);
  uint32_t before = TickCount();
  EventRecord e;
  EXPECT_FALSE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, nullEvent);
  EXPECT_EQ(uint64_t(e.message), 0u);
  EXPECT_EQ(e.where.v, 33);
  EXPECT_EQ(e.where.h, 44);
  EXPECT_EQ(e.modifiers, shiftKey | btnState | optionKey | activeFlag);
  EXPECT_GE(uint32_t(e.when), before);
  EXPECT_LE(uint32_t(e.when), TickCount());

  SetMouse(0, 0, 1);
  FillEventRecord(keyDown, 5, &e);
  EXPECT_EQ(e.modifiers, btnState | activeFlag);
  EXPECT_FALSE(EventAvail(everyEvent, &e));  // FillEventRecord queues nothing
}

TEST(EventQueue, ActivateAndUpdateEvents) {
  Rect bounds{0, 0, 100, 100};
  WindowPtr back = NewWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowPtr>(-1),
                             true, 0);
  WindowPtr front = NewWindow(nullptr, &bounds, nullptr, true, 0,
                              reinterpret_cast<WindowPtr>(-1), true, 0);
  SetPendingActivateWindow(front);
  SetPendingDeactivateWindow(back);
  PostEvent(keyDown, 1);

  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, activateEvt);
  EXPECT_EQ(uint64_t(e.message), reinterpret_cast<uintptr_t>(back));
  EXPECT_EQ(e.modifiers & activeFlag, 0);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, activateEvt);
  EXPECT_EQ(uint64_t(e.message), reinterpret_cast<uintptr_t>(front));
  EXPECT_EQ(e.modifiers & activeFlag, activeFlag);
  EXPECT_EQ(GetPendingActivateWindow(), nullptr);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, keyDown);

  // Update events come from the first visible window with something to redraw (showing a
  // window asks for its whole content first).
  SetWindowUpdateRect(front, nullptr);
  Rect dirty{10, 10, 20, 20};
  SetWindowUpdateRect(back, &dirty);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e, 0));
  EXPECT_EQ(e.what, updateEvt);
  EXPECT_EQ(uint64_t(e.message), reinterpret_cast<uintptr_t>(back));
  EXPECT_FALSE(GetNextEvent(everyEvent & ~(1 << updateEvt), &e, 0));
  ShowHide(back, false);
  EXPECT_FALSE(GetNextEvent(everyEvent, &e, 0));
  DisposeWindow(front);
  DisposeWindow(back);
}
