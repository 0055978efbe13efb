// The emergency save after a crash: ten modified score windows of 40 staves x 2000 measures
// x 8 eighth notes a measure, saved by EmergencySave in a forked copy of the process as the
// crash handler runs it. The time is from the fork to the copy's end (the last copy written),
// against the crash handler's 60 s alarm; the copies' bytes are given beside it, and the
// same bytes written with plain stdio as the limit.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Secours.h"
#include "app/shell/Shell.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/resources/IxelResources.h"

#include "BigScoreWindow.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 10;

// A home of its own whose documents folder start-up locates; the score windows.
struct Installation {
  std::string home;
  int16_t messages = -1;
  bool ok = false;
  std::vector<DocumentPartition*> docs;

  Installation() {
    char modele[] = "/tmp/tessaro_emergency_XXXXXX";
    if (mkdtemp(modele) == nullptr) return;
    home = modele;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    IxelInitGraphics(nullptr, 0);
    InstallShellHooks();
    const std::string ressources = std::getenv("TESSARO_BINARY_DIR") + std::string("/resources/");
    messages = OpenResFile((ressources + "Tessaro.rsr").c_str());
    ChangeToFolderPath(ressources.c_str());
    InitDossiersInstallation(nullptr, 0);
    if (VaDossierDocuments() != noErr) return;
    for (int d = 0; d < kDocuments; ++d) {
      DocumentPartition* doc = CreeFenetreDocument(0);
      if (doc == nullptr) return;
      docs.push_back(doc);
      if (!benchscore::FillBigScore(doc, d)) return;
      AfficheNouveauDocument(doc);
      ActiveDocument(doc, nullptr);
    }
    ok = true;
  }
  ~Installation() {
    for (DocumentPartition* d : docs) FermeDocument(d);
    if (messages > 0) CloseResFile(messages);
    if (!home.empty()) fs::remove_all(home);
  }
  std::string Secours() const { return home + "/Vorlane Documents/SOS"; }
};

Installation& Install() {
  static Installation i;
  return i;
}

uintmax_t OctetsCopies(const std::string& folder) {
  uintmax_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".vor") n += e.file_size();
  return n;
}

void BM_EmergencySaveTenScores(benchmark::State& state) {
  Installation& i = Install();
  if (!i.ok) {
    state.SkipWithError("no documents folder or windows");
    return;
  }
  uintmax_t octets = 0;
  for (auto _ : state) {
    fs::remove_all(i.Secours());
    const auto debut = std::chrono::steady_clock::now();
    const pid_t copie = fork();
    if (copie == 0) {
      EmergencySave("benchmark crash report\n");
      _exit(0);
    }
    int status = 0;
    waitpid(copie, &status, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
    octets = OctetsCopies(i.Secours());
  }
  state.counters["copy_MB"] = static_cast<double>(octets) / 1e6;
  state.counters["alarm_s"] = 60;
}

// The limit: the same number of bytes written to ten files with stdio in a forked copy.
void BM_StdioWritesTheSameBytes(benchmark::State& state) {
  Installation& i = Install();
  if (!i.ok) {
    state.SkipWithError("no documents folder or windows");
    return;
  }
  fs::remove_all(i.Secours());
  const pid_t c = fork();
  if (c == 0) {
    EmergencySave("");
    _exit(0);
  }
  waitpid(c, nullptr, 0);
  const uintmax_t octets = OctetsCopies(i.Secours());
  std::vector<char> bloc(octets / kDocuments + 1, 'x');
  const std::string dossier = i.home + "/stdio";
  fs::create_directories(dossier);
  for (auto _ : state) {
    const auto debut = std::chrono::steady_clock::now();
    const pid_t copie = fork();
    if (copie == 0) {
      for (int d = 0; d < kDocuments; ++d) {
        FILE* f = std::fopen((dossier + "/" + std::to_string(d)).c_str(), "wb");
        if (f == nullptr) _exit(1);
        std::fwrite(bloc.data(), 1, bloc.size(), f);
        std::fclose(f);
      }
      _exit(0);
    }
    waitpid(copie, nullptr, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
  }
  state.counters["copy_MB"] = static_cast<double>(octets) / 1e6;
}

}  // namespace

BENCHMARK(BM_EmergencySaveTenScores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_StdioWritesTheSameBytes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
