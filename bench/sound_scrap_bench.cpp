// One minute of sound pasted from the sound scrap: a 22050 Hz 8-bit block inserted into a
// 44100 Hz 16-bit stream (converted through its file), and a block of the stream's own format
// mixed in; beside them the same interpolation and sum in plain memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/selection/ScrapSon.h"
#include "engine/audio/Flux.h"

namespace {

constexpr int32_t kMinute8 = 22050 * 60;
constexpr int32_t kMinute16 = 44100 * 60;

bool Prepare() {
  static const bool pret = [] {
    char modele[] = "/tmp/tessaro_bench_XXXXXX";
    const char* d = mkdtemp(modele);
    if (d == nullptr) return false;
    static const std::string dossier = d;
    SetDossierTemporairePrefere(dossier.c_str());
    return InitDossierTemporaire();
  }();
  return pret;
}

std::vector<int32_t> Sinus(int32_t n, int32_t rate) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int32_t>(1.0e9 * std::sin(i * 2764.6 / rate));
  return v;
}

// The scrap holding one block of the stream's samples.
bool ScrapDe(int32_t rate, int16_t bits, int32_t n) {
  int16_t f = CreeFlux("bench", 0, 1, rate, bits);
  const std::vector<int32_t> v = Sinus(n, rate);
  WriteFlux32b(v.data(), n, f);
  const bool ok = NouveauScrapSon() && EcritBlocScrapSon(f, 0, n);
  LibereFlux(f);
  return ok;
}

void BM_InsereBlocConverti(benchmark::State& state) {
  if (!Prepare() || !ScrapDe(22050, 8, kMinute8)) {
    state.SkipWithError("no scrap");
    return;
  }
  for (auto _ : state) {
    int16_t f = CreeFlux("cible", 0, 1, 44100, 16);
    RembobineScrapSon();
    benchmark::DoNotOptimize(InsereDataScrapPisteNumerique(f, 0));
    LibereFlux(f);
  }
  state.SetItemsProcessed(state.iterations() * kMinute16);
}

void BM_MixeBloc(benchmark::State& state) {
  if (!Prepare() || !ScrapDe(44100, 16, kMinute16)) {
    state.SkipWithError("no scrap");
    return;
  }
  int16_t f = CreeFlux("cible", 0, 1, 44100, 16);
  const std::vector<int32_t> v = Sinus(kMinute16, 44100);
  WriteFlux32b(v.data(), kMinute16, f);
  for (auto _ : state) {
    RembobineScrapSon();
    benchmark::DoNotOptimize(AjouteDataScrapPisteNumerique(f, 0, 0));
  }
  LibereFlux(f);
  state.SetItemsProcessed(state.iterations() * kMinute16);
}

// The same work in memory: linear interpolation to twice the rate, then a clipped sum.
void BM_MemoirePlain(benchmark::State& state) {
  const std::vector<int32_t> s = Sinus(kMinute8, 22050);
  std::vector<int32_t> d(static_cast<size_t>(kMinute16));
  for (auto _ : state) {
    for (int32_t j = 0; j < kMinute16; ++j) {
      const int32_t i = j / 2;
      const double fr = (j & 1) && i < kMinute8 - 1 ? 0.5 : 0.0;
      const double x = s[static_cast<size_t>(i)] * (1 - fr) + (fr != 0 ? s[static_cast<size_t>(i) + 1] * fr : 0);
      const double t = d[static_cast<size_t>(j)] / 2.0 + x;
      d[static_cast<size_t>(j)] = t > 2147418112.0 ? 2147418112 : t < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(t);
    }
    benchmark::DoNotOptimize(d.data());
  }
  state.SetItemsProcessed(state.iterations() * kMinute16);
}

BENCHMARK(BM_InsereBlocConverti)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixeBloc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoirePlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
