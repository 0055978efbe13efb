// Opening a generated MIDI file of many instruments played in turn (a chord, then a quarter
// note a beat through each one's share of the beats; tests/support/MidiInstruments.h) the way
// File > Open does, with the shipped import settings (split staves and ornaments on): 128
// instruments x 1000 bars, twice the bars, twice and eight times the instruments. No outside
// path does the same work; the limit is under a second for 128 x 1000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/files/Chargement.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "formats/midi/FichiersMidi.h"
#include "tests/support/MidiInstruments.h"

#include "BenchScore.h"

namespace {

void Installe() {
  static bool fait = false;
  if (fait) return;
  fait = true;
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  InstalleFichiersMidi();
}

void BM_OuvreInstrumentsEnTour(benchmark::State& state) {
  Installe();
  const int instruments = static_cast<int>(state.range(0)), mesures = static_cast<int>(state.range(1));
  const std::vector<uint8_t> b = testsupport::MidiInstrumentsEnTour(instruments, mesures);
  const std::string path = "/tmp/midi_open_bench_" + std::to_string(getpid()) + ".mid";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  int32_t portees = 0, evenements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
    state.ResumeTiming();
    benchmark::DoNotOptimize(OnLoad(doc, path.c_str(), -1, false, kFichierInconnu, nullptr, true, true));
    state.PauseTiming();
    PartitionHandle s = doc->currentScore;
    portees = s != nullptr ? (*s)->staffCount : 0;
    evenements = 0;
    for (int16_t i = 0; i < portees; ++i) evenements += (*(*s)->staves[i])->eventCount;
    benchscore::LibereDocument(doc);
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.counters["KB"] = static_cast<double>(b.size()) / 1024.0;
  state.counters["staves"] = portees;
  state.counters["events"] = evenements;
}
BENCHMARK(BM_OuvreInstrumentsEnTour)
    ->Args({128, 1000})
    ->Args({128, 2000})
    ->Args({256, 1000})
    ->Args({1024, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
