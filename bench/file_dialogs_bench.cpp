// The score open dialog on a folder of 10,000 files and 100 folders (the names, sizes and
// extensions of selector_bench): the time from the AskScoreFileName call to the modal loop's
// first wait (the dialog built, listed and drawn), then from a Down arrow to the next wait (the
// focus moved and redrawn). Run under an X server to draw into the display window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/Shell.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kExtensions[20] = {"vor", "mus", "mid", "kar", "xml", "abc", "wav", "aif", "png", "pdf",
                                     "svg", "txt", "mp3", "ogg", "jpg", "bmp", "zip", "gz",  "html", "csv"};

std::string MakeFolder() {
  char tmpl[] = "/tmp/tessaro_file_dialogs_bench_XXXXXX";
  const std::string root = std::string(mkdtemp(tmpl)) + "/";
  char name[64];
  for (int i = 1; i <= 10000; ++i) {
    snprintf(name, sizeof name, "Score %05d.%s", i, kExtensions[i % 20]);
    if (FILE* f = fopen((root + name).c_str(), "wb")) fclose(f);
  }
  for (int i = 1; i <= 100; ++i) {
    snprintf(name, sizeof name, "Folder %03d", i);
    std::filesystem::create_directory(root + name);
  }
  return root;
}

struct Turns {
  Clock::time_point mark;
  double opened = 0, moved = 0;
  int waits = 0;
};

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Each wait of the modal loop: the first posts a Down arrow, the second Escape.
void NextTurn(DialogPtr, void* user) {
  auto* turns = static_cast<Turns*>(user);
  if (++turns->waits == 1) {
    turns->opened = Since(turns->mark);
    turns->mark = Clock::now();
    PostEventFull(keyDown, 0x7D1F, activeFlag, TickCount(), nullptr);
  } else {
    if (turns->waits == 2) turns->moved = Since(turns->mark);
    PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
  }
}

void BM_ScoreDialogOpens(benchmark::State& state) {
  static const std::string folder = MakeFolder();
  static const bool ready = [] {
    if (getenv("DISPLAY")) {
      SetPreferredDisplayWindowSize(1280, 720);
      OpenDisplayWindow(true);
    }
    const std::string build = getenv("TESSARO_BINARY_DIR") ? getenv("TESSARO_BINARY_DIR") : ".";
    OpenResFile((build + "/resources/Tessaro.rsr").c_str());
    InstallShellHooks();
    return true;
  }();
  (void)ready;
  double moved = 0;
  for (auto _ : state) {
    ChangeToFolderPath(folder.c_str());
    MemoriseDossierTypeFichier(FourCC("DREL"));
    Turns turns;
    SetModalEventSource(NextTurn, &turns);
    char name[64] = "";
    turns.mark = Clock::now();
    AskScoreFileName(name, sizeof name, FourCC("DREL"));
    SetModalEventSource(nullptr, nullptr);
    state.SetIterationTime(turns.opened);
    moved += turns.moved;
  }
  state.counters["down_ms"] = benchmark::Counter(moved * 1000 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScoreDialogOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
