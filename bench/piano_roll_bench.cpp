// A piano-roll group of 8 tracks holding 10^4 notes over 200 bars, its visible area redrawn in
// the scrolled view of a 1280 x 740 window at 100 % and 400 % zoom and after one scroll step,
// against painting the same number of rectangles with the toolkit's plain fill (the limit);
// and the key queue's throughput.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "bench/BenchMusicFont.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/tools/pianoroll/DessinPianoRoll.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int16_t kLargeur = 1280, kHauteur = 740;
constexpr int kPistes = 8, kMesures = 200, kNotesParPiste = 1250;

int32_t gDefilement = 0;
int32_t gNotes = 0;  // boxes drawn by the last redraw

struct Banc {
  DocumentPartition* doc = nullptr;
  PortRecord* port = nullptr;
  PorteeHandle tete = nullptr;  // the group's first track, whose keyboard the keys go to
  Banc() {
    benchmusicfont::ChargePoliceMusique();
    CableSymbolesPortee();
    CableDessinPortee();
    CablePianoRoll();
    RappelsPianoRoll roll = RappelsRoll();
    roll.dessineSymbole = [](PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                             int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link, int32_t o1,
                             int32_t o2) {
      if (events[n].pitch >= 0) gNotes++;
      return DessineEvenementPianoRoll(staff, x, measureX, events, time, n, count, measure, link, o1, o2);
    };
    InstalleRappelsPianoRoll(roll);
    EngineHooks h{};
    h.xDefilement = [](DocumentPartition*) { return gDefilement; };
    InstallEngineHooks(h);
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(kMesures, &score);
    PorteeHandle pistes[kPistes] = {};
    for (int k = 0; k < kPistes; k++) {
      PorteeHandle p = CreePorteeAvecClef(score, TypePorteePianoRoll, ClefSol, false);
      InstallePianoRoll(p);
      (*p)->pitchLow = 48;
      (*p)->pitchHigh = 72;
      (*p)->baseLine = 200;
      (*p)->staffHeight = 420;
      (*p)->joinToNext = k < kPistes - 1;
      (*p)->groupRole = 2;
      // 25 eighths of every 32 sound, the others are rests: 1250 notes over the 200 bars.
      std::vector<testsupport::NoteGravee> notes;
      for (int i = 0; i < kMesures * 8; i++)
        notes.push_back({(i % 32) < 25 ? 48 + (i * 7 + k * 5) % 25 : -1, testsupport::kCroche});
      testsupport::AjouteNotesGravees(p, notes);
      pistes[k] = p;
    }
    AttribueCouleursGroupe(pistes[0]);
    tete = pistes[0];
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    port = NewOffscreenPort(kLargeur, kHauteur, 32, 1);
    SetPort(port);
  }
  ~Banc() {
    DisposePort(port);
    testsupport::LiberePartitionGravee(doc);
  }
  void Zoom(int16_t dpi) { testsupport::PrepareVueDefilee(doc, dpi, kLargeur, kHauteur); }
  void Redessine() {
    const Rect tout{0, 0, kHauteur, kLargeur};
    gNotes = 0;
    DrawScoreView(doc, port, &tout);
  }
};

Banc& Partage() {
  static Banc b;
  return b;
}

void Redraw(benchmark::State& state, int16_t dpi, bool defile) {
  Banc& b = Partage();
  b.Zoom(dpi);
  gDefilement = 0;
  const int32_t pas = 16;  // one scroll step of the bar's arrow
  for (auto _ : state) {
    if (defile) gDefilement = gDefilement == 0 ? pas : 0;
    b.Redessine();
  }
  state.counters["notes"] = gNotes;
  gDefilement = 0;
}
void BM_PianoRollRedraw100(benchmark::State& state) { Redraw(state, 72, false); }
void BM_PianoRollRedraw400(benchmark::State& state) { Redraw(state, 288, false); }
void BM_PianoRollScrollStep(benchmark::State& state) { Redraw(state, 72, true); }
BENCHMARK(BM_PianoRollRedraw100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PianoRollRedraw400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PianoRollScrollStep)->Unit(benchmark::kMillisecond);

// As many plain 40 x 14 rectangles as the 100 % redraw drew boxes.
void BM_PianoRollPlainFillLimit(benchmark::State& state) {
  Banc& b = Partage();
  b.Zoom(72);
  b.Redessine();
  const int32_t n = gNotes;
  SetPort(b.port);
  for (auto _ : state) {
    EraseRect(&b.port->portRect);
    for (int32_t i = 0; i < n; i++) {
      const int16_t x = static_cast<int16_t>((i * 53) % (kLargeur - 40)), y = static_cast<int16_t>((i * 17) % (kHauteur - 14));
      const Rect r{y, x, static_cast<int16_t>(y + 14), static_cast<int16_t>(x + 40)};
      ForeColor(kBlueColor);
      PaintRect(&r);
    }
  }
  state.counters["rectangles"] = n;
}
BENCHMARK(BM_PianoRollPlainFillLimit)->Unit(benchmark::kMillisecond);

// The key queue as the timer thread fills it: 16 key-downs and their key-ups, each batch
// drained (and the keys drawn) as the main loop does; the rate is in key changes.
void BM_PianoRollKeyQueue(benchmark::State& state) {
  Banc& b = Partage();
  b.Zoom(72);
  (*b.tete)->pianoRoll.rollShowKeyboard = 1;
  SetPort(b.port);
  for (auto _ : state) {
    for (int32_t k = 0; k < 16; k++) PianoRollNoteOn(b.tete, 52 + k);
    AppliqueClesPianoRoll(b.tete);
    for (int32_t k = 0; k < 16; k++) PianoRollNoteOff(b.tete, 52 + k);
    AppliqueClesPianoRoll(b.tete);
  }
  state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_PianoRollKeyQueue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
