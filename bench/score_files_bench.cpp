// LZW coding and decoding of a 50 MB mixed file through the stream layer, against
// gzip -1 on the same file (a reference for speed, not ratio); and the stream layer
// reading 10^7 typed fields from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchProgram.h"
#include "engine/stream/FluxMemoire.h"

namespace {

// 52,428,800 bytes. The loops index Data64MB() up to this count without looking at its size, so it
// must not exceed that.
constexpr size_t kTaille = 50u << 20;

// Text-like runs and pseudo-random bytes, a quarter text.
const std::string& DataFile50MB() {
  // Built on the first call and shared by the later benchmarks; the path is empty if the temporary
  // file could not be created.
  static const std::string path = [] {
    const auto& d = benchprogram::Data64MB();
    // mkstemp writes the real name over the X's, so this must be a writable array.
    char t[] = "/tmp/benchlzwXXXXXX";
    int fd = mkstemp(t);
    if (fd < 0) return std::string();
    FILE* f = fdopen(fd, "wb");
    fwrite(d.data(), 1, kTaille, f);
    fclose(f);
    // Static because atexit takes a plain function, which can't capture. It is constructed before
    // the handler is registered, so it is destroyed after the handler has run.
    static std::string keep;
    keep = t;
    atexit([] {
      remove(keep.c_str());
      remove((keep + ".lzw").c_str());
      remove((keep + ".gz").c_str());
    });
    return keep;
  }();
  return path;
}

bool CodeFile(const std::string& to) {
  const auto& d = benchprogram::Data64MB();
  if (!OuvreFichier(to.c_str(), "wb")) return false;
  SetLZW(true);
  bool ok = true;
  // The &= does not stop at a failed write; it just leaves ok false for good.
  for (size_t i = 0; i < kTaille; ++i) ok &= WriteCar(d[i]);
  // CloseFile stands first so that the file is closed even when ok is already false.
  return CloseFile() == 0 && ok;
}

void BM_LZWCode50MB(benchmark::State& state) {
  const std::string& path = DataFile50MB();
  for (auto _ : state)
    if (!CodeFile(path + ".lzw")) state.SkipWithError("write failed");
  FILE* f = fopen((path + ".lzw").c_str(), "rb");
  fseek(f, 0, SEEK_END);
  // Coded size over raw size, so smaller is better: 31,457,280 bytes would give 0.6.
  state.counters["ratio"] = static_cast<double>(ftell(f)) / kTaille;
  fclose(f);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTaille));
}

void BM_LZWDecode50MB(benchmark::State& state) {
  const std::string& path = DataFile50MB();
  // Coded again here, so this benchmark also works when it is run alone through a filter.
  CodeFile(path + ".lzw");
  const auto& d = benchprogram::Data64MB();
  for (auto _ : state) {
    OuvreFichier((path + ".lzw").c_str(), "rb");
    SetLZW(true);
    size_t wrong = 0;
    // Comparing uses every decoded byte and checks it; the cost of the comparison is part of the
    // time.
    for (size_t i = 0; i < kTaille; ++i) wrong += ReadCar() != d[i];
    CloseFile();
    if (wrong) state.SkipWithError("decoded bytes differ");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTaille));
}

void BM_Gzip1Program(benchmark::State& state) {
  const std::string& path = DataFile50MB();
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"gzip", "-1", "-c", path})) state.SkipWithError("gzip failed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTaille));
}

void BM_GunzipProgram(benchmark::State& state) {
  const std::string& path = DataFile50MB();
  std::string gz = path + ".gz";
  // -k keeps the source, which other benchmarks read, and -f replaces a .gz already there.
  if (!benchprogram::RunQuiet({"gzip", "-1", "-k", "-f", path})) {
    state.SkipWithError("gzip failed");
    return;
  }
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"gzip", "-d", "-c", gz})) state.SkipWithError("gzip -d failed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTaille));
}

// 10^7 fields: shorts, longs, bytes and reals in turn (27.5 MB).
void BM_TypedFieldsFromMemory(benchmark::State& state) {
  constexpr int kChamps = 10000000;
  // Four fields take 11 bytes, and 2,500,000 such groups make 27,500,000 bytes.
  std::vector<unsigned char> bytes(static_cast<size_t>(kChamps / 4) * (2 + 4 + 1 + 4));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 31);
  for (auto _ : state) {
    OuvreFluxTampon(bytes.data(), static_cast<int32_t>(bytes.size()));
    int64_t sum = 0;
    for (int i = 0; i < kChamps / 4; ++i) {
      sum += ReadShort();
      sum += ReadLong();
      sum += ReadCar();
      // The bytes may form a NaN or a huge real, whose conversion to an integer is undefined, so
      // the sum takes just the 0 or 1 of a comparison.
      sum += static_cast<int64_t>(ReadFloat() != 0);
    }
    // Pairs with OuvreFluxTampon in each iteration, so opened streams don't pile up.
    RestaureFlux();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kChamps);
}

}  // namespace

BENCHMARK(BM_LZWCode50MB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LZWDecode50MB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Gzip1Program)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GunzipProgram)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TypedFieldsFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
