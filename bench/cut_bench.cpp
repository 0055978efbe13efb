// Select All and Cut on a score window of 40 staves x 2000 measures x 8 eighth notes a measure
// (BM_SelectAllCut) and of a tenth of the measures (BM_SelectAllCutTenth, ten times less when the
// cut is linear), as Ctrl+A, Ctrl+X run them (undo step, clipboard copy, deletion); the score is
// filled again outside the timing before each cut.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/shell/CommandesFichier.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "app/shell/Shell.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"

#include "BigScoreWindow.h"

namespace {

struct Programme {
  int16_t messages = -1;
  Programme() {
    IxelInitGraphics(nullptr, 0);
    InstallShellHooks();
    const std::string ressources = std::getenv("TESSARO_BINARY_DIR") + std::string("/resources/");
    messages = OpenResFile((ressources + "Tessaro.rsr").c_str());
  }
  ~Programme() {
    if (messages > 0) CloseResFile(messages);
  }
};

void Coupe(benchmark::State& state, int measures) {
  static Programme programme;
  int64_t events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = CreeFenetreDocument(0);
    if (doc == nullptr || !benchscore::FillBigScore(doc, 0, measures)) {
      if (doc != nullptr) FermeDocument(doc);
      state.SkipWithError("no score window");
      return;
    }
    events = 0;
    for (int16_t s = 0; s < (*doc->currentScore)->staffCount; ++s) events += (*(*doc->currentScore)->staves[s])->eventCount;
    const ContexteCommande c{nullptr, doc, {}, 0};
    state.ResumeTiming();
    CommandeSelectionneTout(c);
    CommandeCoupe(c);
    state.PauseTiming();
    ClearUndoHistory(doc);
    FermeDocument(doc);
    state.ResumeTiming();
  }
  state.counters["events"] = static_cast<double>(events);
}

void BM_SelectAllCut(benchmark::State& state) { Coupe(state, benchscore::kMeasures); }
void BM_SelectAllCutTenth(benchmark::State& state) { Coupe(state, benchscore::kMeasures / 10); }

}  // namespace

BENCHMARK(BM_SelectAllCut)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectAllCutTenth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
