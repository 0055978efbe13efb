// A slider and a rotary knob in a hand-drawn window under the test X server: dragged with
// xdotool while the main thread tracks them as the application does; then a modal dialog
// holding a slider, a knob and a styled field, driven the same way.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/Rotatifs.h"
#include "support/Attente.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

using testsupport::Xdotool;


// The slider's thumb, and its drag rectangle.
Rect PouceEtCourse(ControlHandle s, Rect* drag) {
  ThemeTrackDrawInfo t;
  RemplitPisteThemePotard(s, &t);
  GetThemeTrackDragRect(&t, drag);
  // The region serves only to get the thumb's bounding box, which is copied out before the region
  // is disposed of. Both rectangles are in the window's local coordinates and go stale as soon as
  // the slider's value changes.
  RgnHandle rgn = NewRgn();
  GetThemeTrackThumbRgn(&t, rgn);
  const Rect thumb = (*rgn)->rgnBBox;
  DisposeRgn(rgn);
  return thumb;
}

// The display window and fonts are opened once for the suite, while each test gets its own theme
// selection, resource file, window, slider and knob.
class CustomControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Only leaves the suite unprepared: SetUp makes its own display check before a test touches
    // the window.
    if (!testsupport::HasDisplay()) return;
    // Static, so that the folder holding the fonts outlives this function and lasts through the
    // tests.
    static testsupport::TempFolder fonts;
    testsupport::UseTestFonts(fonts.path);
    testsupport::OpenTestDisplayWindow("Tessaro Custom Controls");
    IxelInitGraphics(nullptr, 0);
    InitFontNumberPreferences();
    InitFontTable();
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (testsupport::RunProgram({"sh", "-c", "command -v xdotool >/dev/null"}) != 0)
      GTEST_SKIP() << "xdotool is missing";
    const std::string themes = std::string(getenv("HOME")) + "/.config/IXELPREF/Themes/Hand";
    std::filesystem::create_directories(themes);
    ASSERT_TRUE(testsupport::WriteFileText(themes + "/setup.txt", "DRAWBYHAND 1\nMACOSVERS 9\n"));
    ASSERT_EQ(SetCurrentTheme("Hand"), 1);
    ASSERT_TRUE(IsThemeMacLook());
    const std::string path = folder.Sub("Controls.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), 0);
    ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
    // 'POTA' 200: "Level", 0..10, value text and range labels.
    const uint8_t pota[] = {5, 'L', 'e', 'v', 'e', 'l', 0, 0, 0, 10, 0xA0, 0, 0};
    Handle h = IxelNewHandle(sizeof pota, FourCC("POTA"));
    std::memcpy(*h, pota, sizeof pota);
    // The new file is made current before the resource is added, and both come before
    // NouveauPotard, which is given the number 200.
    UseResFile(ref);
    AddResource(h, FourCC("POTA"), 200, "");
    window = NewWindow(nullptr, &kContent, "Controls", true, 0, kInFront, true, nullptr);
    ASSERT_NE(window, nullptr);
    const Rect sliderRect{30, 20, 80, 220}, knobRect{30, 260, 94, 300};
    slider = NouveauPotard(window, &sliderRect, 3, 200, nullptr);
    knob = NouveauRotatif(window, &knobRect, 0, "Pan", 0, 100, false, true, "L", "R");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(knob, nullptr);
    ShowControl(slider);
    ShowControl(knob);
    DrawWindowControls(window);
    // The drawing must have reached the X server before xdotool acts: XSync returns once the
    // server has handled the requests. Focus is then given to the window, and the flush drops
    // events left from opening it, so that the first press found later is the test's own.
    ProcessUpdateRects();
    XSync(X11Display(), False);
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(X11DisplayWindow())}));
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    // Runs after a failed or skipped SetUp too, hence the tests on window and ref. The window goes
    // before the knob images, resource file and theme that its controls were made with.
    if (window) DisposeWindow(window);
    LibereImagesRotatifs();
    if (ref > 0) CloseResFile(ref);
    DisposeCurrentTheme();
    FlushEvents(everyEvent, 0);
  }
  // Points hold v before h. With the content at 100, 100, the local point v 30, h 20 becomes v
  // 130, h 120.
  static Point Global(Point local) {
    return Point{static_cast<int16_t>(local.v + kContent.top), static_cast<int16_t>(local.h + kContent.left)};
  }
  static Rect WindowRect(const Rect& local) {
    return Rect{static_cast<int16_t>(local.top + kContent.top), static_cast<int16_t>(local.left + kContent.left),
                static_cast<int16_t>(local.bottom + kContent.top), static_cast<int16_t>(local.right + kContent.left)};
  }
  // Waits for a press, then tracks the control under it; the control hit, or null.
  ControlHandle TrackNextPress() {
    // The bounded number of turns makes a press that never arrives a test failure instead of an
    // endless wait.
    for (int i = 0; i < 1000; ++i) {
      X11WaitEvent(1);
      X11PumpEvents();
      EventRecord e;
      if (!GetNextEvent(EventKindMask(mouseDown), &e, 0)) continue;
      // GlobalToLocal converts for the current port, so the window's port has to be set first.
      SetPort(&window->port);
      Point local = e.where;
      GlobalToLocal(&local);
      ControlHandle hit = nullptr;
      if (IxelFindControl(local, window, &hit) == 0 || hit == nullptr) return nullptr;
      // Tracking runs here, on the main thread, while the other thread moves the mouse; the
      // control's value is therefore final when the caller reads it.
      IxelTrackControl(hit, local, AutoTrackAction());
      return hit;
    }
    ADD_FAILURE() << "no press";
    return nullptr;
  }
  // In the order top, left, bottom, right: a content area 320 wide and 160 high.
  static constexpr Rect kContent{100, 100, 260, 420};
  testsupport::TempFolder folder;
  int16_t ref = -1;
  WindowPtr window = nullptr;
  ControlHandle slider = nullptr, knob = nullptr;
};

