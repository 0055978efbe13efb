// One undo step on a score window of 40 staves x 2000 measures x 8 eighth notes a measure:
// recorded and undone as a staff step (BM_UndoStaffStep, the first staff) and as a whole-score
// step (BM_UndoScoreStep), with redo on as the program starts. The bytes each step copies
// (the event records) are given beside the time; memcpy of the same bytes, once to record and
// once to undo, is the limit (BM_MemcpyStaffBytes, BM_MemcpyScoreBytes).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "app/shell/Shell.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"

#include "BigScoreWindow.h"

namespace {

struct Grande {
  int16_t messages = -1;
  DocumentPartition* doc = nullptr;
  Grande() {
    IxelInitGraphics(nullptr, 0);
    InstallShellHooks();
    const std::string ressources = std::getenv("TESSARO_BINARY_DIR") + std::string("/resources/");
    messages = OpenResFile((ressources + "Tessaro.rsr").c_str());
    doc = CreeFenetreDocument(0);
    if (doc != nullptr && !benchscore::FillBigScore(doc, 0)) {
      FermeDocument(doc);
      doc = nullptr;
    }
  }
  ~Grande() {
    if (doc != nullptr) FermeDocument(doc);
    if (messages > 0) CloseResFile(messages);
  }
  PorteeHandle Premiere() const { return (*doc->currentScore)->staves[0]; }
  int64_t OctetsPortee(PorteeHandle staff) const {
    return static_cast<int64_t>((*staff)->eventCount) * static_cast<int64_t>(sizeof(EvenementRecord));
  }
  int64_t OctetsPartition() const {
    int64_t n = 0;
    for (int16_t s = 0; s < (*doc->currentScore)->staffCount; ++s) n += OctetsPortee((*doc->currentScore)->staves[s]);
    return n;
  }
};

Grande& Doc() {
  static Grande g;
  return g;
}

void BM_UndoStaffStep(benchmark::State& state) {
  Grande& g = Doc();
  if (g.doc == nullptr) {
    state.SkipWithError("no score window");
    return;
  }
  for (auto _ : state) {
    RememberUndoStepForPart(g.Premiere(), 220);
    UndoLastStep(g.doc, 0);
  }
  ClearUndoHistory(g.doc);
  state.counters["step_MB"] = static_cast<double>(g.OctetsPortee(g.Premiere())) / 1e6;
}

void BM_UndoScoreStep(benchmark::State& state) {
  Grande& g = Doc();
  if (g.doc == nullptr) {
    state.SkipWithError("no score window");
    return;
  }
  for (auto _ : state) {
    RememberUndoStep(g.doc, ContenuTout, 220, 0);
    UndoLastStep(g.doc, 0);
  }
  ClearUndoHistory(g.doc);
  state.counters["step_MB"] = static_cast<double>(g.OctetsPartition()) / 1e6;
}

void Memcpy(benchmark::State& state, int64_t octets) {
  std::vector<char> source(static_cast<size_t>(octets), 'x'), copie(static_cast<size_t>(octets));
  for (auto _ : state) {
    std::memcpy(copie.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copie.data());
    std::memcpy(source.data(), copie.data(), source.size());
    benchmark::ClobberMemory();
  }
  state.counters["step_MB"] = static_cast<double>(octets) / 1e6;
}

void BM_MemcpyStaffBytes(benchmark::State& state) {
  Grande& g = Doc();
  if (g.doc == nullptr) {
    state.SkipWithError("no score window");
    return;
  }
  Memcpy(state, g.OctetsPortee(g.Premiere()));
}

void BM_MemcpyScoreBytes(benchmark::State& state) {
  Grande& g = Doc();
  if (g.doc == nullptr) {
    state.SkipWithError("no score window");
    return;
  }
  Memcpy(state, g.OctetsPartition());
}

}  // namespace

BENCHMARK(BM_UndoStaffStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyStaffBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoScoreStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyScoreBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
