// Playback of a generated score of 40 staves x 2000 measures x 8 eighth notes, every staff a
// MIDI staff (16 channels) with a 'Volu' and a 'Mid1' curve of 2000 points, its bytes counted
// by the MIDI back end's message hook: one sequencer step (AdvancePlayClock and
// PlaySequencerStep) over the whole play, as median and 99.9th percentile against the 5 ms
// of a step, with the main loop's idle pass preparing the events ahead every fourth step (its
// own figures); the start of play (preparation, lead, snapshots, outputs, up to the first step);
// SetPositionLecture at 1000 random positions; TicksEnMillisecondes once the map exists.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/Playback.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/audio/TempsLecture.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/Courbes.h"
#include "tests/support/PartitionsGenerees.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Horloge = std::chrono::steady_clock;

int64_t gOctets = 0;

struct Banc {
  PartitionHandle score = nullptr;
  Banc() {
    ServicesLecture s{};
    s.installeSortieSynthe = OuvreSortieSynthe;
    s.installeSortieMidi = InstalleSortieMidi;
    s.installeSortieSilence = InstalleSortieMuette;
    InstalleServicesLecture(s);
    GetCrochetsSortieMidi().message = [](PorteeHandle, int16_t, int32_t n, const uint8_t*) { gOctets += n; };
    GetCrochetsSortieMidi().ouverture = [](PorteeHandle, int16_t) { return true; };
    testsupport::Generation g;
    g.staves = 40;
    g.measures = 2000;
    g.notesPerMeasure = 8;
    score = testsupport::GenerePartition(g);
    (*score)->tempo = 120;
    auto* ins = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(g.staves * sizeof(InstrumentRecord)), FourCC("inst")));
    for (int i = 0; i < g.staves; ++i) {
      ins[i].enService = 1;
      ins[i].source = FourCC("midi");
      ins[i].canal = static_cast<int16_t>(i % 16);
      ins[i].programme = static_cast<int16_t>(i);
    }
    (*score)->instruments = ins;
    (*score)->instrumentCount = static_cast<int16_t>(g.staves);
    const int32_t fin = GetTempsDebutMesure(score, g.measures);
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle staff = (*score)->staves[i];
      (*staff)->instrumentIndex = i;
      (*staff)->fichier.IsPlayed = 1;
      (*staff)->playbackSwitch2 = 1;
      for (OSType code : {FourCC("Volu"), FourCC("Mid1")}) {
        const int32_t c = GetOuCreeCourbe(staff, code);
        Handle h = IxelNewHandleClear(2000 * static_cast<int32_t>(sizeof(PointCourbe)), FourCC("dcor"));
        auto* p = reinterpret_cast<PointCourbe*>(*h);
        for (int32_t k = 0; k < 2000; ++k) p[k] = PointCourbe{static_cast<int32_t>(int64_t{fin} * k / 2000), static_cast<int16_t>(k % 100), 0};
        auto* r = reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves) + c;
        r->points = h;
        r->NumberOfValues = 2000;
      }
    }
  }
  static Banc& Partage() {
    static Banc b;
    return b;
  }
};

double Centile(std::vector<double>& v, double q) {
  if (v.empty()) return 0.0;
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
  return v[i];
}

// The whole play, one step at a time; the figures are the counters (microseconds).
void BM_SequencerStep(benchmark::State& state) {
  Banc& b = Banc::Partage();
  std::vector<double> us, idle;
  for (auto _ : state) {
    if (!DemarreLecturePartition(b.score, 1)) {
      state.SkipWithError("the play did not start");
      return;
    }
    us.clear();
    us.reserve(900000);
    idle.clear();
    idle.reserve(250000);
    ResetLecturesPartitionPendantPas();
    while (!GetEtatLecture().finAtteinte.load()) {
      // The main loop's idle pass every fourth step (20 ms), on its own figures.
      if (us.size() % 4 == 0) {
        const auto i0 = Horloge::now();
        AvanceJeuPrepare();
        idle.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - i0).count());
      }
      const auto t0 = Horloge::now();
      AdvancePlayClock();
      PlaySequencerStep();
      us.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - t0).count());
    }
    StoppeLecture(0, 0);
  }
  state.counters["steps"] = static_cast<double>(us.size());
  state.counters["median_us"] = Centile(us, 0.5);
  state.counters["p999_us"] = Centile(us, 0.999);
  state.counters["max_us"] = Centile(us, 1.0);
  state.counters["idle_median_us"] = Centile(idle, 0.5);
  state.counters["idle_p999_us"] = Centile(idle, 0.999);
  state.counters["idle_max_us"] = Centile(idle, 1.0);
  // Events the steps had to read from the score (none when the idle pass keeps ahead).
  state.counters["unprepared_reads"] = GetLecturesPartitionPendantPas();
  state.counters["bytes"] = static_cast<double>(gOctets);
}
BENCHMARK(BM_SequencerStep)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartOfPlay(benchmark::State& state) {
  Banc& b = Banc::Partage();
  for (auto _ : state) {
    if (!DemarreLecturePartition(b.score, 1)) {
      state.SkipWithError("the play did not start");
      return;
    }
    AdvancePlayClock();
    PlaySequencerStep();
    state.PauseTiming();
    StoppeLecture(0, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartOfPlay)->Unit(benchmark::kMillisecond);

void BM_SetPositionLecture(benchmark::State& state) {
  Banc& b = Banc::Partage();
  if (!DemarreLecturePartition(b.score, 1)) {
    state.SkipWithError("the play did not start");
    return;
  }
  const int32_t fin = GetTempsDebutMesure(b.score, (*b.score)->measureCount);
  uint32_t x = 12345;
  std::vector<double> us;
  for (auto _ : state) {
    us.clear();
    for (int i = 0; i < 1000; ++i) {
      const int32_t t = static_cast<int32_t>(testsupport::Suivant(&x) % static_cast<uint32_t>(fin));
      const auto t0 = Horloge::now();
      SetPositionLecture(t);
      us.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - t0).count());
    }
  }
  state.counters["median_us"] = Centile(us, 0.5);
  StoppeLecture(0, 0);
}
BENCHMARK(BM_SetPositionLecture)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TicksEnMillisecondes(benchmark::State& state) {
  Banc& b = Banc::Partage();
  const int32_t fin = GetTempsDebutMesure(b.score, (*b.score)->measureCount);
  benchmark::DoNotOptimize(TicksEnMillisecondes(b.score, 0, 1));
  uint32_t x = 99;
  for (auto _ : state)
    benchmark::DoNotOptimize(TicksEnMillisecondes(b.score, static_cast<int32_t>(testsupport::Suivant(&x) % static_cast<uint32_t>(fin)), 1));
}
BENCHMARK(BM_TicksEnMillisecondes)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
