// The embedded player's printing: a duo of 2000 and 6000 bars (about 50 and 150 player pages)
// printed, every page recorded from the player's page picture and sent to lp (a stand-in that
// reads the job and ends), with the peak memory of the run. Aim: under 100 MB, flat in the page
// count.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/shell/Shell.h"
#include "bench/BenchMemory.h"
#include "bench/BenchMusicFont.h"
#include "dialogs/printing/Impression.h"
#include "engine/CablageMoteur.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "player/GluePlayer.h"
#include "player/SortiesPlayer.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/printing/IxelPrinting.h"

namespace {

namespace fs = std::filesystem;

const std::string& DossierBench() {
  static const std::string d = fs::temp_directory_path().string() + "/player_print_bench_" + std::to_string(getpid());
  return d;
}

// A duo of `bars` bars of quarters in ABC, its voices in turn eight bars a line.
std::string Duo(int bars) {
  std::string texte = "X:1\nT:Long Duo\nM:4/4\nL:1/4\nK:C\nV:1\nV:2 clef=bass\n";
  for (int debut = 0; debut < bars; debut += 8) {
    std::string haut, bas;
    for (int m = debut; m < debut + 8 && m < bars; ++m) {
      haut += m % 2 == 0 ? "c d e f | " : "g a b c' | ";
      bas += m % 2 == 0 ? "C, D, E, F, | " : "G, A, B, C | ";
    }
    texte += "[V:1] " + haut + "\n[V:2] " + bas + "\n";
  }
  return texte;
}

bool Prepare() {
  static bool fait = false;
  if (fait) return true;
  fait = true;
  fs::create_directories(DossierBench() + "/bin");
  // lp and lpstat stand-ins first on the PATH: one printer, every job read and dropped.
  FILE* lp = std::fopen((DossierBench() + "/bin/lp").c_str(), "w");
  FILE* lpstat = std::fopen((DossierBench() + "/bin/lpstat").c_str(), "w");
  if (lp == nullptr || lpstat == nullptr) return false;
  std::fputs("#!/bin/sh\ncat > /dev/null\nexit 0\n", lp);
  std::fputs("#!/bin/sh\ncase \"$1\" in\n -a) echo 'Bench accepting';;\n -d) echo 'system default destination: Bench';;\nesac\n"
             "exit 0\n",
             lpstat);
  std::fclose(lp);
  std::fclose(lpstat);
  fs::permissions(DossierBench() + "/bin/lp", fs::perms::owner_all);
  fs::permissions(DossierBench() + "/bin/lpstat", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  setenv("PATH", (DossierBench() + "/bin:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  InstalleHooksMoteur();
  InstallShellHooks();
  InitDossiersInstallation(nullptr, 0);
  benchmusicfont::ChargePoliceMusique();
  // Straight to the printer, without the preview.
  ReglagesGeneraux().ModeAppercu = 0;
  return true;
}

void ImprimeDuo(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no stand-in lp");
    return;
  }
  const std::string fichier = DossierBench() + "/duo" + std::to_string(state.range(0)) + ".abc";
  {
    FILE* f = std::fopen(fichier.c_str(), "w");
    if (f == nullptr) {
      state.SkipWithError("no score file");
      return;
    }
    const std::string texte = Duo(static_cast<int>(state.range(0)));
    std::fwrite(texte.data(), 1, texte.size(), f);
    std::fclose(f);
  }
  PortRecord* port = NewOffscreenPort(400, 500, 32, 1);
  SetPort(port);
  PlayerInit(nullptr);
  if (!PlayerLoadFile(fichier.c_str(), false)) {
    state.SkipWithError("the score does not load");
    return;
  }
  PlayerInstance* p = GetEmbeddedPlayer();
  const Rect frame{10, 10, 490, 390};
  PlayerSetFrame(&frame);
  PlugInDoDraw();
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->destination.printToFile = 0;
  std::snprintf(r->destination.printerName, sizeof r->destination.printerName, "%s", "Bench");
  double pic = 0;
  for (auto _ : state) {
    benchmemory::RemetPic();
    if (!ImprimePagesPlayer(p, 0)) {
      state.SkipWithError("nothing was printed");
      break;
    }
    pic = benchmemory::MemoireMo("VmHWM");
  }
  state.counters["pages"] = p->pageCount;
  state.counters["bars"] = p->measureCount;
  state.counters["peak_MB"] = pic;
  ClosePlayerDocument();
  DisposePort(port);
}

BENCHMARK(ImprimeDuo)->Name("BM_PrintPlayerPages")->Arg(2000)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
