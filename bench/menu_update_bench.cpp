// The menu update that runs after every command: the program's menu bar built from the English
// kit, recomputed with a score window of ten staves in front (BM_MetAJourMenusDocument) and
// with no window (BM_MetAJourMenusSansFenetre). No C library path does this work; the aim is
// well under 1 ms a call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/PorteeList.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

struct Barre {
  Barre() {
    IxelInitGraphics(nullptr, 0);
    InstallShellHooks();
    InitMenus();
    const std::string dossier = std::getenv("TESSARO_BINARY_DIR") + std::string("/resources/");
    messages = OpenResFile((dossier + "Tessaro.rsr").c_str());
    langue = OpenResFile((dossier + "English.rsr").c_str());
    ok = langue > 0 && InstalleMenus();
  }
  ~Barre() {
    if (langue > 0) CloseResFile(langue);
    if (messages > 0) CloseResFile(messages);
  }
  int16_t messages = -1, langue = -1;
  bool ok = false;
};

void BM_MetAJourMenusDocument(benchmark::State& state) {
  Barre barre;
  DocumentPartition* doc = barre.ok ? CreeFenetreDocument(0) : nullptr;
  if (doc == nullptr) {
    state.SkipWithError("no menu bar or window");
    return;
  }
  for (int i = 1; i < 10; i++) CreePortee(doc->currentScore, 0);
  AfficheNouveauDocument(doc);
  for (auto _ : state) MetAJourMenus();
  FermeDocument(doc);
}

void BM_MetAJourMenusSansFenetre(benchmark::State& state) {
  Barre barre;
  if (!barre.ok) {
    state.SkipWithError("no menu bar");
    return;
  }
  for (auto _ : state) MetAJourMenus();
}

}  // namespace

BENCHMARK(BM_MetAJourMenusDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetAJourMenusSansFenetre)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
