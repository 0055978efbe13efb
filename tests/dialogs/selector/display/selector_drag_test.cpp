// Dragging list entries of the file selector under the test X server: the mouse is driven
// with xdotool while the main thread runs the drag as the selector does.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/selector/SelectorDrag.h"
#include "dialogs/selector/SelectorMouse.h"
#include "support/SourisMinutee.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/SelectorDialog.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformStubs.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/platform/PlatformTimer.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

using testsupport::Xdotool;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Rects are given top, left, bottom, right and Points v then h. These are the window's global
// bounds, 500 high and 660 wide; the list and path bar below are in the dialog's own coordinates.
constexpr Rect kBounds{100, 100, 600, 760};
constexpr Rect kList{30, 220, 30 + 384, 620};  // 384 high: 15 rows of 24 below the header
constexpr Rect kPathBar{4, 220, 28, 620};

// Gives the xdotool arguments without running them, so that a caller can append a button press to
// the same run. The window's corner is added to the local point: v 200, h 400 becomes x 500, y
// 300.
std::vector<std::string> MoveTo(Point local) {
  return {"mousemove", "--window", std::to_string(X11DisplayWindow()), std::to_string(local.h + kBounds.left),
          std::to_string(local.v + kBounds.top)};
}

// A window of the drag, found in the window list.
WindowPtr DragWindow() {
  for (WindowPtr w = GetWindowListHead(); w; w = w->nextWindow)
    if (w->effectValue == kDragEffectValue) return w;
  return nullptr;
}

