// Opens the toolkit's display window for a display test: a home of its own (no saved
// "Aire"), the title as the application's name, and a wait until the server shows it
// (images put before are lost).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/PlatformTimer.h"

namespace testsupport {

inline void OpenTestDisplayWindow(const char* title) {
  static TempFolder home;
  setenv("HOME", home.path.c_str(), 1);
  InitPrefFilePath();
  PlatformIdentity identity;
  identity.applicationName = title;
  SetPlatformIdentity(identity);
  OpenDisplayWindow(true);
  for (int i = 0; i < 500 && X11DisplayWindow(); ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(X11Display(), X11DisplayWindow(), &a) && a.map_state == IsViewable) break;
    MicroSleep(10);
  }
  X11PumpEvents();
}

// The display window with the test fonts and the font table, for display tests that draw text.
inline void OpenTestDisplayWindowWithFonts(const char* title) {
  static TempFolder fonts;
  UseTestFonts(fonts.path);
  OpenTestDisplayWindow(title);
  IxelInitGraphics(nullptr, 0);
  InitFontNumberPreferences();
  InitFontTable();
}

// An image read on the outside connection while its window is resized or unmapped fails
// with BadMatch: the read answers no image and the caller reads again; a window gone answers
// nothing the same way; other errors go to the handler that was there before.
// The request code of GetImage in the X protocol.
inline constexpr unsigned char kRequeteGetImage = 73;
inline XErrorHandler& OutsideErrorHandlerBefore() {
  static XErrorHandler before = nullptr;
  return before;
}
inline Display*& OutsideDisplayConnection() {
  static Display* d = nullptr;
  return d;
}
inline int OutsideErrorHandler(Display* d, XErrorEvent* e) {
  if (d == OutsideDisplayConnection() && e->request_code == kRequeteGetImage) return 0;
  // A window the program has closed or replaced meanwhile: the request answers nothing (its
  // status is 0) and the caller looks again, as for a window not there yet.
  if (d == OutsideDisplayConnection() && (e->error_code == BadWindow || e->error_code == BadDrawable)) return 0;
  return OutsideErrorHandlerBefore() ? OutsideErrorHandlerBefore()(d, e) : 0;
}

// A connection of the test's own to the display, as another X client sees the window.
inline Display* OutsideDisplay() {
  static Display* d = [] {
    Display* opened = XOpenDisplay(nullptr);
    OutsideDisplayConnection() = opened;
    if (opened != nullptr) OutsideErrorHandlerBefore() = XSetErrorHandler(OutsideErrorHandler);
    return opened;
  }();
  return d;
}

// The display window's pixels of a rectangle as 0xFFRRGGBB, read as another X client sees
// them; an empty image when the rectangle lies outside the window.
inline Image ReadDisplayWindow(const Rect& r) {
  XSync(X11Display(), False);
  Image out;
  XImage* image = XGetImage(OutsideDisplay(), X11DisplayWindow(), r.left, r.top, static_cast<unsigned>(r.right - r.left),
                            static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
  if (!image) return out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels.push_back(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}

// xdotool with the arguments, stopped after ten seconds; true when it succeeded.
inline bool Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), {"timeout", "10", "xdotool"});
  return RunProgram(args) == 0;
}

inline bool HasXdotool() { return RunProgram({"sh", "-c", "command -v xdotool >/dev/null"}) == 0; }

// The display window's pixels as another client sees them, read on the outside connection
// alone (a thread may read them while the toolkit runs a modal loop).
// The whole window without a rectangle, or the rectangle.
inline std::vector<unsigned long> OutsidePixels(const Rect* r = nullptr) {
  std::vector<unsigned long> out;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(OutsideDisplay(), X11DisplayWindow(), &a)) return out;
  const Rect all{0, 0, static_cast<int16_t>(a.height), static_cast<int16_t>(a.width)};
  const Rect& z = r ? *r : all;
  XImage* image = XGetImage(OutsideDisplay(), X11DisplayWindow(), z.left, z.top, static_cast<unsigned>(z.right - z.left),
                            static_cast<unsigned>(z.bottom - z.top), AllPlanes, ZPixmap);
  if (!image) return out;
  for (int y = 0; y < z.bottom - z.top; ++y)
    for (int x = 0; x < z.right - z.left; ++x) out.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return out;
}

// Waits until the pixels of the rectangle (window coordinates) differ from `before`.
inline bool AwaitOutsideChange(const Rect& r, const std::vector<unsigned long>& before, int ms = 30000) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (OutsidePixels(&r) != before) return true;
    MicroSleep(10);
  }
  return false;
}

// Waits until two reads of the window `calmMs` apart are the same: its drawing has settled.
inline bool AwaitOutsideStable(int calmMs = 200, int ms = 30000) {
  std::vector<unsigned long> before = OutsidePixels();
  for (int waited = 0; waited < ms; waited += calmMs) {
    MicroSleep(calmMs);
    std::vector<unsigned long> now = OutsidePixels();
    if (now == before) return true;
    before = std::move(now);
  }
  return false;
}

// A drag through the window points of the path (on a thread while the toolkit tracks): the
// press at the first, then each move waits until the drawing of `watched` changed, so that
// the tracking loop saw every point whatever the load; the release at the last.
inline void DragAlong(const std::vector<Point>& path, const Rect& watched) {
  const std::string id = std::to_string(X11DisplayWindow());
  auto at = [&](Point p) { return std::vector<std::string>{"mousemove", "--window", id, std::to_string(p.h), std::to_string(p.v)}; };
  std::vector<std::string> press = at(path.front());
  press.insert(press.end(), {"mousedown", "1"});
  Xdotool(press);
  for (size_t i = 1; i < path.size(); ++i) {
    const std::vector<unsigned long> before = OutsidePixels(&watched);
    Xdotool(at(path[i]));
    AwaitOutsideChange(watched, before);
  }
  Xdotool({"mouseup", "1"});
}

// Runs `show`, a modal loop of the display window, while a thread types `key` into the
// window once something new is drawn there, and again every 2 s while `show` runs: a key
// typed before the modal loop reads its events is lost, not kept for later.
template <class F>
void AnswerWhenShown(const char* key, F show) {
  const std::string id = std::to_string(X11DisplayWindow());
  Xdotool({"windowfocus", "--sync", id});
  XSync(X11Display(), False);
  const std::vector<unsigned long> before = OutsidePixels();
  std::atomic<bool> done{false};
  std::thread answer([&] {
    while (!done.load()) {
      const std::vector<unsigned long> now = OutsidePixels();
      size_t changed = now.size() != before.size() ? now.size() : 0;
      for (size_t i = 0; i < now.size() && i < before.size(); ++i) changed += now[i] != before[i];
      if (changed < 100) {
        MicroSleep(20);
        continue;
      }
      Xdotool({"key", "--window", id, key});
      for (int i = 0; i < 100 && !done.load(); ++i) MicroSleep(20);
    }
  });
  show();
  done = true;
  answer.join();
}

}  // namespace testsupport
