#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "support/SourisMinutee.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

constexpr int16_t kZoomDocument = 8;

// Content 100..200 down, 100..250 across.
WindowPtr Make(int16_t top = 100, int16_t left = 100) {
  Rect bounds{top, left, static_cast<int16_t>(top + 100), static_cast<int16_t>(left + 150)};
  return NewWindow(nullptr, &bounds, "Untitled", true, kZoomDocument, kInFront, true, nullptr);
}

Rect Global(WindowPtr w) {
  Rect r = w->port.portRect;
  const Point at = w->port.globalOrigin;
  return Rect{at.v, at.h, static_cast<int16_t>(at.v + r.bottom - r.top), static_cast<int16_t>(at.h + r.right - r.left)};
}

bool Same(const Rect& a, const Rect& b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }

// Presses at start and runs call while a second thread moves the mouse along path and
// releases the button at its last point, or moves on to `release` and lets go there at once.
template <typename Call>
auto WithMouse(Point start, std::vector<Point> path, Call call, std::optional<Point> release = std::nullopt) {
  UpdatePlatformInputState(0, start, 1);
  const uint32_t lu = CountMouseButtonQueries();
  std::atomic<bool> fini{false};
  std::thread mouse([path, lu, release, &fini] {
    uint32_t depuis = lu;
    auto etape = [&](Point p, int16_t buttons) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      testsupport::AttendLecture(depuis, &fini);
      UpdatePlatformInputState(0, p, buttons);
      depuis = CountMouseButtonQueries();
    };
    for (const Point& p : path) etape(p, 1);
    etape(release ? *release : path.empty() ? Point{0, 0} : path.back(), 0);
  });
  auto answer = call();
  fini = true;
  mouse.join();
  return answer;
}

// The first point along the title bar (10 above the content) over the part.
Point TitleBarPoint(WindowPtr w, int16_t part) {
  for (int16_t h = 100; h < 250; ++h) {
    WindowPtr hit = nullptr;
    if (FindWindow(Point{90, h}, &hit) == part && hit == w) return Point{90, static_cast<int16_t>(h + 2)};
  }
  ADD_FAILURE() << "no part " << part << " on the title bar";
  return Point{90, 100};
}

class Tracking : public ::testing::Test {
 protected:
  void SetUp() override { IxelInitGraphics(nullptr, 0); }
  void TearDown() override {
    while (GetWindowListHead() != nullptr) DisposeWindow(GetWindowListHead());
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    SetMenuBarHeight(0);
  }
};

// Each drawing of the hovered pane: whether it was drawn highlighted.
std::vector<bool> gPaneDraws;
void RecordPaneDraw(ControlHandle c, int16_t) { gPaneDraws.push_back(((*c)->stateFlags & 0x40) != 0); }

TEST_F(Tracking, HoverHighlightsTheControlUnderTheMouseOfTheHighlightedWindow) {
  WindowPtr w = Make();
  IxelSelectWindow(w);
  ASSERT_TRUE(w->hilited);
  const Rect bounds{10, 10, 40, 60};
  ControlHandle pane = NewControl(w, &bounds, "", true, 0, 0, 0, kUserPaneProc, 0);
  ASSERT_NE(pane, nullptr);
  SetControlFeatures(pane, 0x04);  // takes the hover highlight
  ControlUserPaneDrawProc draw = RecordPaneDraw;
  SetControlData(pane, 0, FourCC("draw"), sizeof draw, &draw);
  const Rect content = Global(w);
  auto moved = [&](int16_t v, int16_t h, uint16_t modifiers) {
    EventRecord e{};
    e.what = nullEvent;
    e.where = Point{static_cast<int16_t>(content.top + v), static_cast<int16_t>(content.left + h)};
    e.modifiers = modifiers;
    TrackHover(&e);
  };
  gPaneDraws.clear();
  const struct {
    int16_t v, h;
    uint16_t modifiers;
    std::vector<bool> draws;  // since the step before
  } steps[] = {
      {20, 30, 0, {true}},         // over the pane: drawn highlighted
      {25, 35, 0, {}},             // the same target: nothing drawn
      {25, 35, btnState, {false}}, // a button down clears it
      {20, 30, 0, {true}},
      {80, 120, 0, {false}},       // the content without a control clears it
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.v << "," << s.h);
    moved(s.v, s.h, s.modifiers);
    EXPECT_EQ(gPaneDraws, s.draws);
    gPaneDraws.clear();
  }
  moved(20, 30, 0);
  DisposeControl(pane);  // the target goes with its control
  gPaneDraws.clear();
  moved(80, 120, 0);
  EXPECT_TRUE(gPaneDraws.empty());
  SetHoverHighlighting(false);
  moved(20, 30, 0);  // switched off: no target
  EXPECT_TRUE(gPaneDraws.empty());
  SetHoverHighlighting(true);
}

