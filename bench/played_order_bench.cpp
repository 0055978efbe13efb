// The played order of a score of 7998 bars: blocks of 48 bars with a repeat holding a
// nested repeat, a repeat with two endings, and a Dal Segno al Fine back to bar 7000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/files/Reprises.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kMesures = 7998;
constexpr int kBloc = 48;

// One bar action in short form. `passe` counts endings from 1, and 0 means the action has no
// ending mask.
struct Pose {
  int16_t bar;
  int32_t pos, code, trigger, barline;
  int16_t count;
  int32_t activation = 0;
  int passe = 0;
};

PartitionHandle PartitionAvecReprises() {
  PartitionHandle score = NouvellePartition(nullptr);
  // Calculations stay suspended until all the bars are in and the count is set, so they resume on
  // a complete score.
  SuspendCalculs(score);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  ReprendCalculs(score);
  std::vector<Pose> p;
  // Actions sit in the first 12 bars of each block: an outer repeat over bars 0 to 5 with the
  // nested one over 2 to 3, then a repeat from bar 8 with endings at 10 and 11. The bound keeps b
  // + 11 inside the score; the last of the 167 blocks starts at bar 7968.
  for (int b = 0; b + 12 < kMesures; b += kBloc) {
    auto m = [&](int k) { return static_cast<int16_t>(b + k); };
    p.push_back({m(0), 1, 13, 0, 6, 0});
    p.push_back({m(2), 1, 13, 0, 6, 0});
    p.push_back({m(3), 3, 14, 1, 8, 1});
    p.push_back({m(5), 3, 14, 1, 8, 1});
    p.push_back({m(8), 1, 13, 0, 6, 0});
    p.push_back({m(10), 1, 11, 3, 0, 0, 0, 1});
    p.push_back({m(10), 3, 12, 0, 0, 0});
    p.push_back({m(10), 3, 14, 1, 8, 1});
    p.push_back({m(11), 1, 11, 3, 0, 0, 0, 2});
    p.push_back({m(11), 3, 12, 0, 0, 0});
  }
  // Bars 7000, 7100 and 7997 fall at offsets 40, 44 and 29 of their blocks, clear of the repeats.
  p.push_back({7000, 2, 7, 0, 0, 0});
  p.push_back({7100, 3, 1, 4, 0, 0});
  p.push_back({kMesures - 1, 3, 5, 1, 0, 0, 2});
  Handle h = IxelNewHandleClear(static_cast<int32_t>(p.size() * sizeof(ActionMesure)), FourCC("T098"));
  auto* a = reinterpret_cast<ActionMesure*>(*h);
  for (size_t i = 0; i < p.size(); ++i) {
    a[i].Bar = p[i].bar;
    a[i].BarlinePosition = p[i].pos;
    a[i].Action = p[i].code;
    a[i].TriggerType = p[i].trigger;
    a[i].Type = p[i].barline;
    a[i].TriggerParameter = p[i].count;
    a[i].ActionActivation = p[i].activation;
    a[i].ActionParameter = p[i].code == 5 ? -1 : 0;
    // Ending 1 sets mask entry 0, ending 2 entry 1; the cleared handle leaves the others at zero.
    if (p[i].passe > 0) a[i].TriggerMask[p[i].passe - 1] = 1;
  }
  (*score)->barActions = h;
  (*score)->barActionCount = static_cast<int16_t>(p.size());
  // The last three actions were appended after blocks reaching bar 7979, so the list isn't in bar
  // order until this sort, which needs the handle and count already attached.
  TrieActionsMesures(score);
  return score;
}

void BM_CalculeOrdreLecture7998Mesures(benchmark::State& state) {
  PartitionHandle score = PartitionAvecReprises();
  for (auto _ : state) {
    CalculeOrdreLecture(score);
    benchmark::DoNotOptimize((*score)->playOrderCount);
  }
  state.counters["entries"] = (*score)->playOrderCount;
}
BENCHMARK(BM_CalculeOrdreLecture7998Mesures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
