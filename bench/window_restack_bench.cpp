// Restacking 200 windows (190 documents and 10 palettes): each document in turn selected
// (highlight hand-over and the move to the front of its band), and each sent to the back of
// its band; against rotating a std::list of 200 pointers (the limit of moving list links).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <list>
#include <vector>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int kWindows = 200, kPalettes = 10;

const std::vector<WindowPtr>& Documents() {
  static std::vector<WindowPtr> docs = [] {
    IxelInitGraphics(nullptr, 0);
    std::vector<WindowPtr> v;
    for (int i = 0; i < kWindows; ++i) {
      const int16_t at = static_cast<int16_t>(40 + (i % 50) * 4);
      const Rect bounds{at, at, static_cast<int16_t>(at + 60), static_cast<int16_t>(at + 80)};
      const int16_t procID = i < kPalettes ? 1057 : 0;
      WindowPtr w = NewWindow(nullptr, &bounds, "w", true, procID, kInFront, true, nullptr);
      if (procID == 0) v.push_back(w);
    }
    return v;
  }();
  return docs;
}

void BM_SelectEachDocument(benchmark::State& state) {
  const auto& docs = Documents();
  for (auto _ : state)
    for (WindowPtr w : docs) IxelSelectWindow(w);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(docs.size()));
}
BENCHMARK(BM_SelectEachDocument)->Unit(benchmark::kMicrosecond);

void BM_SendEachDocumentBehind(benchmark::State& state) {
  const auto& docs = Documents();
  for (auto _ : state)
    for (WindowPtr w : docs) SendBehind(w, nullptr);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(docs.size()));
}
BENCHMARK(BM_SendEachDocumentBehind)->Unit(benchmark::kMicrosecond);

void BM_StdListMoveToFront(benchmark::State& state) {
  std::list<int> list;
  std::vector<std::list<int>::iterator> at;
  for (int i = 0; i < kWindows; ++i) at.push_back(list.insert(list.end(), i));
  for (auto _ : state)
    for (auto it : at) list.splice(list.begin(), list, it);
  benchmark::DoNotOptimize(list.front());
  state.SetItemsProcessed(state.iterations() * kWindows);
}
BENCHMARK(BM_StdListMoveToFront)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
