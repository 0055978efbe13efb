// The display window under the test X server: its hints, the copy of the screen buffer
// into it, the event pump driven by xdotool and the window refresh.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <png.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/carbon/IxelAccessorCores.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

constexpr const char* kTitle = "Tessaro Display - 64 bits";

Display* Outside() { return testsupport::OutsideDisplay(); }

class DisplayWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay()) return;
    testsupport::OpenTestDisplayWindow(kTitle);
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ASSERT_NE(Outside(), nullptr);
    ASSERT_NE(X11DisplayWindow(), 0u);
    ASSERT_NE(GetScreenBuffer(), nullptr);
  }
 public:
  static Window Win() { return X11DisplayWindow(); }
};

// The window's pixels as B, G, R bytes per pixel.
std::vector<uint8_t> WindowPixels(int x, int y, int w, int h) {
  XSync(X11Display(), False);
  XImage* image = XGetImage(Outside(), DisplayWindow::Win(), x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  std::vector<uint8_t> out;
  if (!image) return out;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      unsigned long p = XGetPixel(image, i, j);
      out.insert(out.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    }
  XDestroyImage(image);
  return out;
}

void FillBuffer(int x, int y, int w, int h, const std::function<void(int, int, uint8_t*)>& colour) {
  KelvoDrawArea* b = GetScreenBuffer();
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) colour(i, j, b->pixels + j * b->rowBytes + i * 4);
}

using testsupport::Xdotool;

// Starts xdotool without waiting for it (the pump runs meanwhile); its pid.
pid_t XdotoolInBackground(std::vector<std::string> args) {
  args.insert(args.begin(), {"timeout", "10", "xdotool"});
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void WaitProgram(pid_t pid) {
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
}

// Waits and pumps as the event loop does until the queue holds an event that matches, at
// most two seconds; the event's record, whole message included, or what = 0xFFFF.
EventRecord PumpFor(uint16_t what, uint32_t message) {
  for (int i = 0; i < 200; ++i) {
    X11WaitEvent(1);
    X11PumpEvents();
    for (EvQEl* e = GetEvQHdr()->qHead; e; e = e->qLink)
      if (e->evt.what == what && static_cast<uint32_t>(e->evt.message) == message) return e->evt;
  }
  EventRecord none{};
  none.what = 0xFFFF;
  return none;
}

TEST_F(DisplayWindow, OpensCentredWithItsHints) {
  XWindowAttributes root;
  XGetWindowAttributes(Outside(), DefaultRootWindow(Outside()), &root);
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(Outside(), Win(), DefaultRootWindow(Outside()), 0, 0, &x, &y, &child);
  XWindowAttributes a;
  XGetWindowAttributes(Outside(), Win(), &a);
  // A quarter of the difference from the preferred 640 x 400 on each side: 1280 x 740 on 1920 x 1080.
  int insetH = (root.width - 640) / 4, insetV = (root.height - 400) / 4;
  EXPECT_EQ(a.width, root.width - 2 * insetH);
  EXPECT_EQ(a.height, root.height - 2 * insetV);
  EXPECT_EQ(x, insetH);
  EXPECT_EQ(y, insetV);
  if (root.width == 1920 && root.height == 1080) {
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 740);
  }
  EXPECT_EQ(GetScreenBuffer()->width, a.width);

  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(Outside(), Win(), &hint));
  EXPECT_STREQ(hint.res_name, "Tessaro Display");
  EXPECT_STREQ(hint.res_class, "Tessaro Display");
  XFree(hint.res_name);
  XFree(hint.res_class);
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(Outside(), Win(), &name));
  EXPECT_STREQ(name, kTitle);
  XFree(name);

  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(Outside(), Win(), XInternAtom(Outside(), "XdndAware", False), 0, 4, False,
                               AnyPropertyType, &type, &format, &items, &after, &data), Success);
  ASSERT_EQ(items, 1u);
  EXPECT_EQ(*reinterpret_cast<unsigned long*>(data), 3u);
  XFree(data);
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(Outside(), Win(), &protocols, &count));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(protocols[0], XInternAtom(Outside(), "WM_DELETE_WINDOW", False));
  XFree(protocols);
  // No window manager: no frame.
  Rect extents;
  EXPECT_FALSE(GetFrameExtents(&extents));
  // The outer rectangle is kept as the "Aire" preference for the next start.
  SaveDisplayWindowArea();
  char saved[80];
  GetPrefString(GetApplicationName(), "Aire", "", saved, sizeof saved);
  EXPECT_EQ(std::string(saved), std::to_string(insetH) + " " + std::to_string(insetV) + " " +
                                    std::to_string(insetH + a.width) + " " + std::to_string(insetV + a.height) + " 0");
}

