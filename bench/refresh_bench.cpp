// The window refresh into a 1920 x 1080 display window: the whole screen and ten dirty
// 100 x 100 rectangles composed and put, against XPutImage of the same bytes alone (the
// limit); and keys per second through the event pump, typed by xdotool. Needs DISPLAY.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

constexpr int16_t kWidth = 1920, kHeight = 1080;

// The display window of the screen's size with three windows of 600 x 400 over the desktop.
bool Ready(benchmark::State& state) {
  static bool ready = [] {
    Rect r{0, 0, kHeight, kWidth};
    if (!getenv("DISPLAY") || !CreateDisplayWindow(&r, "Tessaro refresh bench")) return false;
    for (int i = 0; i < 200; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(X11Display(), X11DisplayWindow(), &a) && a.map_state == IsViewable) break;
      MicroSleep(10);
    }
    X11PumpEvents();
    for (int i = 0; i < 3; ++i) {
      // Frameless windows (procID 6): each store is its content.
      const int16_t top = static_cast<int16_t>(100 + 150 * i), left = static_cast<int16_t>(200 + 400 * i);
      const Rect bounds{top, left, static_cast<int16_t>(top + 400), static_cast<int16_t>(left + 600)};
      IxelWindowRecord* w = NewWindow(nullptr, &bounds, "", true, 6, kInFront, false, nullptr);
      std::memset(w->port.pixelBuffer, 0x40 * (i + 1), static_cast<size_t>(w->port.rowBytes) * 400);
    }
    return GetScreenBuffer() != nullptr;
  }();
  if (!ready) state.SkipWithError("no display (DISPLAY) or no display window");
  return ready;
}

void BM_RefreshFullScreen(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    RefreshScreenRect(0, 0, kWidth, kHeight, true);
    XSync(X11Display(), False);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_RefreshFullScreen)->Unit(benchmark::kMillisecond);

void BM_RefreshTenDirtyRects(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      Rect r{static_cast<int16_t>(80 * i), static_cast<int16_t>(150 * i), static_cast<int16_t>(80 * i + 100),
             static_cast<int16_t>(150 * i + 100)};
      InvalScreenRect(&r);
      ProcessUpdateRects();
    }
    XSync(X11Display(), False);
  }
}
BENCHMARK(BM_RefreshTenDirtyRects)->Unit(benchmark::kMicrosecond);

// A screen-sized image of the same bytes, for XPutImage alone: the limit of the copy to the screen.
struct ScreenImage {
  std::vector<char> bytes = std::vector<char>(size_t(kWidth) * kHeight * 4, 0x33);
  XImage* image = XCreateImage(X11Display(), DefaultVisual(X11Display(), DefaultScreen(X11Display())), 24,
                               ZPixmap, 0, bytes.data(), kWidth, kHeight, 32, 0);
  ~ScreenImage() {
    image->data = nullptr;  // the bytes are the vector's
    XDestroyImage(image);
  }
};

void BM_XPutImageAlone(benchmark::State& state) {
  if (!Ready(state)) return;
  ScreenImage s;
  for (auto _ : state) {
    XPutImage(X11Display(), X11DisplayWindow(), X11DisplayGC(), s.image, 0, 0, 0, 0, kWidth, kHeight);
    XSync(X11Display(), False);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}
BENCHMARK(BM_XPutImageAlone)->Unit(benchmark::kMillisecond);

void BM_XPutImageTenRects(benchmark::State& state) {
  if (!Ready(state)) return;
  ScreenImage s;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i)
      XPutImage(X11Display(), X11DisplayWindow(), X11DisplayGC(), s.image, 150 * i, 80 * i, 150 * i, 80 * i, 100, 100);
    XSync(X11Display(), False);
  }
}
BENCHMARK(BM_XPutImageTenRects)->Unit(benchmark::kMicrosecond);

// 500 characters typed by xdotool without delay, counted as key-downs out of the pump.
void BM_KeysThroughPump(benchmark::State& state) {
  if (!Ready(state)) return;
  std::string id = std::to_string(X11DisplayWindow());
  std::string text(500, 'a');
  int64_t keys = 0;
  SetEventMask(static_cast<uint16_t>(everyEvent & ~EventKindMask(keyUp)));  // room for the key-downs
  for (auto _ : state) {
    std::vector<std::string> args = {"xdotool", "windowfocus", "--sync", id, "type", "--delay", "0", text};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("xdotool not found");
      return;
    }
    int counted = 0, status = 0;
    bool done = false;
    for (int idle = 0; counted < 500 && idle < 200;) {
      X11WaitEvent(1);
      EventRecord e;
      bool any = false;
      while (GetNextEvent(everyEvent, &e, 0)) {
        if (e.what == keyDown) {
          ++counted, any = true;
        } else if (e.what == updateEvt) {
          // Served, or the window's update event comes back on every call.
          WindowPtr w = reinterpret_cast<WindowPtr>(e.message);
          BeginUpdate(w);
          EndUpdate(w);
        }
      }
      if (!done && waitpid(pid, &status, WNOHANG) == pid) done = true;
      idle = any || !done ? 0 : idle + 1;
    }
    if (!done) waitpid(pid, &status, 0);
    keys += counted;
  }
  SetEventMask(everyEvent);
  state.counters["keys_counted"] = static_cast<double>(keys);
  state.counters["keys_per_second"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeysThroughPump)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
