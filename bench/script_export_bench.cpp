// The Score's GraphicalExport from a script on a score window of 8 staves x 96 measures of
// eighths made by a script (25 A4 pages as the graphic export lays them out): every page as one
// PDF file and as one SVG document, beside the same exports called as the menu's export calls
// them; the peak memory of each run (VmHWM, reset before it) beside the memory held before it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "BenchMemory.h"
#include "BenchScripts.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "formats/export/ExportGraphique.h"

namespace {

constexpr int32_t kExportStaves = 8;
constexpr int32_t kExportBars = 96;

std::string ExportFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/tessaro_bench_script_export_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

// The score made by a script as a user's script would: bars, staves and eighths.
DocumentPartition* ExportBenchDocument() {
  static DocumentPartition* doc = nullptr;
  if (doc != nullptr) return doc;
  doc = NewScriptBenchWindow();
  if (doc == nullptr) return nullptr;
  const std::string text = "local s = FrontScore() local st = s.FirstStaff\n"
                           "while s.NumberOfStaves < " + std::to_string(kExportStaves) + " do s.AddStaff(0, 1) end\n"
                           "s.InsertBars(1, " + std::to_string(kExportBars) + ")\n"
                           "st = s.FirstStaff local k = 0\n"
                           "while st do\n"
                           "  for i = " + std::to_string(kExportBars * 8 - 1) + ", 0, -1 do st.InsertNote(i * 20160, 20160, 64 + (i + k) % 12) end\n"
                           "  st = st.Next k = k + 1\n"
                           "end\n";
  ScriptState* state = NewScriptState(true, false);
  if (RunScriptText(state, text.data(), text.size(), "=bench") != 0) doc = nullptr;
  CloseScriptState(state);
  return doc;
}

void ExportMemory(benchmark::State& state, double before) {
  state.counters["peak_MB"] = benchmemory::MemoireMo("VmHWM");
  state.counters["held_before_MB"] = before;
}

void RunScriptExport(benchmark::State& state, int kind, const char* name) {
  if (ExportBenchDocument() == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  const double before = benchmemory::MemoireMo("VmRSS");
  benchmemory::RemetPic();
  RunScriptBench(state,
                 "local s = FrontScore() if not s.GraphicalExport(" + std::to_string(kind) + ", '" + ExportFolder() +
                     "/" + name + "', 2100, 2970, 300) then error('not written') end",
                 1);
  ExportMemory(state, before);
}

void RunMenuExport(benchmark::State& state, int kind, const char* name) {
  DocumentPartition* doc = ExportBenchDocument();
  if (doc == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  const double before = benchmemory::MemoireMo("VmRSS");
  benchmemory::RemetPic();
  char path[kTailleCheminExport];
  for (auto _ : state) {
    std::snprintf(path, sizeof path, "%s/%s", ExportFolder().c_str(), name);
    if (DoExportGraphiqueCustom(doc, kind, 2100, 2970, 300, path, 1, 9999, 1, false) != 1)
      state.SkipWithError("not written");
  }
  ExportMemory(state, before);
}

void BM_ScriptPdfExport(benchmark::State& state) { RunScriptExport(state, kExportPDF, "script"); }
void BM_MenuPdfExport(benchmark::State& state) { RunMenuExport(state, kExportPDF, "menu"); }
void BM_ScriptSvgExport(benchmark::State& state) { RunScriptExport(state, kExportSVGPages, "script"); }
void BM_MenuSvgExport(benchmark::State& state) { RunMenuExport(state, kExportSVGPages, "menu"); }
BENCHMARK(BM_ScriptPdfExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MenuPdfExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScriptSvgExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MenuSvgExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (std::getenv("TESSARO_BENCH_KEEP") == nullptr) {
    std::error_code ec;
    std::filesystem::remove_all(ExportFolder(), ec);
  }
  return 0;
}
