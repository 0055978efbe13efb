// The play kit's paths a musician waits on: the expansions of one sequencer step (40 staves
// each starting a four-note chord trilled over a whole note), a change bracket on a score that
// is not played, and the audio tracks' block conversion (32 tracks at 48000 Hz in 24 bits
// resampled into 220-frame blocks) with the longest hold of lock 257 by a ring fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/hooks/ServicesLecture.h"
#include "engine/score/InstrumentRecord.h"
#include "tests/support/PartitionsGenerees.h"
#include "engine/playback/ExpansionNotes.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/Playback.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/audio/Flux.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SortiesSon.h"
#include "tests/support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Horloge = std::chrono::steady_clock;

// A score of n staves of the kind, each staff's events made by `remplit`.
template <typename F>
PartitionHandle Partition(int n, int32_t kind, F remplit) {
  PartitionHandle score = testsupport::NewScoreOfMeasures(8);
  (*score)->tempo = 120;
  auto* list = reinterpret_cast<PorteeHandle*>(
      IxelNewPtrClear(static_cast<int32_t>(n * sizeof(PorteeHandle)), FourCC("T060")));
  // The list is attached to the score only after the last callback has run, so `remplit` must work
  // through the staff it receives: `(*score)->staves` doesn't hold the new staves yet.
  for (int i = 0; i < n; ++i) {
    list[i] = testsupport::NewScoreStaff(score, kind);
    remplit(list[i]);
  }
  (*score)->staves = list;
  (*score)->staffCount = static_cast<int16_t>(n);
  return score;
}

// Appends one event at the end of the staff. The index is read before the insertion and the events
// handle dereferenced after it, since growing the block may move it. A refused insertion leaves
// the staff without that event.
void Ajoute(PorteeHandle staff, int pitch, int32_t duree, uint8_t flags) {
  const int32_t i = (*staff)->eventCount;
  if (!InsereEvenement(staff, i)) return;
  EvenementRecord& r = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
  InitSymbole(&r, static_cast<int16_t>(pitch), duree);
  r.flags = flags;
}

// Takes the vector by value, so sorting leaves the caller's samples in time order. The index is q
// times the size, rounded down: 20 samples at 0.5 give index 10, the upper of the two middle
// values. The clamp matters for q = 1, which would otherwise index one past the end.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// The budget is published under the name given in `budget`, beside the measured figures; nothing
// here compares them or fails the run.
void Rapporte(benchmark::State& state, const std::vector<double>& us, const char* budget, double budgetUs) {
  state.counters["median_us"] = Quantile(us, 0.5);
  state.counters["p999_us"] = Quantile(us, 0.999);
  state.counters[budget] = budgetUs;
}

void BM_ExpansionsDUnPas(benchmark::State& state) {
  PartitionHandle score = Partition(40, TypePorteeNotation, [](PorteeHandle staff) {
    // Pitches 60, 64, 68 and 72, with flag 1 on all but the last note of the chord. The duration
    // 161280 is a whole note, four times the 40320 of a quarter.
    for (int k = 0; k < 4; ++k) Ajoute(staff, 60 + 4 * k, 161280, k < 3 ? 1 : 0);
    for (int k = 0; k < 4; ++k) {
      const int16_t s = GetOuCreeObjetSymbole(staff, k);
      ObjetPortee* o = s >= 0 ? GetSlotPortee(staff, s) : nullptr;
      // A note whose symbol object can't be had stays untrilled, which would show as a lower
      // entries_per_step.
      if (o == nullptr) continue;
      o->trille = 1;
      o->paramTrille[0] = 1;
      o->paramTrille[1] = 32;
      o->paramTrille[2] = 100;
      o->intervalleTrille = 2;
    }
  });
  std::vector<double> us;
  int64_t entrees = 0;
  for (auto _ : state) {
    const auto t0 = Horloge::now();
    // One sample covers all 40 staves, so 160 calls of ExpandeEvenement. The played-note count
    // goes back to zero for each staff first; otherwise entries would pile up from one step to the
    // next and the later samples would measure a fuller table.
    for (int i = 0; i < 40; ++i) {
      PorteeHandle staff = (*score)->staves[i];
      (*staff)->nbNotesJouees = 0;
      TableNotesJouees t = TableNotesPortee(staff, 0);
      for (int16_t k = 0; k < 4; ++k) {
        // The event is copied out of the handle's block, so the pointer passed on refers to a
        // local that stays put during the expansion.
        const EvenementRecord e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[k];
        ExpandeEvenement(staff, &t, k, &e, 0, true);
      }
      entrees += (*staff)->nbNotesJouees;
    }
    us.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - t0).count());
  }
  Rapporte(state, us, "step_budget_us", 5000);
  state.counters["entries_per_step"] = static_cast<double>(entrees) / static_cast<double>(us.size());
}
// The fixed count gives the 99.9th percentile something to rest on: about 20 of the 20000 samples
// lie above it.
BENCHMARK(BM_ExpansionsDUnPas)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_BlocageHorsJeu(benchmark::State& state) {
  // This score is never started or set as the played one, so the bracket is timed on its path
  // outside play.
  PartitionHandle score = Partition(4, TypePorteeNotation, [](PorteeHandle staff) { Ajoute(staff, 60, 40320, 0); });
  for (auto _ : state) {
    DebutBlocageMaj(score);
    FinBlocageMaj(score);
    benchmark::DoNotOptimize(score);
  }
}
BENCHMARK(BM_BlocageHorsJeu)->Unit(benchmark::kNanosecond);

