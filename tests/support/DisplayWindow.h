// Opens the toolkit's display window for a display test: a home of its own (no saved
// "Aire"), the title as the application's name, and a wait until the server shows it
// (images put before are lost).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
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

// A connection of the test's own to the display, as another X client sees the window.
inline Display* OutsideDisplay() {
  static Display* d = XOpenDisplay(nullptr);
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

}  // namespace testsupport
