// The sound path's own costs: the PCM feed per 5 ms block with a renderer that only fills its
// buffer (the recording PCM as the device), one MIDI message through the recording sequencer,
// and the output choice of every staff of a 40-staff score at play start. The C library's
// memset of the same block stands beside the feed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/SortiePcm.h"
#include "toolkit/sound/IxelPcmFake.h"
#include "toolkit/sound/IxelSeqFake.h"

namespace {

constexpr int32_t kTramesBloc = 220;
constexpr int32_t kOctetsBloc = kTramesBloc * 4;

void Remplit(void* buffer, int32_t bytes) { std::memset(buffer, 0x11, static_cast<size_t>(bytes)); }
int32_t RendBlocs(const ReglagesDigit*, void* buffer, int32_t frames) {
  auto* b = static_cast<uint8_t*>(buffer);
  int32_t n = 0;
  for (; frames - n >= kTramesBloc; n += kTramesBloc, b += kOctetsBloc) Remplit(b, kOctetsBloc);
  return n;
}

// One feed pass per iteration: one buffer (8 blocks) rendered and written; the figure is per block.
void BM_AlimentationParBloc(benchmark::State& state) {
  ResetEngineGlobals();
  PcmFake* fake = InstallePcmFake();
  SetPeripheriqueConfiguration(0, "bench_out", "bench_out");
  ServicesJeuMidi services{};
  services.rendBlocs = RendBlocs;
  InstalleServicesJeuMidi(&services);
  ReglagesDigit reglages = *GetReglagesDigit();
  if (!OpenDigitalOutput(&reglages)) {
    state.SkipWithError("the recording PCM did not open");
    return;
  }
  int64_t blocs = 0;
  for (auto _ : state) {
    fake->disponible = 1 << 20;
    int32_t n = 0;
    AlimenteSortieDigit(&n);
    blocs += n / kTramesBloc;
    if (fake->octets.size() > (16u << 20)) fake->octets.clear();
  }
  state.SetItemsProcessed(blocs);
  CloseDigitalOutput(true);
  InstalleServicesJeuMidi(nullptr);
  RetirePcmFake();
}

void BM_MemsetBloc(benchmark::State& state) {
  std::vector<uint8_t> b(kOctetsBloc);
  for (auto _ : state) {
    Remplit(b.data(), kOctetsBloc);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_EnvoieMessageMidi(benchmark::State& state) {
  ResetEngineGlobals();
  InstalleSeqFake();
  SeqFakeAjoutePort(20, 0, "Synth", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
  SetPeripheriqueConfiguration(4, "Synth:In", "20:0");
  if (!OuvreSortieMidi(0)) {
    state.SkipWithError("the recording sequencer did not open");
    return;
  }
  const uint8_t note[3] = {0x90, 60, 64};
  int64_t n = 0;
  for (auto _ : state) {
    EnvoieMessageMidi(nullptr, 0, 3, note);
    if (++n % 4096 == 0) SeqFakeEffaceEnvois();
  }
  state.SetItemsProcessed(state.iterations());
  FermeSortiesMidi();
  RetireSeqFake();
}

bool Installe(PorteeRecord*) { return true; }

// Binding the 40 staves of a score to their outputs (the installers do nothing).
void BM_ChoisitSortiePortee40(benchmark::State& state) {
  ResetEngineGlobals();
  ServicesLecture lecture{};
  lecture.installeSortieSynthe = Installe;
  lecture.installeSortieMidi = Installe;
  lecture.installeSortieSilence = Installe;
  InstalleServicesLecture(lecture);
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = doc != nullptr ? NouvellePartition(doc) : nullptr;
  if (score == nullptr) {
    state.SkipWithError("no score");
    return;
  }
  std::vector<PorteeHandle> portees;
  for (int i = 0; i < 40; ++i) {
    PorteeHandle p = CreePorteeAvecClef(score, 0, 1, false);
    if (p == nullptr || NouvelInstrument(p) == 0) {
      state.SkipWithError("no staff");
      return;
    }
    (*score)->instruments[(*p)->instrumentIndex].source = FourCC(i % 2 ? "midi" : "obsn");
    portees.push_back(p);
  }
  for (auto _ : state) {
    for (PorteeHandle p : portees) benchmark::DoNotOptimize(ChoisitSortiePortee(score, p));
    for (PorteeHandle p : portees) LibereSortiePortee(score, p);
  }
  state.SetItemsProcessed(state.iterations() * 40);
  ResetServicesLecture();
}

}  // namespace

BENCHMARK(BM_AlimentationParBloc);
BENCHMARK(BM_MemsetBloc);
BENCHMARK(BM_EnvoieMessageMidi);
BENCHMARK(BM_ChoisitSortiePortee40)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
