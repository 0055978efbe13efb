// Saving and loading a native score file of 40 staves x 2000 measures x 8 eighth notes a
// measure, against plain stdio writing and reading the same bytes; the growth of the
// peak resident size over the run is reported beside each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

#include "BenchScore.h"
#include "SideBySide.h"

namespace {

using benchscore::kPortees;
using benchscore::LibereDocument;
using benchscore::NouveauDocument;

// Gives the highest resident size the process has reached so far, in kilobytes on Linux. This mark
// never goes down, so a difference of two calls shows only the growth past every earlier peak: a
// run that stays below an older peak reports 0.
long PicKo() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

const std::string& Chemin() {
  static const std::string p = [] {
    // Static, so that the captureless exit handler can name it. It is built before the handler is
    // registered, and exit work runs in reverse order, so the string still exists when the handler
    // uses it.
    static std::string keep = "/tmp/benchnative" + std::to_string(getpid()) + ".mus";
    atexit([] {
      remove(keep.c_str());
      // The copy is left behind by the benchmarks that write it and goes only here; the .gz files
      // are removed by the functions that make them.
      remove((keep + ".copy").c_str());
    });
    return keep;
  }();
  return p;
}

// Built on the first call, then shared by every benchmark and never freed. Callers reach it before
// their timed loops, so building the score is not measured.
DocumentPartition* Document() {
  static DocumentPartition* doc = [] {
    DocumentPartition* d = NouveauDocument();
    // An A4 page of its own, for the preview's first page.
    d->fichier.PaperMode = 1;
    // Rect runs top, left, bottom, right: 842 points high and 595 wide, upright.
    d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
    return d;
  }();
  return doc;
}

// True only when the open, the write and the close all succeed. The form written follows the
// SetCompacteSave and SetApercuNatif settings in force at the call.
bool Sauve(DocumentPartition* doc) {
  if (!OuvreFichier(Chemin().c_str(), "wb")) return false;
  const bool ok = WriteNativeScore(doc, false, 0, 0, false, false);
  // CloseFile stands first because && stops at a false left side: with ok first, a failed write
  // would leave the file open.
  return CloseFile() == 0 && ok;
}

// Reads back the whole saved file, sized by seeking to its end. A failed open or a short read
// gives an empty vector.
std::vector<char> Octets() {
  std::vector<char> v;
  FILE* f = fopen(Chemin().c_str(), "rb");
  if (f == nullptr) return v;
  fseek(f, 0, SEEK_END);
  v.resize(static_cast<size_t>(ftell(f)));
  fseek(f, 0, SEEK_SET);
  if (fread(v.data(), 1, v.size(), f) != v.size()) v.clear();
  fclose(f);
  return v;
}

// Arguments: compacted, the first page drawn into the preview.
void BM_SaveNative(benchmark::State& state) {
  SetCompacteSave(state.range(0) != 0);
  // The returned value is kept and handed back at the end, so the preview choice does not carry
  // over to later benchmarks.
  const bool apercu = SetApercuNatif(state.range(1) != 0);
  DocumentPartition* doc = Document();
  // Taken after Document(), so that building the score does not count as growth from saving.
  const long avant = PicKo();
  for (auto _ : state)
    if (!Sauve(doc)) state.SkipWithError("save failed");
  state.counters["peak_growth_MB"] = static_cast<double>(PicKo() - avant) / 1024.0;
  // Octets() loads the whole file into memory, which could raise the peak, so it comes after the
  // growth is computed.
  state.counters["MB"] = static_cast<double>(Octets().size()) / 1e6;
  SetCompacteSave(false);
  SetApercuNatif(apercu);
}
BENCHMARK(BM_SaveNative)->Args({0, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadNative(benchmark::State& state) {
  SetCompacteSave(state.range(0) != 0);
  if (!Sauve(Document())) state.SkipWithError("save failed");
  // Only the save depends on the argument; both forms are loaded with the switch off.
  SetCompacteSave(false);
  const long avant = PicKo();
  for (auto _ : state) {
    // Creating the empty document is timed here, whereas ChargeMs leaves it out; the two load
    // times differ by that step.
    DocumentPartition* doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
    bool ok = OuvreFichier(Chemin().c_str(), "rb") && LitFichierPartition(doc, true, false, false);
    CloseFile();
    // A load that reports success but yields another number of staves also counts as failed.
    if (!ok || (*doc->currentScore)->staffCount != kPortees) state.SkipWithError("load failed");
    state.PauseTiming();
    LibereDocument(doc);
    state.ResumeTiming();
  }
  state.counters["peak_growth_MB"] = static_cast<double>(PicKo() - avant) / 1024.0;
}
BENCHMARK(BM_LoadNative)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes through plain stdio, byte by byte as the stream layer does.
void BM_StdioWriteSameBytes(benchmark::State& state) {
  SetCompacteSave(false);
  Sauve(Document());
  const std::vector<char> v = Octets();
  const std::string copie = Chemin() + ".copy";
  for (auto _ : state) {
    FILE* f = fopen(copie.c_str(), "wb");
    for (char c : v) putc(c, f);
    fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_StdioWriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StdioReadSameBytes(benchmark::State& state) {
  SetCompacteSave(false);
  Sauve(Document());
  // Only the size is kept; the bytes themselves are freed before the loop.
  const size_t n = Octets().size();
  std::vector<char> v(n);
  for (auto _ : state) {
    FILE* f = fopen(Chemin().c_str(), "rb");
    size_t i = 0;
    // c is an int so that a 0xFF byte stays distinct from EOF. The bound on i keeps the writes
    // within v.
    for (int c; (c = getc(f)) != EOF && i < n;) v[i++] = static_cast<char>(c);
    fclose(f);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_StdioReadSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loads the file at Chemin() into a fresh document, freed untimed; its time in ms, or -1.
double ChargeMs() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  NouvellePartition(doc);
  bool ok = false;
  const double ms = sidebyside::Milliseconds([&] {
    ok = OuvreFichier(Chemin().c_str(), "rb") && LitFichierPartition(doc, true, false, false);
    // The close is inside the timed part, as it is for the peers.
    CloseFile();
  });
  ok = ok && (*doc->currentScore)->staffCount == kPortees;
  LibereDocument(doc);
  return ok ? ms : -1;
}

// mine must not be empty, since the smallest and largest elements are dereferenced. A ratio under
// 1 means the project is faster: 30 ms against 40 ms gives 0.75. The extremes cover the project's
// times only.
void Compteurs(benchmark::State& state, const std::vector<double>& mine, const std::vector<double>& theirs) {
  const double a = sidebyside::Median(mine), b = sidebyside::Median(theirs);
  state.counters["project_ms"] = a;
  state.counters["peer_ms"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["min_ms"] = *std::min_element(mine.begin(), mine.end());
  state.counters["max_ms"] = *std::max_element(mine.begin(), mine.end());
}

// The load of the plain (or compact) file beside fread of the plain bytes, or (gzip) gzread of
// them gzip-coded at level 6, five alternating rounds, medians.
void ChargeAcotePair(benchmark::State& state, bool compact, bool gzip) {
  // The plain form is saved first whatever compact says, because the peer works from those bytes.
  // The same path is then overwritten with the form under test.
  SetCompacteSave(false);
  Sauve(Document());
  const std::vector<char> plain = Octets();
  const std::string gz = Chemin() + ".gz";
  gzFile g = gzopen(gz.c_str(), "wb6");
  if (g == nullptr || gzwrite(g, plain.data(), static_cast<unsigned>(plain.size())) <= 0) state.SkipWithError("gzip");
  if (g != nullptr) gzclose(g);
  SetCompacteSave(compact);
  if (!Sauve(Document())) state.SkipWithError("save failed");
  SetCompacteSave(false);
  // Sized for the uncompressed bytes and allocated once, so the peer's time holds no allocation of
  // it.
  std::vector<char> v(plain.size());
  std::vector<double> mine, theirs;
  for (auto _ : state) {
    // The two sides alternate so that a slow drift of the machine touches both. The benchmark's
    // own time covers the two together; the separate figures are in the counters.
    for (int round = 0; round < 5; ++round) {
      const double ms = ChargeMs();
      if (ms < 0) state.SkipWithError("load failed");
      mine.push_back(ms);
      theirs.push_back(sidebyside::Milliseconds([&] {
        if (gzip) {
          gzFile r = gzopen(gz.c_str(), "rb");
          benchmark::DoNotOptimize(gzread(r, v.data(), static_cast<unsigned>(v.size())));
          gzclose(r);
        } else {
          // Reads the very file that ChargeMs loads, so it matches the plain bytes only when
          // compact is false, as in the one call without gzip.
          FILE* f = fopen(Chemin().c_str(), "rb");
          benchmark::DoNotOptimize(fread(v.data(), 1, v.size(), f));
          fclose(f);
        }
      }));
    }
  }
  remove(gz.c_str());
  Compteurs(state, mine, theirs);
}
void BM_LoadPlainBesideFread(benchmark::State& state) { ChargeAcotePair(state, false, false); }
BENCHMARK(BM_LoadPlainBesideFread)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_LoadPlainBesideGzread(benchmark::State& state) { ChargeAcotePair(state, false, true); }
BENCHMARK(BM_LoadPlainBesideGzread)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_LoadCompactBesideGzread(benchmark::State& state) { ChargeAcotePair(state, true, true); }
BENCHMARK(BM_LoadCompactBesideGzread)->Iterations(1)->Unit(benchmark::kMillisecond);

// A save of the document in its plain or compact form beside the peer writing its plain bytes,
// five alternating rounds, medians.
template <typename Pair>
void SauveAcotePair(benchmark::State& state, bool compact, Pair pair) {
  SetCompacteSave(false);
  Sauve(Document());
  // Held in memory, so the peer gets the plain bytes even while the rounds overwrite the file in
  // compact form.
  const std::vector<char> v = Octets();
  SetCompacteSave(compact);
  std::vector<double> mine, theirs;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      bool ok = false;
      mine.push_back(sidebyside::Milliseconds([&] { ok = Sauve(Document()); }));
      if (!ok) state.SkipWithError("save failed");
      // The peer opens and closes its own file inside the timing, as Sauve does.
      theirs.push_back(sidebyside::Milliseconds([&] { pair(v); }));
    }
  }
  SetCompacteSave(false);
  Compteurs(state, mine, theirs);
}

// The plain save beside fwrite of the same bytes.
void BM_SavePlainBesideFwrite(benchmark::State& state) {
  const std::string copie = Chemin() + ".copy";
  SauveAcotePair(state, false, [&](const std::vector<char>& v) {
    FILE* f = fopen(copie.c_str(), "wb");
    fwrite(v.data(), 1, v.size(), f);
    fclose(f);
  });
}
BENCHMARK(BM_SavePlainBesideFwrite)->Iterations(1)->Unit(benchmark::kMillisecond);

// The compact save beside gzwrite of the plain bytes at level 6.
void BM_SaveCompactBesideGzip(benchmark::State& state) {
  const std::string gz = Chemin() + ".gz";
  SauveAcotePair(state, true, [&](const std::vector<char>& v) {
    gzFile g = gzopen(gz.c_str(), "wb6");
    if (g != nullptr) {
      benchmark::DoNotOptimize(gzwrite(g, v.data(), static_cast<unsigned>(v.size())));
      // gzclose writes out the compressed data still pending, so it belongs to the timed work.
      gzclose(g);
    }
  });
  remove(gz.c_str());
}
BENCHMARK(BM_SaveCompactBesideGzip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