// Reads the dialog's port at a local position and packs it as 0xRRGGBB without the alpha, to be
// compared with kDragFeedbackColour.
uint32_t DialogPixel(DialogPtr d, int h, int v) {
  uint8_t r, g, b, a;
  GetPortPixel(&d->window.port, static_cast<int16_t>(h), static_cast<int16_t>(v), &r, &g, &b, &a);
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

class SelectorDrag : public ::testing::Test {
 protected:
  // The display window is opened once for all the tests. Without a display nothing is opened here;
  // SetUp then deals with that for each test.
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindow("Tessaro Selector Drag");
    IxelInitGraphics(nullptr, 0);
  }
  void SetUp() override {
    // Both checks come before anything is built. TearDown runs after a skip too, which is why it
    // tests dialog for null.
    TESSARO_NEED_DISPLAY();
    if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    InitSelectorState(&state, false);
    state.viewMode = 0;
    // The code under test works on the global gSelector: it is pointed at this fixture's state and
    // given a fresh list, which Add then fills.
    gSelector.current = &state;
    gSelector.list = NewEntryList();
    dialog = testsupport::NewSelectorTestDialog(&state, kBounds, true, kList, Rect{30, 6, 414, 190}, kPathBar);
    ASSERT_NE(dialog, nullptr);
    IxelSelectWindow(&dialog->window);
    SetPort(&dialog->window.port);
    ProcessUpdateRects();
    // xdotool is another X client: the requests made so far must have reached the server before it
    // looks for the window and gives it the focus.
    XSync(X11Display(), False);
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(X11DisplayWindow())}));
    // Lets go of a button that may still be down, then drops the events queued so far, so that the
    // test's own press is the first one seen.
    Xdotool({"mouseup", "1"});
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    if (dialog) DisposeDialog(dialog);
    DisposeEntryList(&gSelector.list);
    // state is a member and ends with the fixture, so the global must not keep pointing at it.
    gSelector.current = nullptr;
    FlushEvents(everyEvent, 0);
  }
  // Appends an entry at the end, so its index is the number of Add calls before it; the tests
  // compare drag targets with these indices. depth is the nesting level that decides whether a
  // file can be a target.
  void Add(const char* name, uint32_t attributes, int32_t depth) {
    SelectorEntry e = {};
    snprintf(e.name, sizeof e.name, "%s", name);
    e.attributes = attributes;
    e.depth = depth;
    e.ownFolder = -1;
    e.itemCount = -1;
    AppendEntry(gSelector.list, &e);
  }
  ControlHandle ListBar() {
    ControlHandle c = nullptr;
    GetDialogItemAsControl(dialog, kSelectorItemListScroll, &c);
    return c;
  }
  // Presses at from, moves along path (holding each point its time, and until the drag loop
  // has read the mouse there), releases; the drag runs on the main thread from the press on.
  bool Drive(Point from, std::vector<std::pair<Point, int>> path, Point* drop, SelectorDragTracker tracker,
             void* data) {
    return DriveWith(from, std::move(path), [&](const Rect& rect) {
      return DragImage(dialog, 0, nullptr, &rect, from, drop, tracker, data);
    });
  }
  // The mouse is played by a second thread while run holds the calling thread in its own drag
  // loop. run gets the rectangle of the dragged image and says whether the drag went well; the
  // result is false if the press was never seen, and run is then not called.
  template <typename Run>
  bool DriveWith(Point from, std::vector<std::pair<Point, int>> path, Run run) {
    std::atomic<bool> fini{false};
    std::thread user([&] {
      std::vector<std::string> press = MoveTo(from);
      press.insert(press.end(), {"mousedown", "1"});
      Xdotool(press);
      // The count of mouse reads is the two threads' only pacing: the next move waits for a read
      // later than this count, so a slow drag loop doesn't miss a point of the path.
      uint32_t lu = CountMouseButtonQueries();
      for (auto& [p, ms] : path) {
        testsupport::AttendLecture(lu, &fini);
        Xdotool(MoveTo(p));
        // The count is taken again after the move, so a read made before the mouse got there
        // doesn't end the wait. Only then does the point's holding time start.
        testsupport::AttendLecture(CountMouseButtonQueries(), &fini);
        Pause(ms);
        lu = CountMouseButtonQueries();
      }
      testsupport::AttendLecture(lu, &fini);
      Xdotool({"mouseup", "1"});
    });
    bool pressed = false;
    // The drag must not start before the button is down, or its loop would take it as released at
    // once. The number of tries is bounded, so a lost press fails the test instead of hanging it.
    for (int i = 0; i < 500 && !pressed; ++i) {
      pressed = GetMouseButtons() != 0;
      if (!pressed) MicroSleep(10);
    }
    bool dragged = false;
    if (pressed) {
      // 80 wide and 20 high, centred on the press: from v 200, h 400 it is 190, 360, 210, 440.
      Rect rect{static_cast<int16_t>(from.v - 10), static_cast<int16_t>(from.h - 40), static_cast<int16_t>(from.v + 10),
                static_cast<int16_t>(from.h + 40)};
      dragged = run(rect);
    }
    // Set before the join: the mouse thread may still be waiting for a read that no longer comes,
    // when the drag ended early or never began. The join must come before the return, since the
    // thread uses this function's locals by reference.
    fini = true;
    user.join();
    return pressed && dragged;
  }
  // The middle of a row as shown on screen, counted from the top of the list whatever its
  // scrolling. The default h of 300 lies within the list's 220 to 620.
  Point RowPoint(int row, int h = 300) const {
    return Point{static_cast<int16_t>(kList.top + 3 + kListHeaderHeight + row * 24 + 12), static_cast<int16_t>(h)};
  }
  SelectorState state;
  DialogPtr dialog = nullptr;
};

// Counts taken during the drag, to be set against moves, the tracker calls of phase 1 that found a
// drag window. grab is the distance from the image's corner to the mouse.
struct Follow {
  int moves = 0, followed = 0, inFront = 0, dialogGetsEvents = 0;
  int16_t effect = 0;
  Point grab{0, 0};
};

