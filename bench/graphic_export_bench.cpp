// The graphic export of pages of a generated score of 4 staves x 96 measures (A4, as a new
// document lays it out): page 1 written as a vector SVG file at 300 dpi, and the page-count
// fit of the export dialog asked for one page fewer than the score takes (the bisection of the
// page scale with its layouts), the scale put back after each run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/BenchPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "formats/export/ExportGraphique.h"
#include "tests/support/PartitionGravee.h"

namespace {

std::string Dossier() {
  static const std::string d = [] {
    char modele[] = "/tmp/tessaro_bench_export_XXXXXX";
    const char* r = mkdtemp(modele);
    return std::string(r != nullptr ? r : "/tmp");
  }();
  return d;
}

void BM_SvgExportPage300Dpi(benchmark::State& state) {
  DocumentPartition* doc = benchpages::Document(4, 96, 8);
  char chemin[kTailleCheminExport];
  int16_t r = 0;
  for (auto _ : state) {
    std::snprintf(chemin, sizeof chemin, "%s/score.svg", Dossier().c_str());
    r = DoExportGraphiqueCustom(doc, kExportSVG, 2000, 2800, 300, chemin, 1, 1, 90, false);
    if (r != 1) state.SkipWithError("the export failed");
  }
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
  std::error_code ec;
  std::filesystem::remove_all(Dossier(), ec);
}
BENCHMARK(BM_SvgExportPage300Dpi)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FitExportToOnePageLess(benchmark::State& state) {
  DocumentPartition* doc = benchpages::Document(4, 96, 8);
  const int32_t pages = AjustePagesExport(doc, 99);  // the count at the largest scale
  if (pages < 2) {
    state.SkipWithError("the score takes one page");
    return;
  }
  const float echelle = GetReglagesPageDocument(doc)[0].Scale;
  int32_t obtenu = 0;
  for (auto _ : state) {
    obtenu = AjustePagesExport(doc, pages - 1);
    state.PauseTiming();
    GetReglagesPageDocument(doc)[0].Scale = echelle;
    doc->metriquesPages.echellePage = echelle;
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["fitted"] = obtenu;
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
}
BENCHMARK(BM_FitExportToOnePageLess)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
