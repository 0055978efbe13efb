// Printing a generated score of 10 staves x 100 and 500 measures x 8 eighth notes to an EPS file
// from a print record at 144 and 600 dpi through the print command (`ImprimeDocument` with the
// printing engine's `DoPrint`, no preview, each page recorded as a picture on A4 at the printer
// copy's resolution, 600 dpi, and the pages written as one vector EPS). Reported:
// the time per page, the peak memory of the print run (VmHWM, reset just before it) beside the
// memory the process holds with the score made, before its first print (the peer: what the run
// cannot go below), and the file's bytes per page. Also the job dialog of a printer offering 20
// further options: the time from the call to the dialog's first modal turn (built and drawn whole).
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
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/printing/IxelPrinting.h"

namespace {

constexpr int kPortees = 10;
constexpr int kParMesure = 8;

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
  const auto dpi = static_cast<int16_t>(state.range(1));
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->info.resolutionH = r->info.resolutionV = dpi;
  r->info.paper = Rect{0, 0, static_cast<int16_t>(842 * dpi / 72), static_cast<int16_t>(595 * dpi / 72)};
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
// 100 and 500 measures: 26 and 126 pages, to see the peak stay flat in the page count and in the
// resolution.
BENCHMARK(BM_PrintScoreToFile)
    ->Args({100, 144})
    ->Args({500, 144})
    ->Args({100, 600})
    ->Args({500, 600})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Writes an executable script into the folder.
bool EcritScript(const std::string& path, const std::string& body) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, "#!/bin/sh\n%s", body.c_str());
  std::fclose(f);
  return chmod(path.c_str(), 0755) == 0;
}

void BM_JobDialogOpens(benchmark::State& state) {
  IxelInitGraphics(nullptr, 0);
  char modele[] = "/tmp/print_benchXXXXXX";
  const char* dossier = mkdtemp(modele);
  std::string options;
  for (int i = 0; i < 20; i++) options += "Opt" + std::to_string(i) + "/Option " + std::to_string(i) + ": *a b c\\n";
  const std::string bin = dossier != nullptr ? dossier : "";
  if (dossier == nullptr ||
      !EcritScript(bin + "/lpstat", "case \"$1\" in\n -a) echo 'Bench accepting';;\n -d) echo 'system default destination: Bench';;\nesac\n") ||
      !EcritScript(bin + "/lpoptions", "printf '" + options + "'\n")) {
    state.SkipWithError("no stand-in commands");
    return;
  }
  const char* chemin = std::getenv("PATH");
  const std::string garde = chemin != nullptr ? chemin : "";
  setenv("PATH", (bin + ":" + garde).c_str(), 1);
  DisposePrinterList();
  PrintRecord r{};
  IxelPrintDefault(&r);
  GetPrintOption(&r, "Opt0", nullptr);  // the options read once, as the first dialog does
  // The first turn of the modal loop takes the time and answers Cancel.
  static std::chrono::steady_clock::time_point vu;
  static bool pris = false;
  SetModalEventSource(
      [](DialogPtr d, void*) {
        if (pris) return;
        vu = std::chrono::steady_clock::now();
        pris = true;
        PostDialogItemClick(d, 2);
      },
      nullptr);
  for (auto _ : state) {
    pris = false;
    const auto debut = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PrintDialog(&r, false));
    state.SetIterationTime(pris ? std::chrono::duration<double>(vu - debut).count() : 0.0);
  }
  SetModalEventSource(nullptr, nullptr);
  DisposePrintRecordOptions(&r);
  DisposePrinterList();
  setenv("PATH", garde.c_str(), 1);
  unlink((bin + "/lpstat").c_str());
  unlink((bin + "/lpoptions").c_str());
  rmdir(dossier);
}
BENCHMARK(BM_JobDialogOpens)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