Boolean FollowTracker(int16_t phase, Point point, void* data, int16_t, int16_t) {
  auto* f = static_cast<Follow*>(data);
  WindowPtr w = DragWindow();
  if (phase == 1 && w) {
    ++f->moves;
    f->effect = w->effectValue;
    // The window's corner keeps its distance from the mouse (the dialog's origin is its global place).
    const Point corner = w->port.globalOrigin;
    // With the mouse at v 260, h 470 and a grab of 10, 40, the corner must be at global v 350, h
    // 530.
    if (corner.h == point.h + kBounds.left - f->grab.h && corner.v == point.v + kBounds.top - f->grab.v) ++f->followed;
    // The selector is a modal window: the image goes over it, its events still to it.
    f->inFront += GetWindowListHead() == w;
    f->dialogGetsEvents += FrontNonFloatingWindow() == &gSelector.current->window->window;
  }
  return true;
}

}  // namespace

TEST_F(SelectorDrag, TheImageFollowsTheMouseAndIsGoneAfterTheRelease) {
  const Point from{200, 400}, to{260, 470};
  Follow follow;
  // The press is at the centre of DriveWith's 20 by 80 rectangle, hence 10 down and 40 right of
  // its corner.
  follow.grab = Point{10, 40};
  Point drop{0, 0};
  ASSERT_TRUE(Drive(from, {{Point{220, 430}, 150}, {to, 200}}, &drop, FollowTracker, &follow));
  EXPECT_EQ(drop.h, to.h);
  EXPECT_EQ(drop.v, to.v);
  EXPECT_GT(follow.moves, 0);
  EXPECT_EQ(follow.effect, kDragEffectValue);
  EXPECT_GT(follow.followed, 0);
  EXPECT_EQ(follow.inFront, follow.moves) << "the image went behind the modal selector";
  EXPECT_EQ(follow.dialogGetsEvents, follow.moves);
  EXPECT_EQ(DragWindow(), nullptr);
}

namespace {

// times gets the moment of each change of the scroll bar's value; last is the value at the
// previous call.
struct Scrolls {
  SelectorDragRecord record;
  ControlHandle bar = nullptr;
  int32_t last = -1;
  std::vector<uint64_t> times;
};

Boolean ScrollTracker(int16_t phase, Point point, void* data, int16_t right, int16_t bottom) {
  auto* s = static_cast<Scrolls*>(data);
  // The list's own tracker goes first, so that the value read next includes any scrolling done by
  // this call.
  ListDragTracker(phase, point, &s->record, right, bottom);
  const int32_t value = GetControlValue(s->bar);
  if (value != s->last) s->times.push_back(GetMilliseconds());
  s->last = value;
  return true;
}

}  // namespace

TEST_F(SelectorDrag, HeldBelowTheListItScrollsARowEvery200MsToTheEnd) {
  for (int i = 0; i < 100; ++i) Add(("Score " + std::to_string(i) + ".vor").c_str(), 0, 0);
  SetupListScrollBar(dialog);
  // 100 entries less the 15 rows in view.
  ASSERT_EQ(GetControl32BitMaximum(ListBar()), 85);
  SetControlValue(ListBar(), 80);
  Scrolls s;
  InitSelectorDragRecord(&s.record, dialog, 0, false, true);
  s.bar = ListBar();
  // Starting from the bar's real value keeps the first call from counting as a change, which would
  // make six times instead of five.
  s.last = 80;
  Point drop;
  const Point below{static_cast<int16_t>(kList.bottom + 10), 400};
  // From 80 to 85 there are five rows, about a second at 200 ms each; the rest of the 1800 ms
  // shows that the scrolling stops at the end.
  ASSERT_TRUE(Drive(RowPoint(2), {{below, 1800}}, &drop, ScrollTracker, &s));
  EXPECT_EQ(GetControlValue(ListBar()), 85);
  ASSERT_EQ(s.times.size(), 5u);
  // 10 ms less than the period, to allow for the clock's rounding and the loop's timing.
  for (size_t i = 1; i < s.times.size(); ++i) EXPECT_GE(s.times[i] - s.times[i - 1], 190u) << i;
}