TEST_F(DisplayWindow, FrameExtentsFromOtherClientsAreBounded) {
  Atom extents = XInternAtom(Outside(), "_NET_FRAME_EXTENTS", False);
  struct { int format; int items; long values[6]; bool taken; Rect expect; } cases[] = {
      {32, 4, {1, 2, 3, 4}, true, {3, 1, 4, 2}},           // left, right, top, bottom
      {32, 2, {1, 2}, false, {0, 0, 0, 0}},                // too short
      {32, 6, {1, 2, 3, 4, 5, 6}, false, {0, 0, 0, 0}},    // too long
      {16, 4, {1, 2, 3, 4}, false, {0, 0, 0, 0}},          // wrong item size
      {32, 4, {-5, 100000, 2, 2}, true, {2, 0, 2, 4096}},  // out-of-range values limited
  };
  for (auto& c : cases) {
    short shorts[6];
    for (int i = 0; i < 6; ++i) shorts[i] = static_cast<short>(c.values[i]);
    const unsigned char* data = c.format == 32 ? reinterpret_cast<const unsigned char*>(c.values)
                                               : reinterpret_cast<const unsigned char*>(shorts);
    XChangeProperty(Outside(), Win(), extents, XA_CARDINAL, c.format, PropModeReplace, data, c.items);
    XSync(Outside(), False);
    Rect got;
    EXPECT_EQ(GetFrameExtents(&got), c.taken) << c.items;
    EXPECT_EQ(got.left, c.expect.left);
    EXPECT_EQ(got.right, c.expect.right);
    EXPECT_EQ(got.top, c.expect.top);
    EXPECT_EQ(got.bottom, c.expect.bottom);
  }
  XDeleteProperty(Outside(), Win(), extents);
  XSync(Outside(), False);
}

TEST_F(DisplayWindow, ScreenBufferReachesTheWindow) {
  KelvoDrawArea* b = GetScreenBuffer();
  FillBuffer(0, 0, b->width, b->height, [](int i, int j, uint8_t* p) {
    p[0] = static_cast<uint8_t>(i * 7 + j);
    p[1] = static_cast<uint8_t>(j * 3);
    p[2] = static_cast<uint8_t>(i ^ j);
  });
  CopyScreenRectToWindow(0, 0, static_cast<int16_t>(b->width), static_cast<int16_t>(b->height));
  std::vector<uint8_t> shown = WindowPixels(0, 0, b->width, b->height);
  ASSERT_EQ(shown.size(), static_cast<size_t>(b->width) * b->height * 3);
  int differ = 0;
  for (int j = 0; j < b->height; ++j)
    for (int i = 0; i < b->width; ++i)
      differ += std::memcmp(&shown[(j * b->width + i) * 3], b->pixels + j * b->rowBytes + i * 4, 3) != 0;
  EXPECT_EQ(differ, 0);
}

// The rectangle, right and bottom included, turns black in the screen buffer; its
// neighbours keep their colour.
TEST_F(DisplayWindow, FillRectWithBlackIndexBlackensJustItsRectangle) {
  KelvoDrawArea* b = GetScreenBuffer();
  const int s = std::max(b->scale, 1);
  auto pixel = [&](int x, int y) { return b->pixels + static_cast<int64_t>(y * s) * b->rowBytes + x * s * b->bytesPerPixel; };
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) std::memset(pixel(x, y), 0xC0, 3);
  FillRectWithBlackIndex(10, 20, 29, 24);
  for (int y = 18; y < 27; ++y)
    for (int x = 8; x < 32; ++x) {
      const bool inside = x >= 10 && x <= 29 && y >= 20 && y <= 24;
      const uint8_t* p = pixel(x, y);
      EXPECT_EQ(p[0] | p[1] | p[2], inside ? 0 : 0xC0) << x << "," << y;
    }
}