void BM_MixeBlocFluxAudio(benchmark::State& state) {
  constexpr int kPistes = 32;
  constexpr int32_t kTrames = 48000 * 20;  // twenty seconds a track
  std::vector<uint8_t> echantillons(static_cast<size_t>(kTrames) * 3);
  for (int32_t i = 0; i < kTrames; ++i) {
    // A sawtooth from -4000000 to 3999999, inside the signed 24-bit range. The largest product,
    // about 938 million, still fits in 32 bits. Each value is stored in three bytes, lowest first.
    const int32_t v = (i * 977) % 8000000 - 4000000;
    echantillons[3 * static_cast<size_t>(i)] = static_cast<uint8_t>(v);
    echantillons[3 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(v >> 8);
    echantillons[3 * static_cast<size_t>(i) + 2] = static_cast<uint8_t>(v >> 16);
  }
  PartitionHandle score = Partition(kPistes, TypePorteeAudio, [&](PorteeHandle staff) {
    (*staff)->sampleRate = 48000;
    (*staff)->sampleBits = 24;
    (*staff)->fichier.IsPlayed = 1;
    (*staff)->playbackSwitch2 = 1;
    (*staff)->volume = 100;
    (*staff)->streamNumber = CreeFlux("b", 0, 1, 48000, 24);
    WriteFluxNatifPos((*staff)->streamNumber, 0, echantillons.data(), kTrames);
  });
  SetDrapeauRendu(true);
  if (!InitDigitalOutput(score, GetReglagesDigit())) {
    state.SkipWithError("no digital output");
    return;
  }
  SetPartitionJouee(score, nullptr);
  std::vector<int32_t> out(2 * 220);
  std::vector<double> us, remplissages;
  int64_t blocs = 0;
  for (auto _ : state) {
    const auto t0 = Horloge::now();
    // Streams are numbered from 1. A sample is one 220-frame block from each of the 32 tracks, all
    // into the same buffer.
    for (int c = 1; c <= kPistes; ++c) blocs += MixeBlocFluxAudio(c, 100, 18, out.data(), 220);
    us.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - t0).count());
    // The rings kept filled as the sound service does, each pass timed (it holds lock 257).
    if (us.size() % 20 == 0) {
      // Runs after the block sample is taken, so a fill never counts in median_us or p999_us,
      // though it does count in the benchmark's own time. One fill follows every 20 passes, or
      // 4400 output frames.
      const auto r0 = Horloge::now();
      PrechargeFluxAudio();
      remplissages.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - r0).count());
    }
  }
  Rapporte(state, us, "block_budget_us", 250);
  state.counters["blocks_converted"] = static_cast<double>(blocs);
  // With fewer than 20 passes there is no fill to report, and the maximum of an empty range must
  // not be dereferenced.
  state.counters["longest_fill_us"] = remplissages.empty() ? 0 : *std::max_element(remplissages.begin(), remplissages.end());
  SetPartitionJouee(nullptr, nullptr);
  ArreteSortieSonDirect(true);
  SetDrapeauRendu(false);
}
// 3000 blocks of 5 ms are about 15 seconds of sound, so the twenty-second tracks don't run out
// during the measurement.
BENCHMARK(BM_MixeBlocFluxAudio)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The pause heard when a played score is edited: a played score of 40 MIDI staves x 2000
// measures, a change bracket opened and closed (the rebuild and the resumed output) a bar on.
void BM_PauseEditionEnJeu(benchmark::State& state) {
  ServicesLecture sl{};
  sl.installeSortieSynthe = OuvreSortieSynthe;
  sl.installeSortieMidi = InstalleSortieMidi;
  sl.installeSortieSilence = InstalleSortieMuette;
  InstalleServicesLecture(sl);
  // The message hook drops the bytes and the opening hook accepts every output, so play starts
  // without a MIDI device and no device time enters the figures.
  GetCrochetsSortieMidi().message = [](PorteeHandle, int16_t, int32_t, const uint8_t*) {};
  GetCrochetsSortieMidi().ouverture = [](PorteeHandle, int16_t) { return true; };
  testsupport::Generation g;
  g.staves = 40;
  g.measures = 2000;
  g.notesPerMeasure = 8;
  PartitionHandle score = testsupport::GenerePartition(g);
  (*score)->tempo = 120;
  auto* ins = reinterpret_cast<InstrumentRecord*>(
      IxelNewPtrClear(static_cast<int32_t>(g.staves * sizeof(InstrumentRecord)), FourCC("inst")));
  for (int i = 0; i < g.staves; ++i) {
    ins[i].enService = 1;
    ins[i].source = FourCC("midi");
    // The 40 instruments share 16 channels: staves 0, 16 and 32 all use channel 0.
    ins[i].canal = static_cast<int16_t>(i % 16);
  }
  (*score)->instruments = ins;
  (*score)->instrumentCount = static_cast<int16_t>(g.staves);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    (*staff)->instrumentIndex = i;
    (*staff)->fichier.IsPlayed = 1;
    (*staff)->playbackSwitch2 = 1;
  }
  if (!DemarreLecturePartition(score, 1)) {
    state.SkipWithError("the play did not start");
    return;
  }
  // 400 steps of 5 ms are 2 seconds, one bar of eight eighths at tempo 120. They run before the
  // timed loop, so the edits fall in the middle of play.
  for (int k = 0; k < 400; ++k) {
    AdvancePlayClock();
    PlaySequencerStep();
  }
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = Horloge::now();
    DebutBlocageMaj(score);
    FinBlocageMaj(score);
    // The sample includes the first step after the bracket, so it ends once the sequencer has run
    // again, not merely when the bracket closes.
    AdvancePlayClock();
    PlaySequencerStep();
    us.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - t0).count());
  }
  state.counters["median_ms"] = Quantile(us, 0.5) / 1000;
  state.counters["aim_ms"] = 100;
  StoppeLecture(0, 0);
}
BENCHMARK(BM_PauseEditionEnJeu)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
