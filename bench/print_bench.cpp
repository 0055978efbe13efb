// Printing a generated score of 10 staves x 100 and 500 measures x 8 eighth notes to an EPS file at
// 144 dpi through the print command (`ImprimeDocument` with the printing engine's `DoPrint`,
// no preview, each page recorded as a picture on A4 at the print record's resolution and the
// pages written as one vector EPS). Reported:
// the time per page, the peak memory of the print run (VmHWM, reset just before it) beside the
// memory the process holds with the score made, before its first print (the peer: what the run
// cannot go below), and the file's bytes per page.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchMemory.h"
#include "bench/BenchPages.h"
#include "dialogs/printing/Impression.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/ReglagesGeneraux.h"
#include "tests/support/EnregistrementEps.h"

namespace {

constexpr int kPortees = 10;
constexpr int kParMesure = 8;
constexpr int16_t kDpi = 144;

using benchmemory::MemoireMo;
using benchmemory::RemetPic;

void BM_PrintScoreToFile(benchmark::State& state) {
  IxelInitGraphics(nullptr, 0);
  benchpages::CableDessin();
  char modele[] = "/tmp/print_benchXXXXXX";
  const char* dossier = mkdtemp(modele);
  if (dossier == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string fichier = std::string(dossier) + "/score.eps";
  testsupport::InstalleEnregistrementEps(dossier, "score.eps");
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->info.resolutionH = r->info.resolutionV = kDpi;
  r->info.paper = Rect{0, 0, static_cast<int16_t>(842 * kDpi / 72), static_cast<int16_t>(595 * kDpi / 72)};
  r->paper = r->page = Rect{0, 0, 842, 595};
  r->destination.printToFile = 1;
  ReglagesGeneraux().ModeAppercu = 0;
  RappelsImpression impression{};
  impression.imprime = DoPrint;
  InstalleRappelsImpression(impression);
  DocumentPartition* doc = benchpages::Document(kPortees, static_cast<int16_t>(state.range(0)), kParMesure);
  double pic = 0, secondes = 0;
  int64_t octets = 0, pages = 0;
  const double partition = MemoireMo("VmRSS");
  for (auto _ : state) {
    state.PauseTiming();
    RemetPic();
    state.ResumeTiming();
    const auto debut = std::chrono::steady_clock::now();
    const bool ok = ImprimeDocument(doc, false, false, 0, false);
    secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    state.PauseTiming();
    pic = MemoireMo("VmHWM");
    struct stat st {};
    if (!ok || stat(fichier.c_str(), &st) != 0) {
      state.SkipWithError("the score did not print");
      break;
    }
    octets = st.st_size;
    // The pages the file holds: its page comments.
    pages = 0;
    if (FILE* f = std::fopen(fichier.c_str(), "r")) {
      char ligne[256];
      while (std::fgets(ligne, sizeof ligne, f) != nullptr)
        if (std::strncmp(ligne, "%%Page: ", 8) == 0) ++pages;
      std::fclose(f);
    }
    // TESSARO_KEEP_EPS=<path> keeps the printed file there.
    if (const char* garde = std::getenv("TESSARO_KEEP_EPS")) std::rename(fichier.c_str(), garde);
    unlink(fichier.c_str());
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["peak_MB"] = pic;
  state.counters["score_MB"] = partition;
  state.counters["bytes_per_page"] = pages > 0 ? static_cast<double>(octets) / static_cast<double>(pages) : 0;
  state.counters["ms_per_page"] = pages > 0 ? secondes * 1000.0 / static_cast<double>(pages) : 0;
  InstalleRappelsImpression(RappelsImpression{});
  testsupport::RetireEnregistrementEps();
  if (doc != nullptr && doc->currentScore != nullptr) LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
  rmdir(dossier);
}
// 100 and 500 measures: 26 and 126 pages, to see the peak stay flat in the page count.
BENCHMARK(BM_PrintScoreToFile)->Arg(100)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
