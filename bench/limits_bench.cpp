// Opening and laying out a score at the native format's limits: 7999 measures, 4000 bar
// actions, two staves whose 31996 notes each have an object slot, and 100 texts shown on
// every page, saved compact. `BM_OpenLimits` times the load of the file into a fresh document,
// `BM_LayoutLimits` the page layout of the loaded score.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/prefs/MargesPage.h"
#include "engine/prefs/PrefsFichiers.h"
#include "tests/support/PartitionAuxLimites.h"

namespace {

const std::string& Chemin() {
  static const std::string p = [] {
    static std::string keep = "/tmp/benchlimits" + std::to_string(getpid()) + ".mus";
    atexit([] { remove(keep.c_str()); });
    return keep;
  }();
  return p;
}

// Saves the generated document compact once; false when the save failed.
bool Fichier() {
  static const bool ok = [] {
    DocumentPartition* doc = testsupport::GenereDocumentLimites(testsupport::Limites{});
    SetCompacteSave(true);
    bool fait = OuvreFichier(Chemin().c_str(), "wb") && WriteNativeScore(doc, false, 0, 0, false, false);
    fait = CloseFile() == 0 && fait;
    SetCompacteSave(false);
    testsupport::LibereDocumentLimites(doc);
    return fait;
  }();
  return ok;
}

DocumentPartition* Charge() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  NouvellePartition(doc);
  const bool ok = OuvreFichier(Chemin().c_str(), "rb") && LitFichierPartition(doc, true, false, false);
  CloseFile();
  if (!ok || doc->currentScore == nullptr) {
    testsupport::LibereDocumentLimites(doc);
    return nullptr;
  }
  return doc;
}

void BM_OpenLimits(benchmark::State& state) {
  if (!Fichier()) state.SkipWithError("save failed");
  for (auto _ : state) {
    DocumentPartition* doc = Charge();
    if (doc == nullptr) state.SkipWithError("load failed");
    state.PauseTiming();
    if (doc != nullptr) {
      state.counters["measures"] = (*doc->currentScore)->measureCount;
      state.counters["bar_actions"] = (*doc->currentScore)->barActionCount;
    }
    testsupport::LibereDocumentLimites(doc);
    state.ResumeTiming();
  }
  FILE* f = fopen(Chemin().c_str(), "rb");
  if (f != nullptr) {
    fseek(f, 0, SEEK_END);
    state.counters["file_KB"] = static_cast<double>(ftell(f)) / 1024.0;
    fclose(f);
  }
}
BENCHMARK(BM_OpenLimits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LayoutLimits(benchmark::State& state) {
  if (!Fichier()) state.SkipWithError("save failed");
  DocumentPartition* doc = Charge();
  if (doc == nullptr) {
    state.SkipWithError("load failed");
    return;
  }
  PageSetup ps{};
  InitReglagesPage(&ps, 0);
  InfoPapier papier{0, 72, 72, Rect{0, 0, 842, 595}};
  Rect r{};
  GetRectPapierEchelle(&ps, &papier, &r);
  papier.paper = r;
  for (auto _ : state) CalculeMiseEnPage(doc, &ps, &papier);
  state.counters["pages"] = NbEntreesTablePages(doc->currentScore);
  LibereMiseEnPage(doc->currentScore);
  testsupport::LibereDocumentLimites(doc);
}
BENCHMARK(BM_LayoutLimits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
