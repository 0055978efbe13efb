// Drawing pages of a generated score of 4 staves x 96 measures: page 1 (A4) rendered for an
// output (view mode 2) at 144 and 300 dpi into a 32-bit offscreen, and the page view's redraw
// of a 1280 x 740 window, each beside clearing and copying the same offscreen (the limit).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchPages.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "tests/support/PartitionsGenerees.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

struct Banc {
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PageSetup ps{};
  PortRecord* port = nullptr;
  PortRecord* copie = nullptr;

  // Mode 2 at dpi (the page's pixels), or mode 1 in a window of w x h.
  Banc(int32_t mode, int16_t dpi, int16_t w, int16_t h) {
    doc.rectVue = Rect{0, 0, h, w};
    score = benchpages::MetEnPages(&doc, &ps);
    (*score)->viewKind = mode;
    (*score)->resolutionV = dpi;
    PlacePagesMiseEnPage(&doc);
    port = NewOffscreenPort(w, h, 32, 1);
    copie = NewOffscreenPort(w, h, 32, 1);
    SetPort(port);
  }
  ~Banc() {
    DisposePort(port);
    DisposePort(copie);
    LibereMiseEnPage(score);
    LiberePartition(score);
  }
  void Limite() {
    EraseRect(&port->portRect);
    CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(copie), &port->portRect, &copie->portRect, 0, nullptr);
  }
};

void BM_RenderPage(benchmark::State& state) {
  const int16_t dpi = static_cast<int16_t>(state.range(0));
  Banc b(2, dpi, static_cast<int16_t>(595 * dpi / 72), static_cast<int16_t>(842 * dpi / 72));
  for (auto _ : state) {
    EraseRect(&b.port->portRect);
    ActualisePageVue(&b.doc, 0);
    DessinePage(&b.doc, 1, 1, static_cast<int16_t>(NbEntreesTablePages(b.score)));
  }
  state.counters["pages"] = NbEntreesTablePages(b.score);
}
BENCHMARK(BM_RenderPage)->Arg(144)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_RenderPageLimit(benchmark::State& state) {
  const int16_t dpi = static_cast<int16_t>(state.range(0));
  Banc b(2, dpi, static_cast<int16_t>(595 * dpi / 72), static_cast<int16_t>(842 * dpi / 72));
  for (auto _ : state) b.Limite();
}
BENCHMARK(BM_RenderPageLimit)->Arg(144)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_PageViewRedraw(benchmark::State& state) {
  Banc b(1, 72, 1280, 740);
  for (auto _ : state) {
    b.doc.peindreFondBureau = 1;
    DessineVuePage(&b.doc);
  }
}
BENCHMARK(BM_PageViewRedraw)->Unit(benchmark::kMillisecond);

void BM_PageViewRedrawLimit(benchmark::State& state) {
  Banc b(1, 72, 1280, 740);
  for (auto _ : state) b.Limite();
}
BENCHMARK(BM_PageViewRedrawLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
