// Opens the toolkit's display window for a display test: a home of its own (no saved
// "Aire"), the title as the application's name, and a wait until the server shows it
// (images put before are lost).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// The request code of the shared-memory extension on the outside connection (0: none).
inline int& OutsideShmRequest() {
  static int code = 0;
  return code;
}
inline int OutsideErrorHandler(Display* d, XErrorEvent* e) {
  if (d == OutsideDisplayConnection() && e->request_code == kRequeteGetImage) return 0;
  if (d == OutsideDisplayConnection() && OutsideShmRequest() != 0 && e->request_code == OutsideShmRequest()) return 0;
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

// The pixels of an image the server sent, row by row, each as XGetPixel gives it (the bits of
// the image's depth) with `plus` set in it. The 32-bit images of the usual visuals are read
// straight from their rows: a call per pixel would take a tenth of a second for a screen in
// the test build, and the display tests read the screen many times a second.
// The rows are copied without the sanitizer's checks of each pixel (the image and the vector
// are whole blocks of the right size): the copy was the display tests' largest cost.
// Optimised even in the test build (its test code compiles at -O0): it runs on every capture.
#if defined(__GNUC__) && !defined(__clang__)
#define TESSARO_COPIE_OPTIMISEE __attribute__((optimize("O2")))
#else
#define TESSARO_COPIE_OPTIMISEE
#endif
__attribute__((no_sanitize("address"))) TESSARO_COPIE_OPTIMISEE inline void CopieLignesMasquees(
    const XImage* image, uint32_t mask, uint32_t plus, uint32_t* to) {
  const int width = image->width, height = image->height;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
    for (int x = 0; x < width; ++x) to[x] = (row[x] & mask) | plus;
    to += width;
  }
}

// The same into `out`, its storage kept when it is already the image's size: a capture read
// again and again into one buffer allocates and clears nothing (a fresh block of a screen's
// size costs its page faults and its clearing under the sanitizer's allocator).
inline void PixelsInto(XImage* image, uint32_t plus, std::vector<uint32_t>* out) {
  const int width = image->width, height = image->height;
  out->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const uint32_t one = 1;
  const bool hostLsb = *reinterpret_cast<const unsigned char*>(&one) == 1;
  if (image->bits_per_pixel == 32 && image->byte_order == (hostLsb ? LSBFirst : MSBFirst)) {
    const uint32_t mask = image->depth >= 32 ? 0xFFFFFFFFu : (1u << image->depth) - 1u;
    if (!out->empty()) CopieLignesMasquees(image, mask, plus, out->data());
    return;
  }
  size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) (*out)[i++] = static_cast<uint32_t>(XGetPixel(image, x, y)) | plus;
}

inline std::vector<uint32_t> PixelsOf(XImage* image, uint32_t plus = 0) {
  std::vector<uint32_t> out;
  PixelsInto(image, plus, &out);
  return out;
}

// A segment of shared memory the server writes the outside connection's reads into: one
// copy of the pixels less than through the socket, which the kernel's time showed (a
// display test reads a whole screen every 50 ms while it waits for a drawing to settle).
struct SegmentPartage {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
  bool essaye = false, disponible = false;
};
inline SegmentPartage& OutsideSegment() {
  static SegmentPartage segment;
  return segment;
}
inline void LibereSegment(Display* d, SegmentPartage& s) {
  if (s.image == nullptr) return;
  XShmDetach(d, &s.info);
  XSync(d, False);
  s.image->data = nullptr;
  XDestroyImage(s.image);
  shmdt(s.info.shmaddr);
  s.image = nullptr;
}
// The image of width x height in the segment, made anew when the size changes; null when the
// server offers no shared memory.
inline XImage* ImagePartagee(Display* d, int width, int height) {
  SegmentPartage& s = OutsideSegment();
  if (!s.essaye) {
    s.essaye = true;
    int major = 0, event = 0, error = 0;
    s.disponible = XShmQueryExtension(d) && XQueryExtension(d, "MIT-SHM", &major, &event, &error);
    OutsideShmRequest() = major;
  }
  if (!s.disponible) return nullptr;
  if (s.image != nullptr && s.image->width == width && s.image->height == height) return s.image;
  LibereSegment(d, s);
  const int screen = DefaultScreen(d);
  s.image = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                            nullptr, &s.info, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (s.image == nullptr) return nullptr;
  s.info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(s.image->bytes_per_line) * static_cast<size_t>(height),
                        IPC_CREAT | 0600);
  void* adresse = s.info.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(s.info.shmid, nullptr, 0);
  if (adresse == reinterpret_cast<void*>(-1)) {
    if (s.info.shmid >= 0) shmctl(s.info.shmid, IPC_RMID, nullptr);
    XDestroyImage(s.image);
    s.image = nullptr;
    s.disponible = false;
    return nullptr;
  }
  s.info.shmaddr = s.image->data = static_cast<char*>(adresse);
  s.info.readOnly = False;
  const bool attache = XShmAttach(d, &s.info) != 0;
  XSync(d, False);
  // Removed now: the segment goes when the test and the server have both let it go.
  shmctl(s.info.shmid, IPC_RMID, nullptr);
  if (!attache) {
    s.image->data = nullptr;
    XDestroyImage(s.image);
    shmdt(adresse);
    s.image = nullptr;
    s.disponible = false;
  }
  return s.image;
}

// A rectangle of a window as the outside connection reads it, each pixel as PixelsOf gives
// it; false (and `out` empty) when the server gave no image (a window resized, unmapped or
// gone meanwhile, or a rectangle outside it). The pixels go into `out`'s own storage.
inline bool OutsideRead(Window w, int x, int y, int width, int height, uint32_t plus, std::vector<uint32_t>* out) {
  Display* d = OutsideDisplay();
  if (d == nullptr || width <= 0 || height <= 0) {
    out->clear();
    return false;
  }
  if (XImage* partagee = ImagePartagee(d, width, height)) {
    if (XShmGetImage(d, w, partagee, x, y, AllPlanes)) {
      PixelsInto(partagee, plus, out);
      return true;
    }
  }
  // Without shared memory, or for a window of another depth than the screen's.
  XImage* image = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    out->clear();
    return false;
  }
  PixelsInto(image, plus, out);
  XDestroyImage(image);
  return true;
}

// The display window's pixels of a rectangle as 0xFFRRGGBB, read as another X client sees
// them; an empty image when the rectangle lies outside the window.
inline Image ReadDisplayWindow(const Rect& r) {
  XSync(X11Display(), False);
  Image out;
  if (!OutsideRead(X11DisplayWindow(), r.left, r.top, r.right - r.left, r.bottom - r.top, 0xFF000000u, &out.pixels))
    return out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  return out;
}

// xdotool with the arguments, stopped after ten seconds; true when it succeeded.
inline bool Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return RunProgram(args, "", "", 10000) == 0;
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
  std::vector<uint32_t> pixels;
  if (OutsideRead(X11DisplayWindow(), z.left, z.top, z.right - z.left, z.bottom - z.top, 0, &pixels))
    out.assign(pixels.begin(), pixels.end());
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