TEST_F(Tracking, DraggingMovesTheWindowByTheMouseAndEndsTheZoom) {
  WindowPtr w = Make();
  w->frameFlags |= kFrameZoomed;
  const Point grip = TitleBarPoint(w, inDrag);
  WithMouse(grip, {{120, static_cast<int16_t>(grip.h + 10)}, {140, static_cast<int16_t>(grip.h + 40)}}, [&] {
    IxelDragWindow(w, grip, nullptr);
    return 0;
  });
  EXPECT_TRUE(Same(Global(w), Rect{150, 140, 250, 290}));
  EXPECT_FALSE(w->frameFlags & kFrameZoomed);
}

// The last motion read with the release: the window ends where the button was let go.
TEST_F(Tracking, ADragOrGrowEndsAtTheReleaseThatCameWithTheLastMotion) {
  WindowPtr w = Make();
  const Point grip = TitleBarPoint(w, inDrag);
  WithMouse(grip, {{100, grip.h}}, [&] {
    IxelDragWindow(w, grip, nullptr);
    return 0;
  }, Point{130, grip.h});
  EXPECT_TRUE(Same(Global(w), Rect{140, 100, 240, 250}));
  const Rect limits{50, 80, 300, 400};
  const Point growBox{235, 245};
  EXPECT_EQ(WithMouse(growBox, {{245, 255}}, [&] { return IxelGrowWindow(w, growBox, &limits); }, Point{255, 275}),
            (120 << 16) + 180);
}

TEST_F(Tracking, GrowingAnswersTheNewSizeInsideTheLimits) {
  const Rect limits{50, 80, 300, 400};  // minimum height, minimum width, maximum height, maximum width
  const Point growBox{195, 245}, leftEdge{150, 99};
  struct {
    Point start;
    std::vector<Point> path;
    int32_t answer;
    int16_t left;  // the content's left edge afterwards
  } cases[] = {
      {growBox, {{215, 275}}, (120 << 16) + 180, 100},
      {growBox, {{600, 900}}, (300 << 16) + 400, 100},  // past the maximum
      {growBox, {{110, 110}}, (50 << 16) + 80, 100},    // below the minimum
      {growBox, {{230, 280}, {195, 245}}, 0, 100},      // back at the starting size
      {leftEdge, {{150, 69}}, (100 << 16) + 180, 70},
      {leftEdge, {{150, 191}}, (100 << 16) + 80, 192},  // too narrow: the right edge follows
  };
  for (auto& c : cases) {
    WindowPtr w = Make();
    EXPECT_EQ(WithMouse(c.start, c.path, [&] { return IxelGrowWindow(w, c.start, &limits); }), c.answer)
        << c.path.back().v << "," << c.path.back().h;
    EXPECT_EQ(w->port.globalOrigin.h, c.left);
    DisposeWindow(w);
  }
}

TEST_F(Tracking, BoxesAnswerWhetherReleasedOverThem) {
  WindowPtr w = Make();
  const Point box = TitleBarPoint(w, inGoAway);
  EXPECT_TRUE(WithMouse(box, {{box.v, static_cast<int16_t>(box.h + 1)}}, [&] { return TrackGoAway(w, box); }));
  EXPECT_FALSE(WithMouse(box, {{150, 170}}, [&] { return TrackGoAway(w, box); }));  // released over the content
  EXPECT_FALSE(w->trackState & kTrackPressed);
  // Moved away and back before the release.
  EXPECT_TRUE(WithMouse(box, {{400, 400}, box}, [&] { return TrackGoAway(w, box); }));
  const Point zoom = TitleBarPoint(w, inZoomOut);
  EXPECT_TRUE(WithMouse(zoom, {zoom}, [&] { return TrackBox(w, zoom, inZoomOut); }));
  EXPECT_FALSE(WithMouse(zoom, {box}, [&] { return TrackBox(w, zoom, inZoomOut); }));

  // The button already up: the answer for the start point.
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  EXPECT_TRUE(TrackGoAway(w, box));
  EXPECT_FALSE(TrackGoAway(w, Point{150, 170}));
  SkipNextBoxTrack();
  EXPECT_TRUE(TrackBox(w, Point{150, 170}, inZoomOut));
  EXPECT_FALSE(TrackBox(w, Point{150, 170}, inZoomOut));  // the flag was used up
}