namespace {

struct Marks {
  SelectorDragRecord record;
  struct Seen {
    int32_t target;
    int16_t item;
    uint8_t into;
    Rect feedback;
    uint32_t top, left;  // pixels of the feedback's top edge and left edge, half-way
  };
  std::vector<Seen> seen;
  DialogPtr dialog = nullptr;
};

// Lets the list's tracker draw its mark, then notes the record and the pixels on screen. Only
// phase 1 is noted, and a run of calls with the same target leaves one entry, that of its first
// call.
Boolean MarkTracker(int16_t phase, Point point, void* data, int16_t right, int16_t bottom) {
  auto* m = static_cast<Marks*>(data);
  ListDragTracker(phase, point, &m->record, right, bottom);
  if (phase != 1) return true;
  const Rect f = m->record.feedback;
  Marks::Seen s{m->record.target, m->record.targetItem, m->record.into, f, 0, 0};
  if (!EmptyRect(&f)) {
    s.top = DialogPixel(m->dialog, (f.left + f.right) / 2, f.top);
    // Half-way down the left edge: a frame is coloured there, a line along the top is not. That is
    // how the test tells the two marks apart.
    s.left = DialogPixel(m->dialog, f.left, (f.top + f.bottom) / 2);
  }
  if (m->seen.empty() || m->seen.back().target != s.target) m->seen.push_back(s);
  return true;
}

}  // namespace

TEST_F(SelectorDrag, FoldersAreFramedAndFilesAtAnotherDepthLined) {
  Add("Dragged.vor", 0, 0);
  Add("Scores", kEntryFolder, 0);
  Add("Same level.vor", 0, 0);
  Add("Inside.vor", 0, 1);
  snprintf(state.folderPath, sizeof state.folderPath, "/home/ann/Scores/");
  Handle segments = LayoutPathBar(state.folderPath, kPathBar);
  // Index 2 is read next, so the segments must be there; the rectangle is copied out before the
  // handle is disposed of.
  ASSERT_GE(IxelGetHandleSize(segments), static_cast<int32_t>(4 * sizeof(PathBarSegment)));
  const Rect home = reinterpret_cast<PathBarSegment*>(*segments)[2].rect;  // "ann"
  IxelDisposeHandle(segments);
  ASSERT_FALSE(EmptyRect(&home));
  const Point onHome{static_cast<int16_t>((home.top + home.bottom) / 2), static_cast<int16_t>((home.left + home.right) / 2)};
  Marks m;
  m.dialog = dialog;
  InitSelectorDragRecord(&m.record, dialog, 0, false, true);
  Point drop;
  ASSERT_TRUE(Drive(RowPoint(0), {{RowPoint(1), 300}, {RowPoint(2), 300}, {RowPoint(3), 300}, {onHome, 300}}, &drop,
                    MarkTracker, &m));
  std::vector<Marks::Seen> targets;
  // Places that are no target have -1 and are left out, so what remains is the folder, the deeper
  // file and the path segment, in the order of the path.
  for (const auto& s : m.seen)
    if (s.target >= 0) targets.push_back(s);
  ASSERT_GE(targets.size(), 3u);
  EXPECT_EQ(targets[0].target, 1);
  EXPECT_EQ(targets[0].into, 1);
  EXPECT_EQ(targets[0].top, kDragFeedbackColour);
  EXPECT_EQ(targets[0].left, kDragFeedbackColour) << "framed";
  EXPECT_EQ(targets[1].target, 3);
  EXPECT_EQ(targets[1].into, 0);
  EXPECT_EQ(targets[1].top, kDragFeedbackColour);
  EXPECT_NE(targets[1].left, kDragFeedbackColour) << "a line along the top only";
  EXPECT_EQ(targets[2].target, 2) << "the path bar's third segment";
  EXPECT_EQ(targets[2].item, kSelectorItemPath);
  EXPECT_EQ(targets[2].into, 1);
  EXPECT_EQ(targets[2].feedback.left, home.left);
  EXPECT_EQ(targets[2].left, kDragFeedbackColour) << "framed";
  // The item is checked as well, since the path bar's segment also has the index 2.
  for (const auto& s : m.seen)
    EXPECT_FALSE(s.item == kSelectorItemList && s.target == 2) << "a file at the dragged entry's depth is no target";
  EXPECT_TRUE(EmptyRect(&m.record.feedback)) << "the mark is erased at the end";
}

