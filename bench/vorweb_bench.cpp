// The VorWeb export of the score of 40 staves x 200 measures of eighths on A4: the data file
// (pictures, header and the native copy, lists zipped as the defaults say) beside the SVG
// writer's export of the same pages as one document; time, bytes and the peak memory of each
// run (VmHWM, reset before it); and the size estimate of that export. The program's timer thread
// runs from the start, as in the program: with a second thread in the process every lock is a
// real atomic operation, and the export's packing worker does not change that.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchMemory.h"
#include "bench/BenchPages.h"
#include "engine/files/PagesSVG.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "formats/vector/SVGWriter.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebExport.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using benchmemory::MemoireMo;
using benchmemory::RemetPic;

void ExportVorWeb(benchmark::State& state, bool vorweb) {
  DocumentPartition* doc = benchpages::Document(40, 200, 8);
  if (!benchpages::PremierePageSVG(doc)) {
    state.SkipWithError("the export failed");
    return;
  }
  Rect r{};
  const std::string sortie = std::filesystem::temp_directory_path().string() + "/bench.vorweb.bin";
  // A native document not on disk: its copy is written fresh.
  std::snprintf(doc->path, sizeof doc->path, "%s/bench.vor", std::filesystem::temp_directory_path().c_str());
  const int32_t pages = NbEntreesMiseEnPage(doc->currentScore);
  double secondes = 0, pic = 0, octets = 0;
  for (auto _ : state) {
    RemetPic();
    const auto debut = std::chrono::steady_clock::now();
    if (vorweb) {
      ReglagesVorWeb reglages = ReglagesVorWebSansFichier();
      reglages.exportMp3 = 0;  // audio off: no sound base is loaded here
      if (!ExportVorWebData(&reglages, doc, sortie.c_str())) {
        state.SkipWithError("the export failed");
        break;
      }
      octets = static_cast<double>(std::filesystem::file_size(sortie));
    } else {
      Handle h = ExportePagesSVG(doc, 1, static_cast<int16_t>(pages), &r);
      octets = h ? IxelGetHandleSize(h) : 0;
      if (h) IxelDisposeHandle(h);
    }
    secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    pic = MemoireMo("VmHWM");
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = octets;
  state.counters["ms_per_page"] = pages > 0 ? secondes * 1000 / pages : 0;
  state.counters["peak_MB"] = pic;
  std::filesystem::remove(sortie);
  InstalleEcrivainSVG(EcrivainSVG{});
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
}

// The export's own picture callback: the pages as one SVG document.
Handle PagesSVG(DocumentPartition* source, int32_t first, int32_t last, int32_t frame[4]) {
  Rect r{};
  Handle svg = ExportePagesSVG(source, static_cast<int16_t>(first), static_cast<int16_t>(last), &r);
  frame[0] = r.left, frame[1] = r.top, frame[2] = r.right, frame[3] = r.bottom;
  return svg;
}

// The settings dialog's size estimate of the same export: 20 pages rendered.
void BM_EstimateSizeOfTheSameScore(benchmark::State& state) {
  DocumentPartition* doc = benchpages::Document(40, 200, 8);
  if (!benchpages::PremierePageSVG(doc)) {
    state.SkipWithError("the export failed");
    return;
  }
  std::snprintf(doc->path, sizeof doc->path, "%s/bench.vor", std::filesystem::temp_directory_path().c_str());
  double octets = 0;
  for (auto _ : state) {
    ReglagesVorWeb reglages = ReglagesVorWebSansFichier();
    reglages.exportMp3 = 0;
    octets = EstimateSizeVorWeb(&reglages, doc, doc, PagesSVG);
  }
  state.counters["estimated_bytes"] = octets;
  InstalleEcrivainSVG(EcrivainSVG{});
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
}

void BM_VorWebDataOfA40StaffScore(benchmark::State& state) { ExportVorWeb(state, true); }
void BM_SvgPagesOfTheSameScore(benchmark::State& state) { ExportVorWeb(state, false); }
BENCHMARK(BM_VorWebDataOfA40StaffScore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SvgPagesOfTheSameScore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EstimateSizeOfTheSameScore)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  StartTimer1000();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