TEST_F(Tracking, ZoomTogglesBetweenTheUserAndTheStandardState) {
  SetMenuBarHeight(20);
  WindowPtr w = Make();
  const Rect user = Global(w);
  IxelZoomWindow(w, inZoomIn);  // not zoomed: nothing
  EXPECT_TRUE(Same(Global(w), user));

  IxelZoomWindow(w, inZoomOut);
  Rect screen, outsets;
  GetScreenRect(&screen);
  GetThemeFrameOutset(0, false, &outsets);
  const Rect standard{static_cast<int16_t>(screen.top + 20 + outsets.top), static_cast<int16_t>(screen.left + outsets.left),
                      static_cast<int16_t>(screen.bottom - outsets.bottom), static_cast<int16_t>(screen.right - outsets.right)};
  EXPECT_TRUE(w->frameFlags & kFrameZoomed);
  EXPECT_TRUE(Same(Global(w), standard));
  EXPECT_TRUE(Same(w->userState, user));
  IxelZoomWindow(w, inZoomOut);  // already zoomed: nothing
  EXPECT_TRUE(Same(w->userState, user));

  IxelZoomWindow(w, inZoomIn);
  EXPECT_FALSE(w->frameFlags & kFrameZoomed);
  EXPECT_TRUE(Same(Global(w), user));

  // A moved zoomed window is plain again, so the zoom box zooms out once more.
  IxelZoomWindow(w, inZoomOut);
  IxelMoveWindow(w, 60, 70, false);
  EXPECT_FALSE(w->frameFlags & kFrameZoomed);
  EXPECT_EQ(w->port.globalOrigin.h, 60);
  EXPECT_EQ(w->port.globalOrigin.v, 70);
  IxelZoomWindow(w, inZoomOut);
  EXPECT_TRUE(w->frameFlags & kFrameZoomed);
}

TEST_F(Tracking, CollapsedWindowsFillTheBottomRowFromTheLeft) {
  WindowPtr w[3] = {Make(100, 100), Make(150, 200), Make(200, 300)};
  Rect outsets;
  GetThemeFrameOutset(w[0]->frameVariant, (w[0]->frameFlags & kFrameGrowBox) != 0, &outsets);
  const int16_t stripWidth = static_cast<int16_t>(160 + outsets.left + outsets.right);
  const Rect before = Global(w[1]);
  for (WindowPtr x : w) IxelCollapseWindow(x);
  for (int i = 0; i < 3; ++i) {
    const Rect r = Global(w[i]);
    EXPECT_TRUE(w[i]->frameFlags & kFrameCollapsed);
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_EQ(r.left - outsets.left, i * stripWidth) << i;
    EXPECT_EQ(r.top, Global(w[0]).top) << i;
  }
  IxelCollapseWindow(w[1]);
  EXPECT_FALSE(w[1]->frameFlags & kFrameCollapsed);
  EXPECT_TRUE(Same(Global(w[1]), before));
  // Its slot is free again for the next one.
  IxelCollapseWindow(w[1]);
  EXPECT_EQ(Global(w[1]).left - outsets.left, stripWidth);
}

}  // namespace

namespace {

// The script's answer and what it saw of items 1, 2, 3 and 7.
int16_t gChoice = 0;
std::string gEnabled;
int32_t Choose(MenuRef menu, int16_t, int16_t, int16_t, void*) {
  gEnabled.clear();
  for (int16_t item : {1, 2, 3, 7}) gEnabled += IsMenuItemEnabled(menu, item) ? '1' : '0';
  return gChoice == 0 ? 0 : (static_cast<int16_t>(55537) & 0xFFFF) << 16 | gChoice;
}

TEST_F(Tracking, WindowMenuChoicesBecomeParts) {
  const Point at{90, 120};
  WindowPtr back = Make(300, 300);
  WindowPtr w = Make();
  EXPECT_EQ(WindowMenuSelect(w, at), -1);  // no window menu

  testsupport::TempFolder folder;
  const std::string path = folder.Sub("menu.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  const int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  std::vector<uint8_t> bytes(10, 0);
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});  // the menu and its items enabled
  bytes.push_back(6);
  for (char c : std::string("Window")) bytes.push_back(static_cast<uint8_t>(c));
  for (int i = 1; i <= 9; ++i) bytes.insert(bytes.end(), {1, static_cast<uint8_t>('0' + i), 0, 0, 0, 0});
  bytes.push_back(0);
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  memcpy(*h, bytes.data(), bytes.size());
  AddResource(h, FourCC("MENU"), static_cast<int16_t>(55537), "");
  ASSERT_EQ(UpdateResFile(ref), noErr);  // GetMenu releases the resource: it is read again from the file
  SetPopupScript(Choose, nullptr);

