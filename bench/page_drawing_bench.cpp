// Drawing pages of a generated score of 4 staves x 96 measures: page 1 (A4) rendered for an
// output (view mode 2) at 72, 144 and 300 dpi into a 32-bit offscreen with its staves, clefs
// and notes, and the page view's redraw of a 1280 x 740 window, each beside clearing and
// copying the same offscreen (the limit). The dark pixels of a drawn page are counted.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchPages.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/Impression.h"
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
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PortRecord* port = nullptr;
  PortRecord* copie = nullptr;

  InfoPapier papier{};
  int32_t pages = 0;

  // Mode 2 at dpi (the page's pixels, laid out as printing lays it out), or mode 1 in a
  // window of w x h.
  Banc(int32_t mode, int16_t dpi, int16_t w, int16_t h) {
    doc = benchpages::Document(4, 96, 8);
    score = doc->currentScore;
    doc->rectVue = Rect{0, 0, h, w};
    port = NewOffscreenPort(w, h, 32, 1);
    copie = NewOffscreenPort(w, h, 32, 1);
    SetPort(port);
    papier = InfoPapier{0, dpi, dpi, Rect{0, 0, h, w}};
    if (mode == 2) {
      const int32_t r = DessinePageVueImprimee(doc, nullptr, nullptr, 9999, 9999, 0, &papier);
      pages = r < 0 ? -r : 0;
    } else {
      benchpages::Dispose(doc, mode, dpi);
      pages = NbEntreesTablePages(score);
    }
  }
  ~Banc() {
    DisposePort(port);
    DisposePort(copie);
    LibereMiseEnPage(score);
    testsupport::LiberePartitionGravee(doc);
  }
  void Limite() {
    EraseRect(&port->portRect);
    CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(copie), &port->portRect, &copie->portRect, 0, nullptr);
  }
};

// The pixels of the port darker than mid grey: the staves and notes the page holds.
int64_t PixelsSombres(PortRecord* port) {
  Rect bounds;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const uint8_t* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes, &depth));
  if (base == nullptr || depth != 32) return -1;
  int64_t n = 0;
  for (int32_t y = 0; y < bounds.bottom - bounds.top; y++)
    for (int32_t x = 0; x < bounds.right - bounds.left; x++) n += base[int64_t{y} * rowBytes + 4 * x + 1] < 128;
  return n;
}

void BM_RenderPage(benchmark::State& state) {
  const int16_t dpi = static_cast<int16_t>(state.range(0));
  Banc b(2, dpi, static_cast<int16_t>(595 * dpi / 72), static_cast<int16_t>(842 * dpi / 72));
  for (auto _ : state) {
    EraseRect(&b.port->portRect);
    DessinePageVueImprimee(b.doc, nullptr, nullptr, 1, 1, static_cast<int16_t>(b.pages), &b.papier);
  }
  state.counters["pages"] = b.pages;
  state.counters["dark_pixels"] = static_cast<double>(PixelsSombres(b.port));
}
BENCHMARK(BM_RenderPage)->Arg(72)->Arg(144)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_RenderPageLimit(benchmark::State& state) {
  const int16_t dpi = static_cast<int16_t>(state.range(0));
  Banc b(2, dpi, static_cast<int16_t>(595 * dpi / 72), static_cast<int16_t>(842 * dpi / 72));
  for (auto _ : state) b.Limite();
}
BENCHMARK(BM_RenderPageLimit)->Arg(72)->Arg(144)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_PageViewRedraw(benchmark::State& state) {
  Banc b(1, 72, 1280, 740);
  for (auto _ : state) {
    b.doc->peindreFondBureau = 1;
    DessineVuePage(b.doc);
  }
  state.counters["pages"] = b.pages;
  state.counters["dark_pixels"] = static_cast<double>(PixelsSombres(b.port));
}
BENCHMARK(BM_PageViewRedraw)->Unit(benchmark::kMillisecond);

void BM_PageViewRedrawLimit(benchmark::State& state) {
  Banc b(1, 72, 1280, 740);
  for (auto _ : state) b.Limite();
}
BENCHMARK(BM_PageViewRedrawLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
