// The embedded player's page follow, one idle pass: a score of about 120 pages played near its
// end, the page of the system heard found from the start of the layout and the cursor moved.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/TimeModel.h"
#include "player/EmbeddedPlayer.h"
#include "player/GluePlayer.h"
#include "tests/support/DocumentNatif.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMesures = 3930;

// One staff of quarters over kMesures bars, written as a native score file.
bool EcritPartition(const std::string& path) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(d);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  for (int32_t i = 0; i < kMesures * 4; ++i) {
    const int32_t n = (*staff)->eventCount;
    if (!InsereEvenement(staff, n)) break;
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, static_cast<int8_t>(60 + i % 12), 40320);
  }
  return testsupport::EcritEtLibereDocument(path, d);
}

void BM_PlayerFollowNearTheEndOf120Pages(benchmark::State& state) {
  InstalleHooksMoteur();
  InstallShellHooks();
  IxelInitGraphics(nullptr, 0);
  PlayerInit(nullptr);
  const std::string path = "/tmp/player_follow_bench_" + std::to_string(getpid()) + ".vor";
  if (!EcritPartition(path) || !PlayerLoadFile(path.c_str(), true)) {
    state.SkipWithError("the score was not made");
    return;
  }
  std::remove(path.c_str());
  PortRecord* port = NewOffscreenPort(600, 800, 32, 1);
  SetPort(port);
  const Rect frame{0, 0, 800, 600};
  PlayerSetFrame(&frame);
  PlugInDoDraw();
  PlayerInstance* p = GetEmbeddedPlayer();
  PartitionHandle score = p->document->currentScore;
  SetPlayerJouant(p);
  // Two times a beat apart in the last bars: the cursor moves, the page stays.
  const int32_t t0 = GetTempsDebutMesure(score, kMesures - 3), t1 = t0 + 40320;
  MontreCurseurJeu(p, t0);
  int64_t pas = 0;
  for (auto _ : state) {
    MontreCurseurJeu(p, (pas++ & 1) ? t1 : t0);
    benchmark::ClobberMemory();
  }
  state.counters["pages"] = p->pageCount;
  state.counters["page"] = p->page;
  SetPlayerJouant(nullptr);
  PlayerUnload();
  DisposePort(port);
}
BENCHMARK(BM_PlayerFollowNearTheEndOf120Pages)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