// Every drag starts with a real press and goes through TrackNextPress, so hit testing, tracking
// and the resulting value are checked together.
TEST_F(CustomControls, DraggingTheSliderAndTurningTheKnob) {
  Rect drag;
  const Rect thumb = PouceEtCourse(slider, &drag);
  const int16_t v = static_cast<int16_t>((thumb.top + thumb.bottom) / 2);
  const Point grab = Global(Point{v, static_cast<int16_t>((thumb.left + thumb.right) / 2)});
  // Aims 40 pixels past the thumb's drag rectangle, so the value must stop at the end of its
  // range, 10 here and 0 for the way back, whatever the thumb's exact width.
  const Point far = Global(Point{v, static_cast<int16_t>(drag.right + 40)});
  const Point back = Global(Point{v, static_cast<int16_t>(drag.left - 40)});
  Rect knobArea, labels;
  const Rect kb = (*knob)->bounds;
  CalculeZonesRotatif(&kb, false, &knobArea, nullptr, &labels, nullptr);
  const int16_t cx = static_cast<int16_t>((knobArea.left + knobArea.right) / 2);
  const int16_t cy = static_cast<int16_t>((knobArea.top + knobArea.bottom) / 2);
  const Point knobLeft = Global(Point{cy, static_cast<int16_t>(knobArea.left + 2)});
  const Point knobUp = Global(Point{static_cast<int16_t>(knobArea.top + 1), cx});
  const Point knobRight = Global(Point{cy, static_cast<int16_t>(knobArea.right - 2)});
  const Point knobUpRight = Global(Point{static_cast<int16_t>(knobArea.top + 4), static_cast<int16_t>(knobArea.right - 4)});
  const Point knobUpLeft = Global(Point{static_cast<int16_t>(knobArea.top + 4), static_cast<int16_t>(knobArea.left + 4)});

  // Each move waits until the control was drawn again.
  auto drive = [&](ControlHandle c, std::vector<Point> path) {
    // DragAlong works in global coordinates. For the slider the whole control is watched, for the
    // knob only its turning area.
    const Rect watched = WindowRect(c == slider ? Rect{(*slider)->bounds} : knobArea);
    // The mouse is driven from a second thread because tracking occupies this one. It holds path
    // and watched by reference, so it must be joined before the lambda returns.
    std::thread user([&] { testsupport::DragAlong(path, watched); });
    ControlHandle hit = TrackNextPress();
    user.join();
    return hit;
  };
  EXPECT_EQ(drive(slider, {grab, far}), slider);
  EXPECT_EQ(GetControlValue(slider), 10);
  // The thumb is measured again because the next drag has to grab it where it now stands, not
  // where it began.
  const Rect moved = PouceEtCourse(slider, &drag);
  EXPECT_GT(moved.left, thumb.left);
  EXPECT_EQ(drive(slider, {Global(Point{v, static_cast<int16_t>((moved.left + moved.right) / 2)}), back}), slider);
  EXPECT_EQ(GetControlValue(slider), 0);
  EXPECT_EQ(drive(knob, {knobLeft, knobUp}), knob);
  // Straight up is about the middle of 0 to 100; the left side, where the next drag ends, is about
  // a sixth of the way.
  EXPECT_NEAR(GetControlValue(knob), 49, 2);
  // Back over the top, through each quadrant; a jump across the bottom would keep the end.
  EXPECT_EQ(drive(knob, {knobRight, knobUpRight, knobUp, knobUpLeft, knobLeft}), knob);
  EXPECT_NEAR(GetControlValue(knob), 16, 3);
}

