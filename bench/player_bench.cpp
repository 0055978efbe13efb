// The embedded player as the file selector's preview uses it: a native score of 40 staves x
// 200 bars from its choice to its first drawn page, a page turn, and the load of a MIDI file of
// 16 tracks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMusicFont.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/files/EcritureNative.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/FluxMemoire.h"
#include "player/GluePlayer.h"
#include "tests/support/DocumentNatif.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kPortees = 40, kMesures = 200;

// `portees` staves of eighths over `mesures` bars, written as a native score file.
bool EcritPartition(const std::string& path, int portees = kPortees, int mesures = kMesures) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(d);
  SuspendCalculs(score);
  AjouteMesuresFin(score, mesures);
  (*score)->measureCount = static_cast<int16_t>(mesures);
  for (int s = 0; s < portees; ++s) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (int32_t i = 0; i < mesures * 8; ++i) {
      const int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) break;
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, static_cast<int8_t>(60 + (i + s) % 12),
                  kTicksRonde / 8);
    }
  }
  ReprendCalculs(score);
  return testsupport::EcritEtLibereDocument(path, d);
}

void Be32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A format-1 MIDI file: a tempo track and 16 tracks of 400 eighths each on their own channel.
std::vector<uint8_t> MidiSeizePistes() {
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 17, 0x01, 0xE0};
  std::vector<uint8_t> tempo = {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0};
  f.insert(f.end(), {'M', 'T', 'r', 'k'});
  Be32(f, static_cast<uint32_t>(tempo.size()));
  f.insert(f.end(), tempo.begin(), tempo.end());
  for (int t = 0; t < 16; ++t) {
    std::vector<uint8_t> p;
    const uint8_t canal = static_cast<uint8_t>(t == 9 ? 10 : t);
    p.insert(p.end(), {0, static_cast<uint8_t>(0xC0 | canal), static_cast<uint8_t>(t * 5)});
    for (int n = 0; n < 400; ++n) {
      const uint8_t hauteur = static_cast<uint8_t>(48 + (n * 7 + t) % 36);
      p.insert(p.end(), {0, static_cast<uint8_t>(0x90 | canal), hauteur, 90});
      p.insert(p.end(), {0x81, 0x70, static_cast<uint8_t>(0x80 | canal), hauteur, 0});  // 240 ticks
    }
    p.insert(p.end(), {0, 0xFF, 0x2F, 0});
    f.insert(f.end(), {'M', 'T', 'r', 'k'});
    Be32(f, static_cast<uint32_t>(p.size()));
    f.insert(f.end(), p.begin(), p.end());
  }
  return f;
}

struct Cadre {
  PortRecord* port = nullptr;
  std::string partition, midi, longue;
  bool ok = false;
};

Cadre& Pret() {
  static Cadre* c = [] {
    auto* cadre = new Cadre;
    InstalleHooksMoteur();
    InstallShellHooks();
    InitDossiersInstallation(nullptr, 0);
    benchmusicfont::ChargePoliceMusique();
    cadre->partition = "/tmp/player_bench_" + std::to_string(getpid()) + ".vor";
    cadre->midi = "/tmp/player_bench_" + std::to_string(getpid()) + ".mid";
    const std::vector<uint8_t> midi = MidiSeizePistes();
    FILE* f = std::fopen(cadre->midi.c_str(), "wb");
    cadre->ok = f != nullptr && std::fwrite(midi.data(), 1, midi.size(), f) == midi.size();
    if (f != nullptr) std::fclose(f);
    cadre->longue = "/tmp/player_bench_long_" + std::to_string(getpid()) + ".vor";
    cadre->ok = cadre->ok && EcritPartition(cadre->partition) && EcritPartition(cadre->longue, 1, 2000);
    cadre->port = NewOffscreenPort(600, 700, 32, 1);
    return cadre;
  }();
  return *c;
}

// The preview's calls for a chosen file: the area, the load, the bands fitted, the first draw.
bool Previsualise(Cadre& c, const std::string& path) {
  SetPort(c.port);
  const Rect pane{0, 0, 700, 600};
  SetPlayerArea(&pane);
  AjusteBandeaux(GetEmbeddedPlayer(), 600, 700);
  if (!PlayerLoadFile(path.c_str(), true)) return false;
  PlugInDoDraw();
  return true;
}

// A fresh player showing the file of the frame (`longue` for the 2000-bar score), or null with
// the benchmark skipped.
PlayerInstance* PlayerSur(benchmark::State& state, bool longue = false) {
  Cadre& c = Pret();
  InitEmbeddedPlayer(nullptr);
  if (!c.ok || !Previsualise(c, longue ? c.longue : c.partition)) {
    state.SkipWithError("not loaded");
    return nullptr;
  }
  return GetEmbeddedPlayer();
}

