// The big score of BigScoreWindow.h in a score window on the display (DISPLAY), for the
// benchmarks that time an input to the redrawn screen.
#pragma once

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "bench/BenchMusicFont.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/PlatformTimer.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/x11/IxelX11Internal.h"

#include "BigScoreWindow.h"

namespace benchscore {

// A shown score window of 40 staves x `measures`, in a home of its own made from `home` (a
// mkdtemp template, kept for the run); null without a display or when it could not be made.
inline DocumentPartition* OuvreFenetreGrandePartition(char* home, int measures) {
  if (!std::getenv("DISPLAY")) return nullptr;
  // A home of its own: nothing of the window's state is kept.
  if (mkdtemp(home) == nullptr) return nullptr;
  setenv("HOME", home, 1);
  OpenDisplayWindow(true);
  for (int i = 0; i < 500 && X11DisplayWindow(); ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(X11Display(), X11DisplayWindow(), &a) && a.map_state == IsViewable) break;
    MicroSleep(10);
  }
  X11PumpEvents();
  benchmusicfont::ChargePoliceMusique();
  // The engine's wiring as the program's main installs it: without it the page layout, the
  // staff kinds and the drawing callbacks are the model's defaults.
  InstalleHooksMoteur();
  InstallShellHooks();
  const std::string ressources = std::getenv("TESSARO_BINARY_DIR") + std::string("/resources/");
  OpenResFile((ressources + "Tessaro.rsr").c_str());
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr || !FillBigScore(doc, 0, measures)) return nullptr;
  AfficheNouveauDocument(doc);
  return doc;
}

// The key of code 8 (kToucheNoteC) types middle C as an eighth, each note completing at once:
// the cursor moves on by its duration.
constexpr int16_t kToucheNoteC = 8;
inline void LieToucheNoteC() {
  const std::string kbd = "DebutClavier_V_6.1\n\tToucheDebut\n\t\tNote 60\n\t\tModifiers 0\n\t\tMidi 0\n\t\tClavier 8\n"
                          "\tToucheFin\nFinClavier\n";
  LitTexteRaccourcis(kbd.data(), kbd.size());
  ReglagesGeneraux().DelaiAvanceClavier = 0;
  SetDureeBrute(20160);
}

// The refreshed screen, drawn by the server.
inline void AfficheEcran() {
  ProcessUpdateRects();
  XSync(X11Display(), False);
}

// Milliseconds since t0.
inline double MsDepuis(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// `fois` steps pas(i), each timed up to the refreshed screen, in milliseconds.
template <class Pas>
std::vector<double> TempsParPas(int fois, Pas pas) {
  std::vector<double> ms;
  for (int i = 0; i < fois; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    pas(i);
    AfficheEcran();
    ms.push_back(MsDepuis(t0));
  }
  return ms;
}

// The median and the 99th percentile of the times as the counters median_ms and p99_ms.
inline void CompteursLatence(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}

}  // namespace benchscore
