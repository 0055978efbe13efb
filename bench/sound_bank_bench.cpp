// The sound base converted at build time from the TimGM6mb SoundFont: the start with its
// cache and without it (the scan of every bank file and the cache written), beside FluidSynth
// loading the same SoundFont; the samples of a 16-instrument General MIDI score and its drum
// kit loaded as Play loads them; sample conversions of a 10 s sample; the converter's run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/BenchProgram.h"
#include "bench/BenchInstall.h"
#include "engine/instruments/Instruments.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

using benchinstall::Construit;

// A fresh install and user folder whose system sound folder is the build's converted base;
// the first start copies the base and writes its cache.
struct Installation {
  std::string root, cache;
  bool ok = false;
  Installation() {
    const std::string sons = Construit() + "/resources/ZOVurev";
    if (!fs::exists(sons + "/Lumo.sdb/Lumo.rsr")) return;
    root = benchinstall::PrepareInstallation("sound_bank_bench");
    if (InitDossiersInstallation(nullptr, 0) != kDossiersOK) return;
    DefinitDossiersSystemeBase(sons.c_str(), nullptr);
    InitCheminDigitUser();
    ok = ReinitialiseBaseDeSon();
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.path().filename() == "Lumo-FileCache.dat") cache = e.path().string();
  }
  ~Installation() {
    FermeBaseDeSon();
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

Installation& Base() {
  static Installation installation;
  return installation;
}

void BM_StartWithCache(benchmark::State& state) {
  if (!Base().ok || Base().cache.empty()) return state.SkipWithError("no converted sound base in the build");
  for (auto _ : state) {
    FermeBaseDeSon();
    if (!ReinitialiseBaseDeSon()) return state.SkipWithError("the base did not load");
  }
  state.counters["sounds"] = GetNbSonsBase();
}

void BM_StartWithoutCache(benchmark::State& state) {
  if (!Base().ok || Base().cache.empty()) return state.SkipWithError("no converted sound base in the build");
  for (auto _ : state) {
    FermeBaseDeSon();
    std::remove(Base().cache.c_str());
    if (!ReinitialiseBaseDeSon()) return state.SkipWithError("the base did not load");
  }
  if (!fs::exists(Base().cache)) state.SkipWithError("no cache written");
}

// FluidSynth loading the same SoundFont, and its start alone for the process's share.
void BM_FluidSynthLoad(benchmark::State& state) {
  if (!fs::exists(kSoundFont)) return state.SkipWithError("no SoundFont");
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"fluidsynth", "-n", "-i", "-q", "-a", "file", "-o", "audio.file.name=/dev/null", kSoundFont}))
      return state.SkipWithError("fluidsynth failed");
}
void BM_FluidSynthStartAlone(benchmark::State& state) {
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"fluidsynth", "--version"})) return state.SkipWithError("fluidsynth failed");
}

// The sixteen programs and the kit's keys of a General MIDI score, loaded as Play loads them.
void BM_LoadScoreSamples(benchmark::State& state) {
  if (!Base().ok) return state.SkipWithError("no converted sound base in the build");
  static const int kPrograms[] = {0, 4, 19, 24, 32, 40, 41, 42, 48, 52, 56, 60, 65, 71, 73, 88};
  std::vector<int32_t> sounds;
  for (int p : kPrograms) sounds.push_back(p * 100);
  for (int key = 35; key <= 81; ++key) sounds.push_back(20000 + key);
  auto ins = std::make_unique<InstrumentRecord>();
  int64_t zones = 0;
  for (auto _ : state) {
    OubliePositionsEchantillons();
    zones = 0;
    for (int32_t s : sounds) {
      *ins = InstrumentRecord{};
      ins->numero = s;
      if (!ChargeEchantillonsInstrument(ins.get())) return state.SkipWithError("a sound did not load");
      zones += ins->sons.modele.NumberOfDigitalSounds;
      LibereEchantillonsInstrument(ins.get());
    }
  }
  state.counters["instruments"] = static_cast<double>(sounds.size());
  state.counters["zones"] = static_cast<double>(zones);
}

Handle DixSecondes(uint16_t bits) {
  const int32_t n = 441000;
  EnteteEchantillon h{};
  h.bits = bits;
  h.rate = 44100u << 16;
  h.valeurs[2] = n;
  Handle s = IxelNewHandle(static_cast<int32_t>(sizeof h) + n * bits / 8, FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  uint8_t* d = reinterpret_cast<uint8_t*>(*s) + sizeof h;
  for (int32_t i = 0; i < n; ++i) {
    const double v = std::sin(i * 2 * M_PI * 440 / 44100);
    if (bits == 8) {
      d[i] = static_cast<uint8_t>(128 + 100 * v);
    } else {
      const int16_t w = static_cast<int16_t>(20000 * v);
      std::memcpy(d + 2 * i, &w, 2);
    }
  }
  return s;
}

void BM_Resample44To22(benchmark::State& state) {
  Handle s = DixSecondes(16);
  for (auto _ : state) {
    Handle out = CvtBuffDugit(s, 16, 22050u << 16, 0);
    benchmark::DoNotOptimize(out);
    IxelDisposeHandle(out);
  }
  IxelDisposeHandle(s);
}

void BM_EightTo16Bits(benchmark::State& state) {
  Handle s = DixSecondes(8);
  for (auto _ : state) {
    Handle out = CvtBuffDugit(s, 16, 0, 0);
    benchmark::DoNotOptimize(out);
    IxelDisposeHandle(out);
  }
  IxelDisposeHandle(s);
}

// The converter as the build runs it, into a folder of its own.
void BM_ConverterRun(benchmark::State& state) {
  const std::string tool = Construit() + "/make_soundbank";
  if (!fs::exists(kSoundFont) || !fs::exists(tool)) return state.SkipWithError("no SoundFont or converter");
  const std::string out = fs::temp_directory_path() / ("sound_bank_bench_out_" + std::to_string(getpid()));
  setenv("WIXEL", (Construit() + "/resources/").c_str(), 1);
  for (auto _ : state) {
    fs::create_directories(out);
    if (!benchprogram::RunQuiet({tool, kSoundFont, out})) return state.SkipWithError("the converter failed");
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
  }
  unsetenv("WIXEL");
}

}  // namespace

BENCHMARK(BM_StartWithCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWithoutCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FluidSynthLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FluidSynthStartAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadScoreSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample44To22)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EightTo16Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConverterRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
