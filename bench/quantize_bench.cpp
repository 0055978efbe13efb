// Recording paths a musician waits on: quantizing a recorded staff of 900 bars of eight
// human-timed eighths (`QuantifieSelection` over the whole staff; aim under 100 ms), and one
// pitch analysis of a 512-sample block of the sound input (aim under 1 ms, the block lasting
// 46 ms) beside a plain 512-point floating-point transform of the same block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/Selection.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/tools/fit/Quantification.h"
#include "engine/devices/EntreeAudio.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kMesures = 900;
constexpr int32_t kCroche = 20160;

// Eight eighths a bar played up to an eighth of a beat early or late and a little short.
void RemplitJeuHumain(PorteeHandle s) {
  uint32_t x = 12345;
  for (int32_t i = 0; i < kMesures * 8; ++i) {
    x = x * 1103515245u + 12345u;
    const int32_t ecart = static_cast<int32_t>((x >> 16) % 5041) - 2520;
    EvenementRecord e{};
    InitSymbole(&e, static_cast<int16_t>(60 + i % 12), kCroche);
    const int32_t grille = i * kCroche;
    const int32_t joue = std::max(grille + ecart, 0);
    const int32_t base = (joue / 40320) * 40320;
    e.startDelay = static_cast<float>(MulDivRound(joue - base, 256, 40320));
    e.playedLength = static_cast<float>((kCroche - 3000) * 100 / 40320);
    AjouteNoteAuTemps(s, &e, base, true);
  }
}

void BM_QuantifieSelection900Mesures(benchmark::State& state) {
  ReglagesQuantification r{3, 0, 0, 100, 0, 0};
  SetReglagesQuantification(&r);
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = NouvelEnregistrementDocument();
    PartitionHandle score = NouvellePartition(doc);
    doc->currentScore = score;
    PorteeHandle s = CreePortee(score, 0);
    RemplitJeuHumain(s);
    AjusteNbMesures(score, true);
    SetScoreSelection(doc, 0, 0, GetTempsDebutMesure(score, kMesures), 0, 0);
    state.ResumeTiming();
    const bool fait = QuantifieSelection(doc);
    state.PauseTiming();
    state.counters["quantized"] = fait ? 1 : 0;
    state.counters["events"] = (*s)->eventCount;
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QuantifieSelection900Mesures)->Unit(benchmark::kMillisecond);

// A 440 Hz tone with its octave at 11025 Hz, 8-bit unsigned.
std::vector<uint8_t> Bloc() {
  std::vector<uint8_t> b(512);
  for (int32_t i = 0; i < 512; ++i)
    b[i] = static_cast<uint8_t>(128 + 70 * std::sin(2 * M_PI * 440 * i / 11025.0) + 30 * std::sin(2 * M_PI * 880 * i / 11025.0));
  return b;
}

void BM_AnalyseBlocFrequences(benchmark::State& state) {
  const std::vector<uint8_t> b = Bloc();
  ResetAnalyseFrequences();
  int32_t t = 0;
  for (auto _ : state) {
    AnalyseBlocFrequences(b.data(), t);
    t += 46;
  }
}
BENCHMARK(BM_AnalyseBlocFrequences)->Unit(benchmark::kMicrosecond);

// The plain path: a radix-2 floating-point transform of the block and its magnitudes.
void BM_TransformeeFlottante(benchmark::State& state) {
  const std::vector<uint8_t> b = Bloc();
  std::vector<std::complex<double>> v(512);
  std::vector<double> m(256);
  for (auto _ : state) {
    for (int32_t i = 0; i < 512; ++i) v[i] = b[i] - 128.0;
    for (int32_t i = 1, j = 0; i < 512; ++i) {
      int32_t bit = 256;
      for (; (j & bit) != 0; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(v[i], v[j]);
    }
    for (int32_t n = 2; n <= 512; n <<= 1) {
      const std::complex<double> w = std::polar(1.0, -2 * M_PI / n);
      for (int32_t i = 0; i < 512; i += n) {
        std::complex<double> f = 1;
        for (int32_t k = 0; k < n / 2; ++k, f *= w) {
          const std::complex<double> a = v[i + k], c = v[i + k + n / 2] * f;
          v[i + k] = a + c;
          v[i + k + n / 2] = a - c;
        }
      }
    }
    for (int32_t k = 0; k < 256; ++k) m[k] = std::abs(v[k]);
    benchmark::DoNotOptimize(m.data());
  }
}
BENCHMARK(BM_TransformeeFlottante)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