TEST_F(DisplayWindow, DoubledScaleCoversTwiceThePixels) {
  // The new scale remakes the screen buffer at the display window's size in units.
  SetDisplayScalePercent(200);
  ASSERT_EQ(GetDisplayScalePercent(), 200);
  KelvoDrawArea* b = GetScreenBuffer();
  ASSERT_EQ(b->scale, 1);
  FillBuffer(0, 0, 200, 100, [](int, int, uint8_t* p) { std::memset(p, 0, 4); });
  CopyScreenRectToWindow(0, 0, 200, 100);
  FillBuffer(10, 10, 100, 50, [](int, int, uint8_t* p) { p[0] = p[1] = 0, p[2] = 255; });
  CopyScreenRectToWindow(10, 10, 100, 50);
  std::vector<uint8_t> shown = WindowPixels(0, 0, 260, 160);
  SetDisplayScalePercent(0);
  auto red = [&](int x, int y) { return shown[(y * 260 + x) * 3 + 2]; };
  auto blue = [&](int x, int y) { return shown[(y * 260 + x) * 3]; };
  // 200 x 100 pixels are covered (the far edges interpolated with the black beyond).
  int covered = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 260; ++x) covered += red(x, y) > 0;
  EXPECT_EQ(covered, 200 * 100);
  EXPECT_EQ(red(20, 20), 255);
  EXPECT_EQ(red(218, 118), 255);
  EXPECT_EQ(red(19, 50), 0);
  EXPECT_EQ(red(221, 50), 0);
  EXPECT_EQ(red(50, 121), 0);
  EXPECT_EQ(blue(100, 60), 0);
}

