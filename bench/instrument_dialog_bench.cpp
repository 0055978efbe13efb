// The instrument dialog opened on a piano staff over the sound base the build converts from the
// TimGM6mb SoundFont: its sound bank page made, its knobs, its families and the family's sounds
// filled and drawn, then closed (BM_OuvreDialogueInstrument; aim: under 100 ms), beside the
// two lists' rows gathered from the same sound index into plain strings (BM_LignesIndexSons).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/resources/IxelResources.h"

namespace {

namespace fs = std::filesystem;

using benchinstall::Construit;

// A fresh install whose system sound folder is the build's converted base, the application's
// resources open and one score with a piano staff.
struct Installation {
  std::string root;
  bool ok = false;
  int16_t ressources = 0;
  DocumentPartition* doc = nullptr;
  PorteeHandle portee = nullptr;
  Installation() {
    const std::string sons = Construit() + "/resources/ZOVurev";
    if (!fs::exists(sons + "/Lumo.sdb/Lumo.rsr")) return;
    IxelInitGraphics(nullptr, 0);
    InitDialogs();
    ressources = OpenResFile((Construit() + "/resources/Tessaro.rsr").c_str());
    root = benchinstall::PrepareInstallation("instrument_dialog_bench");
    if (ressources <= 0 || InitDossiersInstallation(nullptr, 0) != kDossiersOK) return;
    DefinitDossiersSystemeBase(sons.c_str(), nullptr);
    InitCheminDigitUser();
    if (!ReinitialiseBaseDeSon()) return;
    doc = NouvelEnregistrementDocument();
    doc->currentScore = NouvellePartition(doc);
    portee = AjoutePorteeAvecClef(doc->currentScore, 0, 1);
    ok = portee != nullptr && NouvelInstrument(portee) == 1;
  }
  ~Installation() {
    FermeBaseDeSon();
    if (ressources > 0) CloseResFile(ressources);
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

Installation& Install() {
  static Installation i;
  return i;
}

// Every dialog is answered with Cancel at its first turn.
void Annule(DialogPtr dialog, void*) { PostDialogItemClick(dialog, 2); }

void BM_OuvreDialogueInstrument(benchmark::State& state) {
  Installation& i = Install();
  if (!i.ok) {
    state.SkipWithError("no converted sound base in the build");
    return;
  }
  SetModalEventSource(Annule, nullptr);
  int64_t lignes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DialogueInstrument(i.doc, i.portee, 0, false, nullptr));
    ++lignes;
  }
  SetModalEventSource(nullptr, nullptr);
  state.counters["opened"] = static_cast<double>(lignes);
}
BENCHMARK(BM_OuvreDialogueInstrument)->Unit(benchmark::kMillisecond);

// The plain path: the sixteen family names and the piano family's sound names of the index.
void BM_LignesIndexSons(benchmark::State& state) {
  Installation& i = Install();
  if (!i.ok) {
    state.SkipWithError("no converted sound base in the build");
    return;
  }
  for (auto _ : state) {
    std::vector<std::string> familles, sons;
    for (int16_t f = 1; f <= 16; ++f) familles.emplace_back(GetChaineListe(1033, f));
    for (int32_t k = 0; k < GetNbSonsBase(); ++k)
      if (GetEntreeIndex(k)->number >= 0 && GetEntreeIndex(k)->number < 800) sons.emplace_back(GetEntreeIndex(k)->name);
    benchmark::DoNotOptimize(sons.data());
  }
}
BENCHMARK(BM_LignesIndexSons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