TEST_F(SelectorDrag, TrackingADragAnswersTheTargetUnderTheRelease) {
  Add("Dragged.vor", 0, 0);
  Add("Scores", kEntryFolder, 0);
  Add("Same level.vor", 0, 0);
  // Starting values that differ from every expected answer, so that a result left unwritten fails
  // the test.
  uint8_t into = 9;
  int16_t item = 0;
  int32_t target = -2;
  // Passes over the file first and ends on the folder: the answer must come from the last point,
  // not from an earlier one.
  ASSERT_TRUE(DriveWith(RowPoint(0), {{RowPoint(2), 150}, {RowPoint(1), 300}}, [&](const Rect& rect) {
    target = TrackSelectorDrag(dialog, 0, nullptr, 0, &rect, false, true, &into, &item);
    return true;
  }));
  EXPECT_EQ(target, 1);
  EXPECT_EQ(item, kSelectorItemList);
  EXPECT_EQ(into, 1);
  EXPECT_EQ(DragWindow(), nullptr);
  // Released over a file of the same level: no target.
  ASSERT_TRUE(DriveWith(RowPoint(0), {{RowPoint(2), 300}}, [&](const Rect& rect) {
    target = TrackSelectorDrag(dialog, 0, nullptr, 0, &rect, false, true, &into, &item);
    return true;
  }));
  EXPECT_EQ(target, -1);
  EXPECT_EQ(item, -1);
}

namespace {

// The centre of the bar's last segment, the current folder's own button.
Point LastSegmentCentre(const char* path) {
  // The last index comes from the handle's size, so the path must give at least one segment. The
  // rectangle is copied before the handle goes.
  Handle segments = LayoutPathBar(path, kPathBar);
  const int32_t n = IxelGetHandleSize(segments) / static_cast<int32_t>(sizeof(PathBarSegment));
  const Rect r = reinterpret_cast<PathBarSegment*>(*segments)[n - 1].rect;
  IxelDisposeHandle(segments);
  return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
}

}  // namespace

TEST_F(SelectorDrag, ThePathBarDroppedOutsideTheSidebarPlaysForbidden) {
  snprintf(state.folderPath, sizeof state.folderPath, "/home/ann/Scores/");
  const Point at = LastSegmentCentre(state.folderPath);
  // Cleared first, so that the sound read afterwards can only come from this drag.
  ClearLastSelectorSound();
  ASSERT_TRUE(DriveWith(at, {{RowPoint(2), 150}, {RowPoint(3), 300}}, [&](const Rect&) {
    PathBarClick(&state, at);
    return true;
  }));
  EXPECT_STREQ(LastSelectorSound(), "forbidden");
  EXPECT_EQ(DragWindow(), nullptr);
}

TEST_F(SelectorDrag, AnEntryDroppedOutsideEveryTargetPlaysForbidden) {
  Add("Dragged.vor", 0, 0);
  Add("Other.vor", 0, 0);
  // At v 454, below the list's bottom of 414 but still inside the window's height of 500.
  const Point outside{static_cast<int16_t>(kList.bottom + 40), 300};  // below the list, in the window
  const struct {
    std::vector<std::pair<Point, int>> path;
    const char* sound;
  } cases[] = {
      {{{RowPoint(1), 150}, {outside, 300}}, "forbidden"},
      {{{RowPoint(1), 150}, {RowPoint(0), 300}}, ""},  // back on itself: nothing
  };
  // Both paths leave the entry by row 1 first, so only the place of release differs between the
  // two cases.
  for (const auto& c : cases) {
    ClearLastSelectorSound();
    ASSERT_TRUE(DriveWith(RowPoint(0), c.path, [&](const Rect&) {
      SelectorListDrag(&state, 0, RowPoint(0));
      return true;
    }));
    EXPECT_STREQ(LastSelectorSound(), c.sound);
    EXPECT_EQ(DragWindow(), nullptr);
  }
}