TEST_F(DisplayWindow, PumpTurnsXInputIntoToolkitEvents) {
  const std::string id = std::to_string(Win());
  // An earlier test may have left the window focused: no focus, so that focusing resumes.
  XSetInputFocus(Outside(), None, RevertToNone, CurrentTime);
  XSync(Outside(), False);
  for (int i = 0; i < 10; ++i) X11WaitEvent(1), X11PumpEvents();
  FlushEvents(everyEvent, 0);
  Xdotool({"windowfocus", "--sync", id});
  EXPECT_NE(PumpFor(osEvt, 0x01000001).what, 0xFFFF) << "no resume event on focus";
  EXPECT_TRUE(IsAppFocused());
  // A layout with a dead acute key (xdotool would map one only for the moment of the key).
  int low = 0, high = 0;
  XDisplayKeycodes(Outside(), &low, &high);
  KeySym deadAcute = XK_dead_acute;
  XChangeKeyboardMapping(Outside(), high, 1, &deadAcute, 1);
  XSync(Outside(), False);
  struct { std::vector<std::string> keys; uint32_t message; } cases[] = {
      {{"key", "a"}, 0x00610061},
      {{"key", "F5"}, 0x6010},
      {{"key", "Left"}, 0x001C7B1C},
      {{"keydown", "alt", "key", "2", "3", "3", "keyup", "alt"}, 0x00E9008E},
      {{"key", "dead_acute", "e"}, 0x00E9008E},
  };
  for (auto& c : cases) {
    FlushEvents(everyEvent, 0);
    Xdotool(c.keys);
    EventRecord e = PumpFor(keyDown, c.message);
    EXPECT_EQ(e.what, keyDown) << c.keys[1] << ": 0x" << std::hex << c.message << " not posted";
  }
  EXPECT_EQ(GetModifierState() & 0x800, 0);

  // Buttons come from the pointer poll: the right one adds the option modifier.
  FlushEvents(everyEvent, 0);
  // One xdotool holds the button while the pump polls (a button held by a program that ended
  // is let go by the server).
  pid_t clicker = XdotoolInBackground({"mousemove", "--window", id, "300", "200", "mousedown", "3", "sleep",
                                       "0.5", "mouseup", "3"});
  EventRecord press = PumpFor(mouseDown, 0);
  EXPECT_EQ(press.what, mouseDown);
  EXPECT_EQ(press.modifiers & 0x880, 0x880);
  EXPECT_EQ(press.where.h, 300);
  EXPECT_EQ(press.where.v, 200);
  WaitProgram(clicker);
  EXPECT_EQ(PumpFor(mouseUp, 0).what, mouseUp);  // a release sends no X event: seen by the poll

  // The window manager's close request becomes Control-Q.
  FlushEvents(everyEvent, 0);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = Win();
  close.xclient.message_type = XInternAtom(Outside(), "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(Outside(), "WM_DELETE_WINDOW", False));
  XSendEvent(Outside(), Win(), False, NoEventMask, &close);
  XFlush(Outside());
  EventRecord down = PumpFor(keyDown, 0x51), up = PumpFor(keyUp, 0x51);
  EXPECT_EQ(down.what, keyDown);
  EXPECT_EQ(down.modifiers, 0x100);
  EXPECT_EQ(up.what, keyUp);
  EXPECT_EQ(up.modifiers, 0x100);
  FlushEvents(everyEvent, 0);
  KeySym nothing = NoSymbol;
  XChangeKeyboardMapping(Outside(), high, 1, &nothing, 1);
  XSync(Outside(), False);
}

// A click of the left button sent to the window at X time `time` (press, and release 50 ms on).
void SendClick(Time time) {
  for (bool press : {true, false}) {
    XEvent e{};
    e.xbutton.type = press ? ButtonPress : ButtonRelease;
    e.xbutton.window = DisplayWindow::Win();
    e.xbutton.root = DefaultRootWindow(Outside());
    e.xbutton.time = press ? time : time + 50;
    e.xbutton.x = 200;
    e.xbutton.y = 150;
    e.xbutton.button = Button1;
    e.xbutton.state = press ? 0 : Button1Mask;
    e.xbutton.same_screen = True;
    XSendEvent(Outside(), DisplayWindow::Win(), False, press ? ButtonPressMask : ButtonReleaseMask, &e);
  }
  XFlush(Outside());
}

// Two clicks 200 ms apart by their X times are a double click though the loop was busy for a
// second between them; 600 ms apart they are two single clicks.
TEST_F(DisplayWindow, ClicksAreCountedByTheirXTimes) {
  struct { uint32_t apart; int16_t second; } cases[] = {{200, 2}, {600, 1}};
  // The pointer rests where the clicks are, as a user's does.
  XWarpPointer(Outside(), None, Win(), 0, 0, 0, 0, 200, 150);
  XSync(Outside(), False);
  for (auto& c : cases) {
    FlushEvents(everyEvent, 0);
    // The X server's clock is the monotonic one in ms, as ours.
    const Time t0 = static_cast<Time>(static_cast<uint32_t>(GetMilliseconds()));
    SendClick(t0);
    EventRecord down = PumpFor(mouseDown, 0);
    ASSERT_EQ(down.what, mouseDown);
    ASSERT_EQ(PumpFor(mouseUp, 0).what, mouseUp);
    EventRecord e;
    while (GetNextEvent(everyEvent, &e, 0)) {
    }
    // The main loop is held busy; the second click waits in the X queue.
    SendClick(t0 + c.apart);
    usleep(1000 * 1000);
    EventRecord again = PumpFor(mouseDown, 0);
    ASSERT_EQ(again.what, mouseDown);
    EXPECT_EQ(again.clickCount, c.second) << c.apart << " ms";
    // Stamped when it happened, not when it was read a second later.
    EXPECT_LT(again.when - down.when, 45u) << c.apart;
    ASSERT_EQ(PumpFor(mouseUp, 0).what, mouseUp);
    FlushEvents(everyEvent, 0);
  }
}

// A key held while nothing reads the events (a long operation) reads as held through
// GetKeysNow; its release, once the events are read, clears it.
TEST_F(DisplayWindow, AKeyHeldWithoutPumpingReadsAsHeld) {
  const std::string id = std::to_string(Win());
  Xdotool({"windowfocus", "--sync", id});
  PumpFor(osEvt, 0x01000001);
  ASSERT_TRUE(IsAppFocused());
  FlushEvents(everyEvent, 0);
  Xdotool({"keydown", "Escape"});
  KeyMap keys{};
  GetKeys(keys);
  EXPECT_EQ(keys[53 >> 3] >> (53 & 7) & 1, 0) << "read without the server";
  GetKeysNow(keys);
  EXPECT_EQ(keys[53 >> 3] >> (53 & 7) & 1, 1) << "Escape held but not read as held";
  Xdotool({"keyup", "Escape"});
  XSync(Outside(), False);
  for (int i = 0; i < 50 && IsKeyCodeDown(53); ++i) X11WaitEvent(1), X11PumpEvents();
  EXPECT_FALSE(IsKeyCodeDown(53));
  FlushEvents(everyEvent, 0);
}

// Keys typed while the main thread is busy (nothing pumps) wait in the connection; pumped
// at last, every one reaches the queue once, in order, capitals and blanks included.
TEST_F(DisplayWindow, KeysTypedWhileBusyAllArriveInOrder) {
  const std::string id = std::to_string(Win());
  Xdotool({"windowfocus", "--sync", id});
  PumpFor(osEvt, 0x01000001);
  ASSERT_TRUE(IsAppFocused());
  FlushEvents(everyEvent, 0);
  const std::string text = "Sonata in C by Clara Weber for Piano and Strings";
  Xdotool({"type", "--delay", "1", text});
  XSync(Outside(), False);
  auto keyDowns = [] {
    size_t n = 0;
    for (EvQEl* e = GetEvQHdr()->qHead; e; e = e->qLink) n += e->evt.what == keyDown;
    return n;
  };
  for (int i = 0; i < 1000 && keyDowns() < text.size(); ++i) X11WaitEvent(1), X11PumpEvents();
  std::string typed;
  EventRecord e;
  while (GetNextEvent(everyEvent, &e, 0))
    if (e.what == keyDown) typed += static_cast<char>(e.message & 0xFF);
  EXPECT_EQ(typed, text);
  EXPECT_EQ(GetModifierState() & 0x2200, 0) << "Shift left held";
}

// Alt let go while Shift is still held (its key then reads Meta) is let go: the selection
// tool's Shift+Alt click must not leave Alt held for the keys that follow.
TEST_F(DisplayWindow, AltReleasedUnderShiftReadsAsReleased) {
  const std::string id = std::to_string(Win());
  Xdotool({"windowfocus", "--sync", id});
  PumpFor(osEvt, 0x01000001);
  ASSERT_TRUE(IsAppFocused());
  FlushEvents(everyEvent, 0);
  auto pompeTantQue = [](auto&& condition) {
    XSync(Outside(), False);
    for (int i = 0; i < 100 && condition(); ++i) X11WaitEvent(1), X11PumpEvents();
  };
  Xdotool({"keydown", "alt", "keydown", "shift"});
  pompeTantQue([] { return !IsKeyCodeDown(56); });
  ASSERT_TRUE(IsKeyCodeDown(56) && IsKeyCodeDown(58)) << "Shift and Alt pressed but not held";
  Xdotool({"keyup", "alt", "keyup", "shift"});
  pompeTantQue([] { return IsKeyCodeDown(56); });
  EXPECT_FALSE(IsKeyCodeDown(58)) << "Alt released but still held";
  EXPECT_EQ(GetCurrentKeyModifiers() & 0x0800, 0) << "the Option bit stays";
  FlushEvents(everyEvent, 0);
}

uint32_t gWheelModifiers = 0;
int32_t gWheelSteps = 0;
OSStatus NoteWheel(const EventDescriptor*, Collection parameters, void*) {
  int32_t delta = 0;
  GetEventParameter(parameters, FourCC("kmod"), FourCC("magn"), nullptr, sizeof gWheelModifiers, nullptr,
                    &gWheelModifiers);
  GetEventParameter(parameters, FourCC("mwdl"), FourCC("long"), nullptr, sizeof delta, nullptr, &delta);
  gWheelSteps += delta;
  return noErr;
}

// A wheel step carries the modifiers its X event reports, also when the keys were pressed
// while another window had the keyboard.
TEST_F(DisplayWindow, WheelStepsCarryTheirModifiers) {
  const Rect bounds{40, 50, 240, 350};
  IxelWindowRecord* window = NewWindow(nullptr, &bounds, "", true, 6, kInFront, false, nullptr);
  ASSERT_NE(window, nullptr);
  const EventTypeSpec type{kEventClassMouse, kEventMouseWheelMoved};
  InstallEventHandler(GetWindowEventTarget(window), NoteWheel, 1, &type, nullptr, nullptr);
  XWarpPointer(Outside(), None, Win(), 0, 0, 0, 0, 150, 100);
  XSync(Outside(), False);
  struct { unsigned state; uint32_t modifiers; } cases[] = {
      {ControlMask, 0x100}, {ShiftMask, 0x200}, {Mod1Mask | ShiftMask, 0xA00}, {0, 0}};
  for (auto& c : cases) {
    gWheelModifiers = 0xFFFF;
    gWheelSteps = 0;
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.window = Win();
    e.xbutton.root = DefaultRootWindow(Outside());
    e.xbutton.x = 150;
    e.xbutton.y = 100;
    e.xbutton.button = Button5;
    e.xbutton.state = c.state;
    e.xbutton.same_screen = True;
    XSendEvent(Outside(), Win(), False, ButtonPressMask, &e);
    XFlush(Outside());
    EventRecord r;
    for (int i = 0; i < 200 && gWheelSteps == 0; ++i) {
      X11WaitEvent(1);
      X11PumpEvents();
      GetNextEvent(everyEvent, &r, 0);
    }
    EXPECT_EQ(gWheelSteps, -1) << c.state;
    EXPECT_EQ(gWheelModifiers & 0x2B00, c.modifiers) << c.state;
  }
  DisposeWindow(window);
  FlushEvents(everyEvent, 0);
  RefreshScreenRect(0, 0, 400, 300, true);
}

TEST_F(DisplayWindow, PumpWithNoInputGoesIdle) {
  // A new window's update event is reported on every call until the window is updated.
  const Rect bounds{40, 50, 120, 150};
  IxelWindowRecord* window = NewWindow(nullptr, &bounds, "", true, 6, kInFront, false, nullptr);
  ASSERT_NE(window, nullptr);
  EventRecord e{};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetNextEvent(EventKindMask(updateEvt), &e, 0));
    EXPECT_EQ(e.message, reinterpret_cast<uintptr_t>(window));
  }
  BeginUpdate(window);
  EndUpdate(window);
  // What earlier tests left is served once; then nothing comes without input, and a wait
  // lasts its time.
  int served = 0;
  for (; served < 50 && GetNextEvent(everyEvent, &e, 0); ++served)
    if (e.what == updateEvt) {
      BeginUpdate(reinterpret_cast<WindowPtr>(e.message));
      EndUpdate(reinterpret_cast<WindowPtr>(e.message));
    }
  EXPECT_LT(served, 50);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(GetNextEvent(everyEvent, &e, 0)) << e.what;
  const uint32_t start = TickCount();
  X11WaitEvent(12);
  EXPECT_GE(TickCount() - start, 10u);
  EXPECT_FALSE(GetNextEvent(everyEvent, &e, 0)) << e.what;
  // A zero wait that finds nothing gives the processor up for a moment: a loop of them does
  // not keep a core busy.
  const auto zero = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(IxelWaitEventOrTimeout(everyEvent, &e, 0, nullptr), 0) << e.what;
  EXPECT_GE(std::chrono::steady_clock::now() - zero, std::chrono::milliseconds(30));
  DisposeWindow(window);
  RefreshScreenRect(0, 0, 400, 300, true);
}

