// Docking and undocking the palettes with every palette open, files included: the floating
// layout written to PalettesAfterDock.cfg, the dock's window, its icon caches read and the bar
// laid out and drawn, the palettes closed and the menus rebuilt (BM_DockeLesPalettes); the bar
// closed, the layout read back with its palettes reopened, the preferences and
// DockZoomIconCache.dat written (BM_DedockeLesPalettes). Aim: under 150 ms each.
#include <benchmark/benchmark.h>

#include <string>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "bench/BenchInstall.h"
#include "engine/CablageMoteur.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

struct Palettes {
  Palettes() {
    const std::string build = benchinstall::Construit();
    benchinstall::PrepareInstallation("dock_palette_bench");
    IxelInitGraphics(nullptr, 0);
    const Rect ecran{0, 0, 1080, 1920};
    SetScreenRect(&ecran);
    InstalleHooksMoteur();
    InstallShellHooks();
    InitMenus();
    app = OpenResFile((build + "/resources/Tessaro.rsr").c_str());
    langue = OpenResFile((build + "/resources/English.rsr").c_str());
    InstalleMenus();
    EnregistrePalettes();
    OuvreFermeToutesPalettes(1);
    // The icons drawn once and their caches written, as after a first docking.
    ActiveDock(true);
    DesactiveDock(true);
  }
  ~Palettes() {
    DesactiveDock(false);
    OuvreFermeToutesPalettes(0);
    if (langue > 0) CloseResFile(langue);
    if (app > 0) CloseResFile(app);
  }
  int16_t app = -1, langue = -1;
};

Palettes& Installe() {
  static Palettes palettes;
  return palettes;
}

void BM_DockeLesPalettes(benchmark::State& state) {
  Installe();
  for (auto _ : state) {
    ActiveDock(true);
    state.PauseTiming();
    const bool docke = IsDockActive();
    DesactiveDock(true);
    state.ResumeTiming();
    if (!docke) {
      state.SkipWithError("no dock window");
      break;
    }
  }
}
BENCHMARK(BM_DockeLesPalettes)->Unit(benchmark::kMillisecond);

void BM_DedockeLesPalettes(benchmark::State& state) {
  Installe();
  for (auto _ : state) {
    state.PauseTiming();
    ActiveDock(true);
    const bool docke = IsDockActive();
    state.ResumeTiming();
    DesactiveDock(true);
    if (!docke) {
      state.SkipWithError("no dock window");
      break;
    }
  }
}
BENCHMARK(BM_DedockeLesPalettes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