  w->frameFlags |= kFrameCollapseBox;
  struct {
    int16_t choice;
    uint32_t state;
    int16_t answer;
    const char* enabled;
  } cases[] = {
      {0, 0, 0, "0111"},
      {1, 0, 0, "0111"},  // disabled: nothing is chosen
      {1, kFrameZoomed, inZoomIn, "1101"},
      {1, kFrameCollapsed, inCollapseBox, "1011"},
      {2, 0, inCollapseBox, "0111"},
      {3, 0, inZoomOut, "0111"},
      {4, 0, 4, "0111"},
      {5, 0, inGoAway, "0111"},
      {9, 0, 9, "0111"},
  };
  for (auto& c : cases) {
    gChoice = c.choice;
    w->frameFlags = (w->frameFlags & ~(kFrameZoomed | kFrameCollapsed)) | c.state;
    EXPECT_EQ(WindowMenuSelect(w, at), c.answer) << c.choice;
    EXPECT_EQ(gEnabled, c.enabled) << c.choice;
  }
  w->frameFlags &= ~(kFrameZoomed | kFrameCollapsed);
  EXPECT_EQ(GetMenuHandle(static_cast<int16_t>(55537)), nullptr);  // taken out again

  // Item 7 sends the window to the back; then there is no next window for item 8.
  ASSERT_EQ(GetWindowListHead(), w);
  gChoice = 7;
  EXPECT_EQ(WindowMenuSelect(w, at), -1);
  EXPECT_EQ(GetWindowListHead(), back);
  EXPECT_EQ(w->nextWindow, nullptr);
  gChoice = 0;
  WindowMenuSelect(w, at);
  EXPECT_EQ(gEnabled.substr(3), "0");

  SetPopupScript(nullptr, nullptr);
  CloseResFile(ref);
}

TEST_F(Tracking, TitleBarClicks) {
  WindowPtr w = Make();
  w->frameFlags |= kFrameCollapseBox;
  const Point drag = TitleBarPoint(w, inDrag);
  // A single click on the drag area stays a drag; a double click zooms.
  EXPECT_EQ(WithMouse(drag, {}, [&] { return HandleTitleBarPart(w, drag, inDrag, true); }), inDrag);
  auto doubleClick = [&] {
    UpdatePlatformInputState(0, drag, 1);
    const uint32_t lu = CountMouseButtonQueries();
    std::atomic<bool> fini{false};
    std::thread mouse([drag, lu, &fini] {
      uint32_t depuis = lu;
      for (int16_t buttons : {0, 1, 0}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        testsupport::AttendLecture(depuis, &fini);
        UpdatePlatformInputState(0, drag, buttons);
        depuis = CountMouseButtonQueries();
      }
    });
    int16_t answer = HandleTitleBarPart(w, drag, inDrag, true);
    fini = true;
    mouse.join();
    return answer;
  };
  EXPECT_EQ(doubleClick(), inZoomOut);
  EXPECT_TRUE(TrackGoAway(w, Point{150, 170}));  // the double click armed the skip
  w->frameFlags |= kFrameZoomed;
  EXPECT_EQ(doubleClick(), inZoomIn);
  w->frameFlags &= ~kFrameZoomed;
  TrackGoAway(w, Point{150, 170});

  EXPECT_EQ(HandleTitleBarPart(w, drag, inContent, false), inContent);
  const Point collapse = TitleBarPoint(w, inCollapseBox);
  EXPECT_EQ(WithMouse(collapse, {collapse}, [&] { return HandleTitleBarPart(w, collapse, inCollapseBox, false); }), -1);
  EXPECT_TRUE(w->frameFlags & kFrameCollapsed);
}

}  // namespace
