// The mixers drawn whole, an upper bound of what an idle pass redraws while a score plays: the
// console's strip area (BM_RedessineTranches) and its stage of 128 circles in the fixed-size
// mode, every circle with its family icon (BM_RedessineScene), and the compact mixer with a row
// a staff (BM_RedessineMixageCompact), each on a score of 128 mixer staves; the compact mixer's
// idle pass on 64 rows with struck and falling meters, a pass a tick (BM_IdleMixageCompact). Aims of the idle passes:
// strips under 2 ms, stage under 8 ms, compact mixer (64 rows) under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "bench/BenchInstall.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

constexpr int kPortees = 128;

struct Mixeurs {
  Mixeurs() {
    const std::string build = benchinstall::Construit();
    benchinstall::PrepareInstallation("mixer_drawing_bench");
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
    doc = CreeFenetreDocument(0);
    if (doc == nullptr) return;
    AfficheNouveauDocument(doc);
    PartitionHandle score = doc->currentScore;
    while ((*score)->staffCount < kPortees && AjoutePorteeVisible(score, 0, 0) != nullptr) {
    }
  }
  int16_t app = -1, langue = -1;
  DocumentPartition* doc = nullptr;
};

Mixeurs& Installe() {
  static Mixeurs m;
  return m;
}

// The palette's window, large enough for many strips or rows.
PaletteRecord* Ouvre(int16_t id, int16_t largeur, int16_t hauteur) {
  OuvrePaletteId(id);
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->Fenetre == nullptr) return nullptr;
  SizeWindowChecked(&p->Fenetre->window, largeur, hauteur, true);
  if (p->ProcDisposition != nullptr) p->ProcDisposition(p->Fenetre, 0, 0, 100);
  return p;
}

void Redessine(benchmark::State& state, int16_t id, int16_t item) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->Fenetre == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) RedessineItemPalette(id, item);
}

void BM_RedessineTranches(benchmark::State& state) {
  if (Installe().doc == nullptr) return state.SkipWithError("no score");
  SetModeScene(0);
  Ouvre(6022, 1800, 1000);
  Redessine(state, 6022, 3);
  FermePaletteId(6022, false);
}
BENCHMARK(BM_RedessineTranches)->Unit(benchmark::kMillisecond);

void BM_RedessineScene(benchmark::State& state) {
  if (Installe().doc == nullptr) return state.SkipWithError("no score");
  SetModeScene(1);
  SetModeAireFixe(1);
  Ouvre(6022, 1000, 800);
  Redessine(state, 6022, 3);
  FermePaletteId(6022, false);
  SetModeAireFixe(0);
  SetModeScene(0);
}
BENCHMARK(BM_RedessineScene)->Unit(benchmark::kMillisecond);

void BM_RedessineMixageCompact(benchmark::State& state) {
  if (Installe().doc == nullptr) return state.SkipWithError("no score");
  Ouvre(6008, 178, 1000);
  Redessine(state, 6008, 2);
  FermePaletteId(6008, false);
}
BENCHMARK(BM_RedessineMixageCompact)->Unit(benchmark::kMillisecond);

// The compact mixer's idle pass while a score plays, on 64 rows, one pass a tick as the idle
// loop runs it: the refresh of the palette (the document followed, the staves checked, the
// counter) and every row's meters, each row struck every 30 ticks (two rows a tick, a level of
// 200 to 240) and falling in between, only the LEDs that change drawn. The pass is timed, not
// the wait for the next tick.
void BM_IdleMixageCompact(benchmark::State& state) {
  if (Installe().doc == nullptr) return state.SkipWithError("no score");
  PaletteRecord* p = Ouvre(6008, 178, 1000);
  if (p == nullptr) return state.SkipWithError("no window");
  RedessineItemPalette(6008, 2);
  WindowPtr w = &p->Fenetre->window;
  std::vector<double> us;
  int32_t passe = 0;
  for (auto _ : state) {
    const uint32_t tick = TickCount();
    while (TickCount() == tick) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto t0 = std::chrono::steady_clock::now();
    p->ProcDessine(p->Fenetre);
    for (int16_t r = 0; r < 64; ++r) {
      const int32_t frappe = (passe + r) % 30 == 0 ? 200 + (r * 13 + passe) % 41 : 0;
      DessineVumetresMixage(w, r, frappe, frappe * 9 / 10, 0, 0);
    }
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++passe;
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["max_us"] = us.back();
  FermePaletteId(6008, false);
}
BENCHMARK(BM_IdleMixageCompact)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
