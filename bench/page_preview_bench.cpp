// Page preview pictures of a generated score of 4 staves x 96 measures on A4 pages: page 1
// recorded into a preview picture (CreatePagePreview with the print callback) at 144 dpi, the
// picture drawn back into the print preview's page rectangle, and the page drawn straight into
// an offscreen of the same size (the limit).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchPages.h"
#include "engine/layout/ApercuPage.h"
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
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr InfoPapier kPage144{0, 144, 144, Rect{0, 0, 1684, 1190}};

struct BancApercu {
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PageSetup ps{};
  PortRecord* port = nullptr;

  BancApercu() {
    score = benchpages::MetEnPages(&doc, &ps);
    port = NewOffscreenPort(1190, 1684, 32, 1);
    SetPort(port);
  }
  ~BancApercu() {
    FreePagePreview();
    DisposePort(port);
    LibereMiseEnPage(score);
    LiberePartition(score);
  }
};

void BM_RecordPagePreview(benchmark::State& state) {
  BancApercu b;
  for (auto _ : state) {
    CreatePagePreview(&b.doc, nullptr, &kPage144, DessinePageVueImprimee, nullptr, 1, 9);
    benchmark::DoNotOptimize(GetPagePreviewPicture());
  }
}
BENCHMARK(BM_RecordPagePreview)->Unit(benchmark::kMillisecond);

void BM_DrawPagePreview(benchmark::State& state) {
  BancApercu b;
  CreatePagePreview(&b.doc, nullptr, &kPage144, DessinePageVueImprimee, nullptr, 1, 9);
  const Rect r{0, 0, 590, 417};  // the page in a 1230 x 590 preview item
  for (auto _ : state) {
    EraseRect(&r);
    DrawPicture(GetPagePreviewPicture(), &r);
  }
}
BENCHMARK(BM_DrawPagePreview)->Unit(benchmark::kMillisecond);

void BM_PagePreviewLimit(benchmark::State& state) {
  BancApercu b;
  for (auto _ : state) {
    EraseRect(&b.port->portRect);
    DessinePageVueImprimee(&b.doc, nullptr, nullptr, 1, 1, 9, &kPage144);
  }
}
BENCHMARK(BM_PagePreviewLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