TEST_F(DisplayWindow, QueuedConfigureEventsGiveOneResize) {
  XWindowAttributes a;
  XGetWindowAttributes(Outside(), Win(), &a);
  X11PumpEvents();
  int32_t before = CountRootSurfaceResizes();
  for (int w : {900, 950, 1000}) XResizeWindow(Outside(), Win(), static_cast<unsigned>(w), 600);
  XSync(Outside(), False);
  XSync(X11Display(), False);  // every ConfigureNotify is queued on the program's side
  X11PumpEvents();
  EXPECT_EQ(CountRootSurfaceResizes() - before, 1);
  EXPECT_EQ(GetScreenBuffer()->width, 1000);
  EXPECT_EQ(GetScreenBuffer()->height, 600);
  XResizeWindow(Outside(), Win(), static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
  XSync(Outside(), False);
  XSync(X11Display(), False);
  X11PumpEvents();
  EXPECT_EQ(GetScreenBuffer()->width, a.width);
}

TEST_F(DisplayWindow, OnlyDirtyRectanglesArePut) {
  // A window of 100 x 80 units at (50, 40) in grey.
  // A frameless window (procID 6): its store is its content.
  const Rect bounds{40, 50, 120, 150};
  IxelWindowRecord* window = NewWindow(nullptr, &bounds, "", true, 6, kInFront, false, nullptr);
  ASSERT_NE(window, nullptr);
  ProcessUpdateRects();
  auto* store = static_cast<KelvoDrawArea*>(window->port.surface);
  std::memset(store->pixels, 0x80, static_cast<size_t>(store->rowBytes) * 80);
  RefreshScreenRect(0, 0, 400, 300, true);
  EXPECT_EQ(WindowPixels(60, 50, 1, 1), (std::vector<uint8_t>{0x80, 0x80, 0x80}));
  // The store turns white, the screen buffer black behind it: only the marked rectangle shows.
  std::memset(store->pixels, 0xFF, static_cast<size_t>(store->rowBytes) * 80);
  Rect dirty{50, 60, 60, 70};  // 10 x 10 at (60, 50)
  InvalScreenRect(&dirty);
  FillBuffer(140, 40, 10, 10, [](int, int, uint8_t* p) { std::memset(p, 0, 4); });
  EXPECT_EQ(GetPendingScreenRects(nullptr, 0), 1);
  ProcessUpdateRects();
  EXPECT_EQ(GetPendingScreenRects(nullptr, 0), 0);
  EXPECT_EQ(WindowPixels(65, 55, 1, 1), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(WindowPixels(75, 55, 1, 1), (std::vector<uint8_t>{0x80, 0x80, 0x80}));
  EXPECT_EQ(WindowPixels(145, 45, 1, 1), (std::vector<uint8_t>{0x80, 0x80, 0x80}));
  DisposeWindow(window);
  RefreshScreenRect(0, 0, 400, 300, true);
}

// What a menu's tracking draws into its open pane (the item under the mouse) reaches the
// window as a document window's drawing does; the panes are kept out of the window list.
TEST_F(DisplayWindow, DrawingIntoAnOpenMenuPaneReachesTheWindow) {
  const Rect bounds{40, 50, 140, 170};
  WindowPtr pane = NewMenuPaneWindow(&bounds, nullptr, 0);
  ASSERT_NE(pane, nullptr);
  IxelShowWindow(pane);
  ProcessUpdateRects();
  auto* store = static_cast<KelvoDrawArea*>(pane->port.surface);
  ASSERT_NE(store, nullptr);
  const std::vector<uint8_t> shown = WindowPixels(100, 90, 1, 1);
  // The store turns red as drawing would; the drawing marks the item's rectangle only.
  for (int j = 0; j < store->height; ++j)
    for (int i = 0; i < store->width; ++i) {
      uint8_t* q = store->pixels + j * store->rowBytes + i * 4;
      q[0] = 0, q[1] = 0, q[2] = 0xFF;
    }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&pane->port);
  InvalRectCoords(10, 40, 109, 59);  // 100 x 20 at (10, 40) of the pane
  SetPort(saved);
  ProcessUpdateRects();
  EXPECT_EQ(WindowPixels(100, 90, 1, 1), (std::vector<uint8_t>{0x00, 0x00, 0xFF}));
  EXPECT_EQ(WindowPixels(100, 115, 1, 1), shown);  // below the item: not marked, not put
  DisposeMenuPaneWindow(pane);
  RefreshScreenRect(0, 0, 400, 300, true);
}

TEST_F(DisplayWindow, DesktopScrollBarFollowsTheWindowsAndKeepsItsClicks) {
  const int16_t w = static_cast<int16_t>(GetScreenBuffer()->width), h = static_cast<int16_t>(GetScreenBuffer()->height);
  const Rect bounds{0, 0, 100, 100};
  IxelWindowRecord* window = NewWindow(nullptr, &bounds, "", true, 6, kInFront, false, nullptr);
  ASSERT_NE(window, nullptr);
  // 7 units of the window's structure past the right edge bring up the horizontal bar,
  // 6 do not.
  Rect frame;
  GetThemeFrameOutset(window->frameVariant, false, &frame);
  for (int past : {6, 7}) {
    const int16_t left = static_cast<int16_t>(w - 100 + past - frame.right);
    const Rect place{100, left, 200, static_cast<int16_t>(left + 100)};
    SetWindowBounds(window, nullptr, &place, false, false, false, false);
    UpdateDesktopScrollBars();
    EXPECT_EQ(IsRootScrollBarShown(true), past == 7) << past;
  }
  EXPECT_FALSE(IsRootScrollBarShown(false));
  Rect space;
  GetDesktopScrollBarSpace(&space);
  EXPECT_EQ(space.bottom, 6);

  // A press on the bar's increment part pages the desktop and is no toolkit click.
  const std::string id = std::to_string(Win());
  Xdotool({"windowfocus", "--sync", id});
  PumpFor(osEvt, 0x01000001);
  FlushEvents(everyEvent, 0);
  pid_t clicker = XdotoolInBackground({"mousemove", "--window", id, std::to_string(w - 3), std::to_string(h - 3),
                                       "mousedown", "1", "sleep", "0.5", "mouseup", "1"});
  for (int i = 0; i < 60; ++i) X11WaitEvent(1), X11PumpEvents();
  WaitProgram(clicker);
  for (int i = 0; i < 10; ++i) X11WaitEvent(1), X11PumpEvents();
  EXPECT_EQ(PumpFor(mouseDown, 0).what, 0xFFFF) << "the press reached the toolkit";
  EXPECT_EQ(window->port.globalOrigin.h, w - 100 - frame.right) << "the desktop did not scroll by the 7 units";
  DisposeWindow(window);
  UpdateDesktopScrollBars();
  EXPECT_FALSE(IsRootScrollBarShown(true));
  FlushEvents(everyEvent, 0);
}

TEST_F(DisplayWindow, ScreenCaptureIsAPngOfTheScreenBuffer) {
  KelvoDrawArea* b = GetScreenBuffer();
  FillBuffer(0, 0, b->width, b->height, [](int i, int j, uint8_t* p) {
    p[0] = static_cast<uint8_t>(i), p[1] = static_cast<uint8_t>(j), p[2] = static_cast<uint8_t>(i + j);
  });
  testsupport::TempFolder folder;
  std::string path = folder.File("capture.png");
  ASSERT_TRUE(SaveScreenCapture(path.c_str()));
  // Read back with libpng.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(static_cast<int>(image.width), b->width);
  EXPECT_EQ(static_cast<int>(image.height), b->height);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  int differ = 0;
  for (int j = 0; j < b->height; ++j)
    for (int i = 0; i < b->width; ++i) {
      const uint8_t* p = b->pixels + j * b->rowBytes + i * 4;
      const uint8_t* q = &rgb[(static_cast<size_t>(j) * b->width + i) * 3];
      differ += q[0] != p[2] || q[1] != p[1] || q[2] != p[0];
    }
  EXPECT_EQ(differ, 0);
  std::string bytes = testsupport::ReadFileText(path);
  using namespace std::string_literals;
  EXPECT_NE(bytes.find("Comment\0Screen Capture Vorlane 2018"s), std::string::npos);
  EXPECT_NE(bytes.find("Software\0Tessaro"s), std::string::npos);
}

TEST_F(DisplayWindow, ExposedAreasAreCopiedAgain) {
  X11PumpEvents();  // updates an earlier test left are drawn before the buffer is filled
  FillBuffer(0, 0, 200, 200, [](int, int, uint8_t* p) { p[0] = 0x20, p[1] = 0x40, p[2] = 0x60; });
  CopyScreenRectToWindow(0, 0, 200, 200);
  // Another client paints over the window, then the server asks for the area again.
  GC gc = XCreateGC(Outside(), Win(), 0, nullptr);
  XSetForeground(Outside(), gc, 0);
  XFillRectangle(Outside(), Win(), gc, 10, 10, 100, 100);
  XFreeGC(Outside(), gc);
  EXPECT_EQ(WindowPixels(50, 50, 1, 1), (std::vector<uint8_t>{0, 0, 0}));
  XClearArea(Outside(), Win(), 10, 10, 100, 100, True);
  XSync(Outside(), False);
  XSync(X11Display(), False);
  X11PumpEvents();
  EXPECT_EQ(WindowPixels(50, 50, 1, 1), (std::vector<uint8_t>{0x20, 0x40, 0x60}));
}

}  // namespace