void BM_PreviewFortyStavesTwoHundredBarsToFirstPage(benchmark::State& state) {
  Cadre& c = Pret();
  if (!c.ok) {
    state.SkipWithError("the files were not made");
    return;
  }
  InitEmbeddedPlayer(nullptr);
  for (auto _ : state) {
    if (!Previsualise(c, c.partition)) state.SkipWithError("not loaded");
    state.PauseTiming();
    state.counters["pages"] = GetEmbeddedPlayer()->pageCount;
    ClosePlayerDocument();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PreviewFortyStavesTwoHundredBarsToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PageTurn(benchmark::State& state) {
  Cadre& c = Pret();
  InitEmbeddedPlayer(nullptr);
  if (!c.ok || !Previsualise(c, c.partition) || GetEmbeddedPlayer()->pageCount < 2) {
    state.SkipWithError("no score of two pages");
    return;
  }
  PlayerInstance* p = GetEmbeddedPlayer();
  int16_t sens = 1;
  for (auto _ : state) {
    if (PagePlayerRelative(p, sens) == 0) {
      sens = static_cast<int16_t>(-sens);
      PagePlayerRelative(p, sens);
    }
  }
  state.counters["pages"] = p->pageCount;
  ClosePlayerDocument();
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LoadSixteenTrackMidi(benchmark::State& state) {
  Cadre& c = Pret();
  InitEmbeddedPlayer(nullptr);
  for (auto _ : state) {
    if (!PlayerLoadFile(c.midi.c_str(), true)) state.SkipWithError("not loaded");
    state.PauseTiming();
    ClosePlayerDocument();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadSixteenTrackMidi)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// One idle pass over the 40-staff score with the keyboard strip shown and 100 keys lit and
// fading: the fade, the drawing of every lit key, the help balloon and the position bubble.
void BM_IdleWithKeyboardStrip(benchmark::State& state) {
  PlayerInstance* p = PlayerSur(state);
  if (p == nullptr) return;
  p->keyboardShown = 1;
  p->keyboardOctaves = 8;
  p->keyboardFirstOctave = 1;
  PlugInDoDraw();
  int32_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Slots freed by the fade are taken again.
    for (int16_t k = 0; k < kTouchesClavierPlayer; ++k) NoteOnClavierPlayer(p, 0, static_cast<int16_t>(12 + k % 96), 90, 0);
    if (++n % 3 == 0)
      for (int16_t k = 0; k < 96; ++k) NoteOffClavierPlayer(p, 0, static_cast<int16_t>(12 + k), true);
    for (ToucheClavierPlayer& t : p->keyboardKeys) t.stamp -= 100;
    state.ResumeTiming();
    PlayerIdle();
  }
  ClosePlayerDocument();
}
BENCHMARK(BM_IdleWithKeyboardStrip)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

// One winding step across a score of 2000 bars: the position on, the measure and the shown
// number at it, the page that holds it and the cursor there.
void BM_WindStepAcrossTwoThousandBars(benchmark::State& state) {
  PlayerInstance* p = PlayerSur(state, true);
  if (p == nullptr) return;
  int32_t position = 1, vitesse = 2048, fin = p->endTick;
  int16_t sens = 1;
  for (auto _ : state) {
    AvanceRapideEtape(&position, &vitesse, sens);
    vitesse = std::max(vitesse, 161280 * 4);  // about four bars a step
    if (position >= fin || position <= 1) sens = static_cast<int16_t>(-sens);
    benchmark::DoNotOptimize(NumeroAffiche(p, MesureAuTemps(p, position, nullptr)));
    SetPlayerJouant(p);
    MontreCurseurJeu(p, position);
    SetPlayerJouant(nullptr);
  }
  state.counters["bars"] = p->measureCount;
  ClosePlayerDocument();
}
BENCHMARK(BM_WindStepAcrossTwoThousandBars)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(3)->ReportAggregatesOnly(true);

// The mixer panel over the 40-staff score: one volume drag step (the row under the mouse set, the
// mixer written into the 40 staves, the row drawn) and its meters, then a whole layout and
// drawing of the panel as every redraw of the player makes it.
void BM_MixerDragStepAndPanel(benchmark::State& state) {
  PlayerInstance* p = PlayerSur(state);
  if (p == nullptr) return;
  OuvreMixeur(p);
  const Rect r = RectVoieMixeur(0);
  if (NbEntreesMixeur(p) != kPortees || EmptyRect(&r)) {
    state.SkipWithError("no mixer rows");
    return;
  }
  PlayerClick(Point{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(r.left + 20)});
  int16_t h = static_cast<int16_t>(r.left + 4);
  for (auto _ : state) {
    h = static_cast<int16_t>(h + 7 > r.right - 22 ? r.left + 4 : h + 7);
    SuitSourisMixeur(p, true, Point{static_cast<int16_t>(r.top + 16), h});
    DessineVumetresMixeur(p);
    RedessineMixeur(p);
  }
  SuitSourisMixeur(p, false, Point{});
  state.counters["rows"] = NbPlacesMixeur();
  ClosePlayerDocument();
}
BENCHMARK(BM_MixerDragStepAndPanel)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// One follow step of the linear band over the 40-staff score as playback moves on by an eighth:
// the band drawn into its cached offscreen and copied to the area, the play bar blended over it
// (aim under 40 ms: a step runs every idle pass while the music plays).
void BM_LinearViewFollowStep(benchmark::State& state) {
  PlayerInstance* p = PlayerSur(state);
  if (p == nullptr) return;
  BasculeVueLineaire(p);
  PlugInDoDraw();
  if (!p->linearViewReady) {
    state.SkipWithError("no linear band");
    return;
  }
  int32_t t = 40 * kTicksRonde, fin = p->endTick;
  for (auto _ : state) {
    t = t + kTicksRonde / 8 >= fin ? 40 * kTicksRonde : t + kTicksRonde / 8;
    benchmark::DoNotOptimize(SuitLectureLineaire(p, t));
  }
  state.counters["staves"] = kPortees;
  BasculeVueLineaire(p);
  ClosePlayerDocument();
}
BENCHMARK(BM_LinearViewFollowStep)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

