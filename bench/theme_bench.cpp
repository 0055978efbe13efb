// The default theme drawing into 32-bit offscreens at 100 % and 200 %: a document window's
// frame with its title and boxes (BM_WindowFrame), a dialog of 20 controls
// (BM_DialogControls) and a scroll bar (BM_ScrollBar), each against plain fills of the
// same areas (BM_Fill...).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFrames.h"

namespace {

constexpr uint32_t kDocument = 0x1 | 0x18 | 0x20 | 0x40 | 0x80;

// The installed themes of the build in a home of its own, the default theme current.
void LoadDefaultTheme() {
  // Each Canvas calls this function, but the set-up runs once per process; later benchmarks share
  // the same home and theme.
  static bool done = false;
  if (done) return;
  done = true;
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char home[] = "/tmp/theme_benchXXXXXX";
  // HOME changes before the graphics and the themes are set up, so whatever they look up under it
  // lands in the temporary directory.
  if (mkdtemp(home)) setenv("HOME", home, 1);
  IxelInitGraphics(nullptr, 0);
  SetDarkModeActive(0);
  InstallThemes();
  SetCurrentTheme("Ubuntu 9.1");
}

// Makes an offscreen port current for one benchmark and puts the earlier port back before
// disposing its own. The size of 420 x 320 is the same at both scales, so the drawing code uses
// one set of coordinates.
struct Canvas {
  explicit Canvas(int16_t scale) {
    LoadDefaultTheme();
    GetPort(&saved);
    port = NewOffscreenPort(420, 320, 32, scale);
    SetPort(port);
  }
  ~Canvas() {
    SetPort(saved);
    DisposePort(port);
  }
  GrafPtr saved = nullptr;
  PortRecord* port = nullptr;
};

// The frame calls this to draw its title. It is empty, so the cost of rendering text stays out of
// the figure.
void Title(const Rect*, const char*) {}

// Rect fields run top, left, bottom, right: a content of 380 x 260 that leaves 40 units above and
// 20 on the other sides of the canvas for the frame.
const Rect kContent{40, 20, 300, 400};

void BM_WindowFrame(benchmark::State& state) {
  Canvas canvas(static_cast<int16_t>(state.range(0)));
  // No return is needed: after SkipWithError the loop below runs no iteration.
  if (!GetCurrentTheme()) state.SkipWithError("no default theme");
  for (auto _ : state) DrawThemeWindowFrame(0, &kContent, 1, kDocument, Title, nullptr, "Score");
}

void BM_FillWindowFrame(benchmark::State& state) {
  Canvas canvas(static_cast<int16_t>(state.range(0)));
  Rect o;
  GetThemeFrameOutset(0, 1, &o);
  // The outset holds a distance for each side, so it is subtracted at the top and left and added
  // at the bottom and right.
  const Rect s{static_cast<int16_t>(kContent.top - o.top), static_cast<int16_t>(kContent.left - o.left),
               static_cast<int16_t>(kContent.bottom + o.bottom), static_cast<int16_t>(kContent.right + o.right)};
  // The top and bottom bands take the full width with the corners, and the side bands only the
  // content's height, so no pixel is filled twice. With outsets of 20 at the top and 6 elsewhere,
  // the top band is 20 to 40 by 14 to 406 and the left one 40 to 300 by 14 to 20.
  const Rect bands[4] = {{s.top, s.left, kContent.top, s.right},
                         {kContent.bottom, s.left, s.bottom, s.right},
                         {kContent.top, s.left, kContent.bottom, kContent.left},
                         {kContent.top, kContent.right, kContent.bottom, s.right}};
  for (auto _ : state)
    for (const Rect& r : bands) PaintRect(&r);
}

// Twenty controls: push buttons, check boxes, radio buttons, popups, edit frames, bevels.
Rect ControlRect(int i) {
  // Four controls to a row, each 80 x 20. Control 7 is column 3 of row 1, so it spans 320 to 400
  // across and 70 to 90 down.
  const int16_t col = static_cast<int16_t>(i % 4), row = static_cast<int16_t>(i / 4);
  return Rect{static_cast<int16_t>(20 + row * 50), static_cast<int16_t>(20 + col * 100),
              static_cast<int16_t>(40 + row * 50), static_cast<int16_t>(100 + col * 100)};
}

void BM_DialogControls(benchmark::State& state) {
  Canvas canvas(static_cast<int16_t>(state.range(0)));
  static const int32_t kKinds[5] = {0, 1, 2, 5, 3};
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      const Rect r = ControlRect(i);
      // The second field alternates while the kinds repeat every five, so each kind is drawn with
      // both values: control 0 has 0 and control 5, of the same kind, has 1.
      const ThemeButtonRecord rec{1, static_cast<int16_t>(i & 1), static_cast<int16_t>(i == 0 ? 1 : 0)};
      // Controls 4, 9, 14 and 19 are edit frames; the other sixteen are buttons.
      if (i % 5 == 4) IxelDrawThemeEditTextFrame(&r, 1);
      else IxelDrawThemeButton(&r, kKinds[i % 5], &rec, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

void BM_FillDialogControls(benchmark::State& state) {
  Canvas canvas(static_cast<int16_t>(state.range(0)));
  for (auto _ : state)
    for (int i = 0; i < 20; ++i) {
      const Rect r = ControlRect(i);
      PaintRect(&r);
    }
}

const Rect kBar{20, 380, 300, 396};

void BM_ScrollBar(benchmark::State& state) {
  Canvas canvas(static_cast<int16_t>(state.range(0)));
  ThemeTrackDrawInfo t{};
  t.max = 1000;
  t.value = 300;
  t.viewSize = 100;
  for (auto _ : state) {
    // The arrows come first because this call receives t.bounds, which nothing else here sets, and
    // the track is then drawn from t.
    IxelDrawThemeScrollBarArrows(&kBar, 0, 0, 0, &t.bounds);
    IxelDrawThemeTrack(&t, nullptr, nullptr, nullptr);
  }
}

void BM_FillScrollBar(benchmark::State& state) {
  Canvas canvas(static_cast<int16_t>(state.range(0)));
  for (auto _ : state) PaintRect(&kBar);
}

// The argument is the scale handed to Canvas, 1 for 100 % and 2 for 200 %; each fill takes the
// same pair so that it can be set beside its theme drawing.
BENCHMARK(BM_WindowFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillWindowFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogControls)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillDialogControls)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollBar)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillScrollBar)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
