// GENERAL.CFG: the whole preferences block saved through its temporary file and read back
// from the user data folder, as every preference change and the start do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/prefs/ReglagesGenerauxCfg.h"
#include "engine/prefs/PrefsGenerales.h"

namespace {

// A user data folder of the benchmark's own.
const std::string& Dossier() {
  static const std::string dossier = [] {
    std::string d = (std::filesystem::temp_directory_path() / "tessaro-general-cfg-bench").string();
    std::filesystem::create_directories(d + "/Vorlane");
    setenv("XDG_CONFIG_HOME", d.c_str(), 1);
    InitReglagesGeneraux(1);
    return d;
  }();
  return dossier;
}

void BM_SaveGeneralCfg(benchmark::State& state) {
  Dossier();
  for (auto _ : state) {
    if (EcritFichiersPreferences() != 0) state.SkipWithError("save failed");
  }
}

void BM_LoadGeneralCfg(benchmark::State& state) {
  Dossier();
  EcritFichiersPreferences();
  for (auto _ : state) {
    if (!ChargeReglagesGeneraux()) state.SkipWithError("load failed");
  }
}

}  // namespace

BENCHMARK(BM_SaveGeneralCfg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGeneralCfg)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
