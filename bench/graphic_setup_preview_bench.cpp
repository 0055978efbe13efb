// The graphic setup dialog's previews, which every knob change redraws: the slurs tab (a
// throw-away score of 32 sixteenths under five slurs made, shaped and drawn through a 384 x 114
// offscreen), the lyrics tab (two verses of lyric lines) and the chord diagrams tab (four
// diagrams drawn at zoom 216 and scaled into the item).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/prefs/ApercusGraphicSetup.h"
#include "app/shell/ObservateursShell.h"
#include "app/shell/Shell.h"
#include "bench/BenchMusicFont.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

struct BancApercus {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PortRecord* port = nullptr;
  SourceApercus source;

  BancApercus() {
    benchmusicfont::ChargePoliceMusique();
    InstallShellHooks();
    InstalleRappelsLigaturesShell();
    InstalleRappelsDessinPorteeShell();
    InstalleRappelsTypesPorteeShell();
    InstalleObservateursModele();
    InstalleServicesDocuments(ServicesDocuments{});
    SetZoomResolution(72);
    doc = testsupport::NouveauDocumentMesures(4, &score);
    CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ReprendCalculs(score);
    source.doc = doc;
    port = NewOffscreenPort(390, 120, 32, 1);
    SetPort(port);
  }
  ~BancApercus() {
    DisposePort(port);
    testsupport::LiberePartitionGravee(doc);
  }
};

void Apercu(benchmark::State& state, int16_t tab) {
  BancApercus b;
  const Rect r{0, 0, 120, 390};
  for (auto _ : state) DessineApercuOnglet(b.source, tab, 9, &r);
}

void BM_SlursPreview(benchmark::State& state) { Apercu(state, 9); }
BENCHMARK(BM_SlursPreview)->Unit(benchmark::kMillisecond);

void BM_LyricsPreview(benchmark::State& state) { Apercu(state, 12); }
BENCHMARK(BM_LyricsPreview)->Unit(benchmark::kMillisecond);

void BM_ChordDiagramsPreview(benchmark::State& state) { Apercu(state, 14); }
BENCHMARK(BM_ChordDiagramsPreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
