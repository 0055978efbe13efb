// Script dialogs as a script meets them: a dialog of 100 items of every kind built and shown
// (BM_ShowDialogOf100Items) or read from an interface file (BM_CreateDialogFromAnInterfaceFile), 10^5 reads of item.Value and writes of item.AreaLeft on a shown
// dialog (BM_ItemValueReads, BM_ItemAreaWrites), and one Select step with no event waiting
// (BM_SelectStepWithoutEvent: the script side of the step, the Idle sent to every record).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/resources/IxelResources.h"

namespace {

void SdbResources() {
  static const bool opened = [] {
    const char* build = std::getenv("TESSARO_BINARY_DIR");
    OpenResFile((std::string(build && *build ? build : ".") + "/resources/Tessaro.rsr").c_str());
    return true;
  }();
  (void)opened;
}

// Five rows of the twenty creators: 100 items.
const char kSdbBuild[] =
    "dlg = NewDialog('Bench', 900, 700)\n"
    "for r = 0, 4 do local y = r * 130\n"
    "  dlg.NewPushButton('B', 0, y) dlg.NewCheckBox('C', 100, y) dlg.NewStaticText('S', 200, y)\n"
    "  dlg.NewMediumStaticText('M', 300, y) dlg.NewBigStaticText('G', 400, y) dlg.NewEditText('E', 500, y, 80)\n"
    "  dlg.NewText(600, y, 100, 60) dlg.NewColorSelector(1, 0, y + 30) dlg.NewRadioButtons('a', 'b', 100, y + 30)\n"
    "  dlg.NewMenu('x', 'y', 1, 200, y + 30) dlg.NewList(300, y + 30, 60, 60) dlg.NewTabView(400, y + 30)\n"
    "  dlg.NewFrameRect('F', 500, y + 30, 60, 60) dlg.NewStyle(700, y) dlg.NewHeadShapeSelector(0, 750, y)\n"
    "  dlg.NewDurationSelector(40320, 20160, 40320, 820, y) dlg.NewScrollBar(0, y + 70) dlg.NewSlider(20, y + 70)\n"
    "  dlg.NewKnob('K', 40, y + 70) dlg.NewUserItem(120, y + 70)\n"
    "end\n";

void RunText(benchmark::State& state, ScriptState* s, const std::string& text) {
  if (RunScriptText(s, text.data(), text.size(), "=bench") != 0) state.SkipWithError(LastScriptErrorReport());
}

void BM_ShowDialogOf100Items(benchmark::State& state) {
  SdbResources();
  ScriptState* s = NewScriptState(true, false);
  for (auto _ : state) {
    RunText(state, s, std::string(kSdbBuild) + "dlg.Show() assert(dlg.GraphContext, 'no window')");
    state.PauseTiming();
    RunText(state, s, "dlg.Dispose()");
    state.ResumeTiming();
  }
  CloseScriptState(s);
}

// An interface file of five rows of the twenty kinds (100 items) in a folder of its own; the
// caller removes it (SdbRemoveInterfaceFile).
std::string SdbInterfaceFile() {
  const std::string path = [] {
    char folder[] = "/tmp/tessaro_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) return std::string();
    const std::string file = std::string(folder) + "/Bench.voc";
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return std::string();
    static const char* const kKinds[] = {"Button", "CheckBox", "Radio", "StatText", "StatMediumText",
                                         "StatBigText", "EditText", "PopupMenu", "Color", "Style",
                                         "Scroll", "Slider", "Knob", "List", "Text",
                                         "HeadShape", "Duration", "User", "FrameRect", "TabView"};
    std::fputs("Begin\nTitle \"Bench\"\nRect 0 0 700 900\n", f);
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 20; ++k)
        std::fprintf(f, "ItemBegin\nType %s\nName \"%s %d\"\nTitle \"t\"\nRect %d %d %d %d\nItemEnd\n", kKinds[k],
                     kKinds[k], r, r * 130 + (k / 5) * 30, (k % 5) * 100, r * 130 + (k / 5) * 30 + 24,
                     (k % 5) * 100 + 90);
    std::fputs("End\n", f);
    std::fclose(f);
    return file;
  }();
  return path;
}

void SdbRemoveInterfaceFile(const std::string& path) {
  if (path.empty()) return;
  std::remove(path.c_str());
  std::remove(path.substr(0, path.rfind('/')).c_str());
}

void BM_CreateDialogFromAnInterfaceFile(benchmark::State& state) {
  SdbResources();
  ScriptState* s = NewScriptState(true, false);
  const std::string file = SdbInterfaceFile();
  const std::string create = "dlg = CreateDialog('" + file + "') assert(dlg.GraphContext, 'no window')";
  for (auto _ : state) {
    RunText(state, s, create);
    state.PauseTiming();
    RunText(state, s, "dlg.Dispose()");
    state.ResumeTiming();
  }
  CloseScriptState(s);
  SdbRemoveInterfaceFile(file);
}

void RunOnShownDialog(benchmark::State& state, const char* body) {
  SdbResources();
  ScriptState* s = NewScriptState(true, false);
  RunText(state, s, std::string(kSdbBuild) + "dlg.Show() item = dlg.FirstDialogItem.Next");
  const std::string loop = std::string("local x = 0 for i = 1, 100000 do ") + body + " end";
  for (auto _ : state) RunText(state, s, loop);
  state.SetItemsProcessed(state.iterations() * 100000);
  RunText(state, s, "dlg.Dispose()");
  CloseScriptState(s);
}

void BM_ItemValueReads(benchmark::State& state) { RunOnShownDialog(state, "x = item.Value"); }
void BM_ItemAreaWrites(benchmark::State& state) { RunOnShownDialog(state, "item.AreaLeft = 100 + i % 7"); }

// The toolkit's turn with no event waiting: no item (the shell's turn also waits its modal
// wait for an event, which is not the script side's cost).
int16_t SdbNoEventTurn(DialogPtr) { return -1; }

void BM_SelectStepWithoutEvent(benchmark::State& state) {
  SdbResources();
  ServicesDialogues services{};
  services.etapeDialogue = SdbNoEventTurn;
  InstalleServicesDialogues(services);
  ScriptState* s = NewScriptState(true, false);
  RunText(state, s, std::string(kSdbBuild) + "dlg.Show() assert(dlg.GraphContext, 'no window')");
  const std::string step = "dlg.Select(0)";
  for (auto _ : state) RunText(state, s, step);
  RunText(state, s, "dlg.Dispose()");
  CloseScriptState(s);
  InstalleServicesDialogues(ServicesDialogues{});
}

}  // namespace

BENCHMARK(BM_ShowDialogOf100Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDialogFromAnInterfaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemValueReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemAreaWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectStepWithoutEvent)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
