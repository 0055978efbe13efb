// The Dock's icons as the Dock window's opening gives them: BM_RebuildAllIcons without
// DockIconCache.dat (every text and generated icon drawn, the file written), BM_LoadFromCache
// from the file the rebuild wrote (the limit: what the cache saves). Counters: the icons made
// and the file's size in KB. The user data folder is a temporary folder of the run's own; the
// pictures are the build's (resources/Graph/DockIcon).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "BenchMusicFont.h"
#include "app/palettes/Dock.h"
#include "app/palettes/DockIcons.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

struct Dossier {
  Dossier() {
    char tmpl[] = "/tmp/tessaro_dock_bench_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    path = tmpl;
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    MakeFolderPath((path + "/Vorlane").c_str());
    benchmusicfont::ChargePoliceMusique();
    // The build's resources as the install folder, for Graph/DockIcon (other folders may miss).
    const char* build = std::getenv("TESSARO_BINARY_DIR");
    ChangeToFolderPath((std::string(build != nullptr ? build : ".") + "/resources").c_str());
    char message[256];
    InitDossiersInstallation(message, sizeof message);
  }
  ~Dossier() {
    DeleteFileByPath(Fichier().c_str());
    rmdir((path + "/Vorlane").c_str());
    rmdir(path.c_str());
  }
  std::string Fichier() const { return path + "/Vorlane/" + kDockIconCacheFile; }
  std::string path;
};

Dossier& LeDossier() {
  static Dossier d;
  return d;
}

int32_t Images(DockIconDef* catalogue) {
  int32_t n = 0;
  for (DockIconDef* e = catalogue; e->imageName != nullptr; ++e) {
    n += e->image != nullptr;
    for (int32_t k = 0; k < e->subIconCount; ++k) n += e->subIcons[k].image != nullptr;
  }
  return n;
}

void BM_RebuildAllIcons(benchmark::State& state) {
  Dossier& d = LeDossier();
  DockIconDef* catalogue = DockCatalogue();
  int32_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DockReleaseIcons(catalogue);
    DeleteFileByPath(d.Fichier().c_str());
    state.ResumeTiming();
    DockLoadIcons(nullptr, catalogue);
    made = Images(catalogue);
  }
  state.counters["icons"] = made;
  state.counters["file_kb"] = GetFileSizeByPath(d.Fichier().c_str()) / 1024.0;
}

void BM_LoadFromCache(benchmark::State& state) {
  Dossier& d = LeDossier();
  DockIconDef* catalogue = DockCatalogue();
  DockReleaseIcons(catalogue);
  DeleteFileByPath(d.Fichier().c_str());
  DockLoadIcons(nullptr, catalogue);
  int32_t made = 0;
  bool rewritten = false;
  for (auto _ : state) {
    state.PauseTiming();
    DockReleaseIcons(catalogue);
    state.ResumeTiming();
    DockLoadIcons(nullptr, catalogue);
    made = Images(catalogue);
    rewritten = rewritten || DockIconCacheChanged();
  }
  state.counters["icons"] = made;
  state.counters["rewritten"] = rewritten;
  state.counters["file_kb"] = GetFileSizeByPath(d.Fichier().c_str()) / 1024.0;
}

BENCHMARK(BM_RebuildAllIcons)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
