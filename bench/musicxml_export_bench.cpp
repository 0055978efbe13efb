// Exporting the benchmark score (40 staves x 2000 measures x 8 eighth notes, BenchScore.h) as
// MusicXML: the model build, the writer alone, the whole export into memory, and the .mxl
// packing of the written text beside `zip -9` of the same file. The output size and the
// growth of the peak resident size are reported beside each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/score/Document.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/memory/IxelMemory.h"

#include "BenchScore.h"
#include "SideBySide.h"

extern char** environ;

namespace {

long PicKo() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

DocumentPartition* Document() {
  static DocumentPartition* doc = benchscore::NouveauDocument();
  return doc;
}

void BM_ExportModel(benchmark::State& state) {
  Document();
  const long avant = PicKo();
  for (auto _ : state) {
    ExportScore* model = BuildExportScore(Document());
    benchmark::DoNotOptimize(model);
    state.PauseTiming();
    DisposeExportScore(model);
    state.ResumeTiming();
  }
  state.counters["peak_growth_MB"] = static_cast<double>(PicKo() - avant) / 1024.0;
}
BENCHMARK(BM_ExportModel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportWriter(benchmark::State& state) {
  ExportScore* model = BuildExportScore(Document());
  model->lastPage = model->pageCount = CountPages(model->pages);
  model->measureLimit = 99999;
  const long avant = PicKo();
  int32_t size = 0;
  for (auto _ : state) {
    Handle out = IxelNewHandle(0, FourCC("plxs"));
    benchmark::DoNotOptimize(WriteMeasure(model, "", "Tessaro", out, 1, false, nullptr, 1, 0));
    state.PauseTiming();
    size = IxelGetHandleSize(out);
    IxelDisposeHandle(out);
    state.ResumeTiming();
  }
  DisposeExportScore(model);
  state.counters["MB"] = size / 1e6;
  state.counters["peak_growth_MB"] = static_cast<double>(PicKo() - avant) / 1024.0;
}
BENCHMARK(BM_ExportWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportMusicXML(benchmark::State& state) {
  Document();
  const long avant = PicKo();
  int32_t size = 0;
  for (auto _ : state) {
    Handle out = ExportMusicXMLHandle(Document(), false, nullptr);
    state.PauseTiming();
    size = out != nullptr ? IxelGetHandleSize(out) : 0;
    IxelDisposeHandle(out);
    state.ResumeTiming();
  }
  if (size == 0) state.SkipWithError("no text written");
  state.counters["MB"] = size / 1e6;
  state.counters["peak_growth_MB"] = static_cast<double>(PicKo() - avant) / 1024.0;
}
BENCHMARK(BM_ExportMusicXML)->Unit(benchmark::kMillisecond)->Iterations(1);

// zip -9 -q of the file into the archive; false when zip is missing or fails.
bool Zip9(const std::string& archive, const std::string& file) {
  posix_spawn_file_actions_t a;
  posix_spawn_file_actions_init(&a);
  posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"zip", "-9", "-q", "-j", archive, file};
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int r = posix_spawnp(&pid, "zip", &a, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&a);
  int statut = 0;
  return r == 0 && waitpid(pid, &statut, 0) >= 0 && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

// The .mxl packing of the exported text beside zip -9 of the same file (medians of five).
void BM_ExportMxlBesideZip9(benchmark::State& state) {
  Handle text = ExportMusicXMLHandle(Document(), false, nullptr);
  const std::string base = "/tmp/benchmxlexport" + std::to_string(getpid());
  const std::string xml = base + ".xml", mxl = base + ".mxl", zip = base + ".zip";
  FILE* f = std::fopen(xml.c_str(), "wb");
  if (text == nullptr || f == nullptr) {
    if (f != nullptr) std::fclose(f);
    IxelDisposeHandle(text);
    state.SkipWithError("no text written");
    return;
  }
  std::fwrite(*text, 1, static_cast<size_t>(IxelGetHandleSize(text)), f);
  std::fclose(f);
  IxelDisposeHandle(text);
  bool zipped = true;
  sidebyside::Run(
      state, [&] { benchmark::DoNotOptimize(WriteMxlContainer(xml.c_str(), mxl.c_str(), nullptr)); },
      [&] {
        std::remove(zip.c_str());
        zipped = Zip9(zip, xml) && zipped;
      });
  if (!zipped) state.SkipWithError("zip is not installed");
  std::remove(xml.c_str());
  std::remove(mxl.c_str());
  std::remove(zip.c_str());
}
BENCHMARK(BM_ExportMxlBesideZip9)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
