// One screen of the file selector's list view (BM_DrawListView) and icon view
// (BM_DrawIconView) drawn into a 900 x 700 offscreen over a folder of 100 and of 10,000
// entries (the argument): only the visible rows are drawn, so both sizes cost the same.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "dialogs/selector/SelectorViews.h"
#include "tests/support/SelectorDialog.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The order is top, left, bottom, right: an area 560 wide and 400 high.
constexpr Rect kList{20, 20, 420, 580};

// gSelector.current points at the state member inside this object, so a Selector must stay where
// it was built and must not be copied while in use.
struct Selector {
  SelectorState state;
  DialogPtr dialog = nullptr;
  PortRecord* port = nullptr;

  Selector(int32_t entries, int32_t viewMode) {
    IxelInitGraphics(nullptr, 0);
    InitFontNumberPreferences();
    InitFontTable();
    InitSelectorState(&state, false);
    state.viewMode = viewMode;
    gSelector.current = &state;
    gSelector.list = NewEntryList();
    static const char* const kExtensions[] = {"vor", "mus", "mid", "kar", "xml", "abc", "wav", "aif", "png", "pdf",
                                              "svg", "txt", "jpg", "bmp", "mp3", "ogg", "zip", "doc", "odt", "gif"};
    // The entries exist only in memory; no file is created or read for them. Sizes wrap at
    // 2,000,000, so i = 253 gives 2003507 % 2000000 = 3507, while times rise by one hour per
    // entry.
    for (int32_t i = 0; i < entries; ++i) {
      SelectorEntry e = {};
      snprintf(e.name, sizeof e.name, "Score %05d.%s", i + 1, kExtensions[i % 20]);
      e.size = (i * 7919) % 2000000;
      e.modTime = 1600000000 + i * 3600;
      e.ownFolder = -1;
      e.itemCount = -1;
      e.filtered = 1;
      e.noPicture = 1;
      AppendEntry(gSelector.list, &e);
    }
    const Rect bounds{40, 40, 740, 940};
    dialog = testsupport::NewSelectorTestDialog(&state, bounds, false, kList);
    port = NewOffscreenPort(900, 700, 32, 1);
    SetPort(port);
    // Half-way down the folder.
    SetupListScrollBar(dialog);
    ControlHandle bar = nullptr;
    GetDialogItemAsControl(dialog, kSelectorItemListScroll, &bar);
    // The maximum is read after SetupListScrollBar. Starting from the middle makes the drawing
    // begin with entries deep in the list instead of the first ones.
    SetControlValue(bar, GetControl32BitMaximum(bar) / 2);
  }
  // The port stops being the current one before it is disposed, so no disposed port stays current.
  ~Selector() {
    SetPort(nullptr);
    DisposeDialog(dialog);
    DisposePort(port);
    DisposeEntryList(&gSelector.list);
    gSelector.current = nullptr;
  }
};

// The entries, dialog and port are built before the loop, so only the drawing is timed.
void BM_DrawListView(benchmark::State& st) {
  Selector s(static_cast<int32_t>(st.range(0)), 0);
  for (auto _ : st) DrawListView(s.dialog, &kList);
}
BENCHMARK(BM_DrawListView)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawIconView(benchmark::State& st) {
  Selector s(static_cast<int32_t>(st.range(0)), 1);
  for (auto _ : st) DrawIconView(s.dialog, &kList);
}
// The same two sizes as for the list view, so the views can be compared at equal entry counts.
BENCHMARK(BM_DrawIconView)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