TEST_F(CustomControls, ADialogGivesBackItsSliderKnobAndFieldValues) {
  DisposeWindow(window);
  // Nulled so that TearDown does not dispose of the window a second time. The fixture's slider and
  // knob went with it, and the test uses s and k from here on.
  window = nullptr;
  InitDialogs();
  // Items are numbered from 1 in this order: OK, Cancel, slider, knob, field. The slider's place
  // is a text item reading 200, the number of the 'POTA' resource added in SetUp.
  DialogPtr d = testsupport::DialogOfItems({{kButtonDialogItem, {150, 200, 170, 280}, "OK"},
                                            {kButtonDialogItem, {150, 100, 170, 180}, "Cancel"},
                                            {kStaticTextDialogItem, {30, 20, 80, 220}, "200"},
                                            {kUserDialogItem, {30, 260, 94, 300}, nullptr},
                                            {kUserDialogItem, {110, 20, 130, 200}, nullptr}});
  ASSERT_NE(d, nullptr);
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  ControlHandle s = CreePotardItem(d, 3, 3);
  ControlHandle k = CreeRotatif(d, 4, 0, "Pan", 0, 100, false, true, "L", "R");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(k, nullptr);
  CreeTexteStyleItemVide(d, 5, 0, 0);
  SetPort(&d->window.port);
  IxelShowWindow(&d->window);
  IxelSelectWindow(&d->window);
  DrawWindowControls(&d->window);
  ProcessUpdateRects();
  XSync(X11Display(), False);

  // The dialog does not lie at kContent, so the fixture's Global would give wrong points. The port
  // is set on each call because LocalToGlobal converts from the current one.
  auto global = [&](int16_t v, int16_t h) {
    Point p{v, h};
    SetPort(&d->window.port);
    LocalToGlobal(&p);
    return p;
  };
  Rect drag;
  const Rect thumb = PouceEtCourse(s, &drag);
  const auto v = static_cast<int16_t>((thumb.top + thumb.bottom) / 2);
  const Point grab = global(v, static_cast<int16_t>((thumb.left + thumb.right) / 2));
  const Point far = global(v, static_cast<int16_t>(drag.right + 40));
  Rect knobArea, labels;
  const Rect kb = (*k)->bounds;
  CalculeZonesRotatif(&kb, false, &knobArea, nullptr, &labels, nullptr);
  const auto cx = static_cast<int16_t>((knobArea.left + knobArea.right) / 2);
  const auto cy = static_cast<int16_t>((knobArea.top + knobArea.bottom) / 2);
  const Point knobLeft = global(cy, static_cast<int16_t>(knobArea.left + 2));
  const Point knobUp = global(static_cast<int16_t>(knobArea.top + 1), cx);

  FlushEvents(everyEvent, 0);
  const std::string id = std::to_string(X11DisplayWindow());
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  auto enFenetre = [&](const Rect& local) {
    Point tl = global(local.top, local.left), br = global(local.bottom, local.right);
    return Rect{tl.v, tl.h, br.v, br.h};
  };
  // Worked out before the second thread starts, since the conversion changes the current port,
  // which the dialog also draws in.
  const Rect zonePotard = enFenetre((*s)->bounds), zoneRotatif = enFenetre(knobArea);
  // Zeroed before the thread starts; a count left from an earlier dialog would end its first wait
  // too soon.
  testsupport::gToursModaux = 0;
  std::thread user([&] {
    // Once the modal loop runs; each drag follows the control's drawing, and Escape comes
    // after some turns that took the typed digits.
    testsupport::AttendQue([] { return testsupport::gToursModaux > 0; });
    testsupport::DragAlong({grab, far}, zonePotard);
    testsupport::DragAlong({knobLeft, knobUp}, zoneRotatif);
    Xdotool({"type", "--delay", "60", "12"});
    // The count is taken after typing: if it reads 10, Escape is sent once it reaches 14.
    const int tours = testsupport::gToursModaux;
    testsupport::AttendQue([&] { return testsupport::gToursModaux > tours + 3; });
    Xdotool({"key", "Escape"});
  });
  SetModalEventSource(testsupport::EchapSiRien, nullptr);
  // Each control hit ends one turn of the modal loop, as in the application's dialogs.
  int16_t item = -1;
  // The item of each turn is recorded in order. The loop ends on OK or Cancel, and after 20 hits
  // at the latest, so a stray series of hits cannot keep it running.
  std::vector<int16_t> hits;
  do {
    ModalDialog(testsupport::FiltreTextesStyle, &item);
    hits.push_back(item);
  } while (item != 1 && item != 2 && hits.size() < 20);
  SetModalEventSource(nullptr, nullptr);
  // The thread uses locals of this test by reference and must have ended before they go.
  user.join();

  // One hit for the slider's drag, one for the knob's, then Cancel from Escape. Typing in the
  // field ends no turn, so 5 does not appear.
  EXPECT_EQ(hits, (std::vector<int16_t>{3, 4, 2}));
  // Cancelling does not undo the values: they are still read from the items, and must be read
  // before the dialog is disposed of.
  EXPECT_EQ(GetShortPotardItem(d, 3), 10);
  EXPECT_NEAR(GetShortRotatif(d, 4), 49, 2);
  EXPECT_EQ(GetValTexteStyleItem(d, 5), 12);
  // The styled fields are released while the dialog they are looked up by still exists.
  LibereTextesStyleDialogue(d);
  DisposeDialog(d);
  FlushEvents(everyEvent, 0);
}

}  // namespace
