// Layout fitting commands on a generated score of 200 measures x 8 notes on A4 at 72 dpi: the
// scale search for a page count (`AjusteEchellePages`, 8 staves) and the systems-on-the-first-
// page command (`FixeSystemesPremierePage`, 3 staves) asked for one system less than fit,
// beside one layout of the 8-staff score (the unit both repeat).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/MiseEnPageMesures.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "tests/support/PartitionsGenerees.h"

namespace {

// The hooks installed by Banc are captureless lambdas, so the page setup they exchange with the
// engine has to live here. The layout reads it through reglagesPageDocument, and ecritReglagesPage
// overwrites it.
PageSetup gPage;
// The value the valeurCourte hook gives as the dialog's answer; set it before running the command.
int16_t gSystemes = 0;

// Builds a score and swaps in the layout hooks for its lifetime. The hooks and gPage are global,
// so two of these must not overlap.
struct Banc {
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  ObservateursModele avant;

  explicit Banc(int16_t staves = 8) {
    testsupport::Generation g;
    g.staves = staves;
    g.measures = 200;
    g.notesPerMeasure = 8;
    score = testsupport::GenerePartition(g);
    doc.currentScore = score;
    doc.currentView = doc.rememberedView = -1;
    (*score)->document = &doc;
    InitReglagesPage(&gPage, 0);
    // The table is saved whole for the destructor, and the edited copy starts from it so that the
    // other observers stay as they were.
    avant = Observateurs();
    ObservateursModele t = avant;
    t.pagination = CalculeMiseEnPageDocument;
    t.miseEnPageMesures = CalculeMiseEnPageMesures;
    t.reglagesPageDocument = [](DocumentPartition*, int32_t kind, PageSetup* out) {
      if (kind != 0) return false;
      *out = gPage;
      return true;
    };
    InstalleObservateurs(t);
    RappelsAjustementPages r{};
    r.ecritReglagesPage = [](DocumentPartition*, const PageSetup* s) { gPage = *s; };
    InstalleRappelsAjustementPages(r);
    DialogHooks d{};
    // Answers at once with gSystemes and reports acceptance, so the command runs without a dialog.
    d.valeurCourte = [](int16_t, int16_t* value) {
      *value = gSystemes;
      return true;
    };
    InstallDialogHooks(d);
  }
  ~Banc() {
    InstallDialogHooks(DialogHooks{});
    InstalleRappelsAjustementPages(RappelsAjustementPages{});
    InstalleObservateurs(avant);
    // The layout is released through the score handle, so it has to go before the score itself.
    LibereMiseEnPage(score);
    LiberePartition(score);
  }
  int32_t SystemesPage1() {
    int32_t n = 0;
    // The comparison adds 1 for a system and 0 for another kind of item.
    for (int32_t i = 0; i < NbItemsPage(score, 0); i++) n += GetItemPage(score, 0, i)->kind == ItemSysteme;
    return n;
  }
};

void BM_OneLayout(benchmark::State& state) {
  Banc b;
  for (auto _ : state) benchmark::DoNotOptimize(CompteePagesReglages(&b.doc, &gPage));
  state.counters["pages"] = CompteePagesReglages(&b.doc, &gPage);
}
BENCHMARK(BM_OneLayout)->Unit(benchmark::kMillisecond);

void BM_FitToPages(benchmark::State& state) {
  Banc b;
  gPage.Scale = 1.0f;
  const int32_t grand = CompteePagesReglages(&b.doc, &gPage);
  gPage.Scale = 0.3f;
  const int32_t petit = CompteePagesReglages(&b.doc, &gPage);
  // The midpoint of the counts at scales 1.0 and 0.3, rounded down: 20 and 5 pages would give 12.
  const int32_t cible = (grand + petit) / 2;
  int32_t obtenu = 0;
  for (auto _ : state) {
    // Each run searches on a fresh copy from scale 0.7, so no run starts from the scale found by
    // the one before.
    PageSetup ps = gPage;
    ps.Scale = 0.7f;
    obtenu = AjusteEchellePages(&b.doc, false, &ps, cible);
  }
  state.counters["target"] = cible;
  state.counters["pages"] = obtenu;
}
BENCHMARK(BM_FitToPages)->Unit(benchmark::kMillisecond);

void BM_SystemsOnTheFirstPage(benchmark::State& state) {
  Banc b(3);
  // The layout is rebuilt first, because the system count below reads the items of page 0.
  InvalideMiseEnPage(&b.doc);
  RecalculePartition(b.score, RecalculHorizontal | RecalculPages);
  gSystemes = static_cast<int16_t>(b.SystemesPage1() - 1);
  for (auto _ : state) {
    // Puts the spacing back so each run starts alike; the counter after the loop shows what the
    // last run left.
    gPage.DistanceBetweenGroup = 0;
    FixeSystemesPremierePage(b.score);
  }
  state.counters["systems"] = b.SystemesPage1();
  state.counters["distance"] = gPage.DistanceBetweenGroup;
}
BENCHMARK(BM_SystemsOnTheFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
