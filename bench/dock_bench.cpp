// A Dock bar 1920 pixels long at the bottom edge, at thickness 72 and 288, with pen 1 chosen
// (note values, rests, dots, accidentals, note looks, microtonal and ornament marks shown) and
// one 100 x 100 picture for every icon, drawn into a 32-bit offscreen through the rendered-icon
// cache: a full redraw, a hover redraw of one cell and one frame of a layout transition, beside
// copying the cached renderings of every cell alone (the limit).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/DockIcons.h"
#include "app/palettes/DockLayout.h"
#include "tests/support/DockPicture.h"
#include "engine/drawing/Offscreens.h"
#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

constexpr int16_t kLength = 1920;

struct Bar {
  explicit Bar(int32_t thickness) {
    IxelInitGraphics(nullptr, 0);
    port = NewOffscreenPort(kLength, static_cast<int16_t>(thickness), 32, 1);
    SetPort(port);
    image = testsupport::DockRingPicture();
    DockIconDef* catalogue = DockCatalogue();
    for (DockIconDef* e = catalogue; e->id != 0; e++) {
      e->image = image;
      DockRefreshIconState(e);
      for (int16_t n = 0; n < e->subIconCount && e->subIcons != nullptr; n++) {
        e->subIcons[n].image = image;
        DockRefreshIconState(&e->subIcons[n]);
      }
    }
    DockFindIcon(1)->state |= kDockSelected;
    res.groupDefs = DockGroupDefs();
    res.sectionDefs = DockSectionDefs();
    res.catalogue = catalogue;
    res.animDefs = DockAnimDefs();
    res.renderCache = NewBlockCache(kDockRenderCacheBytes, kDockRenderCacheEntries, nullptr);
    bar = BuildDockBar(kLength, thickness, kDockBottom, &res);
    // a second layout: pen 1 with the inject tool's content instead (fewer sections)
    DockFindIcon(1)->state &= static_cast<uint16_t>(~kDockSelected);
    DockFindIcon(4)->state |= kDockSelected;
    other = BuildDockBar(kLength, thickness, kDockBottom, &res);
    DockFindIcon(4)->state &= static_cast<uint16_t>(~kDockSelected);
    DockFindIcon(1)->state |= kDockSelected;
    DockRedraw(bar);  // fills the rendered-icon cache
  }
  ~Bar() {
    DisposeDockBar(other);
    DisposeDockBar(bar);
    DisposeBlockCache(res.renderCache);
    for (DockIconDef* e = DockCatalogue(); e->id != 0; e++) {
      e->image = nullptr;
      for (int16_t n = 0; n < e->subIconCount && e->subIcons != nullptr; n++) e->subIcons[n].image = nullptr;
    }
    DisposePort(image);
    SetPort(nullptr);
    DisposePort(port);
  }
  template <typename F>
  void EachCell(F f) {
    for (int16_t g = 0; g < bar->groupCount; g++)
      for (int16_t s = 0; s < bar->groups[g].sectionCount; s++)
        for (int16_t k = 0; k < bar->groups[g].sections[s].cellCount; k++) f(&bar->groups[g].sections[s].cells[k]);
  }
  PortRecord* port = nullptr;
  PortRecord* image = nullptr;
  DockResources res{};
  DockBar* bar = nullptr;
  DockBar* other = nullptr;
};

void BM_DockFullRedraw(benchmark::State& state) {
  Bar b(static_cast<int32_t>(state.range(0)));
  int cells = 0;
  b.EachCell([&](DockCell*) { cells++; });
  for (auto _ : state) DockRedraw(b.bar);
  state.counters["cells"] = cells;
}
BENCHMARK(BM_DockFullRedraw)->Arg(72)->Arg(288)->Unit(benchmark::kMillisecond);

void BM_DockHoverRedraw(benchmark::State& state) {
  Bar b(static_cast<int32_t>(state.range(0)));
  DockCell* cell = &b.bar->groups[0].sections[0].cells[1];
  bool on = false;
  for (auto _ : state) {
    on = !on;
    DockHoverCell(cell, on);
  }
}
BENCHMARK(BM_DockHoverRedraw)->Arg(72)->Arg(288)->Unit(benchmark::kMillisecond);

void BM_DockTransitionFrame(benchmark::State& state) {
  Bar b(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    DockBar* frame = DockInterpolateBar(b.bar, b.other, 0.5f);
    frame->transitionFrame = 1;
    DockRedraw(frame);
    frame->info = DockInfoArea{};
    DisposeDockBar(frame);
  }
}
BENCHMARK(BM_DockTransitionFrame)->Arg(72)->Arg(288)->Unit(benchmark::kMillisecond);

// The limit: every cell's cached rendering copied into its place, nothing else.
void BM_DockCopyCachedCells(benchmark::State& state) {
  Bar b(static_cast<int32_t>(state.range(0)));
  struct Copy {
    PortRecord* image;
    Rect dest;
  };
  std::vector<Copy> copies;
  b.EachCell([&](DockCell* c) {
    DockIconDef* icon = c->icon;
    Rect canon = c->rect;
    const DockSection* s = c->section;
    OffsetRect(&canon, static_cast<int16_t>(s->rect.left + s->group->rect.left), static_cast<int16_t>(s->rect.top + s->group->rect.top));
    Rect dest;
    DockCanonToWindowRect(b.bar, &canon, &dest);
    PortRecord* img = DockRenderIcon(b.bar, icon->id, icon->image, icon->blackFlag, icon->margins, dest.right - dest.left,
                                     dest.bottom - dest.top, 0, 0, 0, 0, icon->variantValue);
    if (img != nullptr) copies.push_back(Copy{img, dest});
  });
  for (auto _ : state)
    for (const Copy& c : copies) CopieImage(c.image, &c.image->portRect, &c.dest, true);
  for (const Copy& c : copies) DisposePort(c.image);
  state.counters["cells"] = static_cast<double>(copies.size());
}
BENCHMARK(BM_DockCopyCachedCells)->Arg(72)->Arg(288)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
