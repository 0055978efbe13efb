// The jukebox's list of 1000 scores: adding their folder (each score read for its duration),
// sorting on each column, writing and reading the .box file, and the web export: in full
// (with its peak memory) and again with the skip flag, which rewrites only the index pages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "bench/BenchMemory.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/ExportHtmlJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/TriJukebox.h"
#include "toolkit/files/IxelFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNbPartitions = 1000;

const std::string& Dossier() {
  // The process id keeps the folders of two simultaneous runs apart; the static makes every caller
  // get the same path.
  static const std::string d = fs::temp_directory_path().string() + "/jukebox_bench_" + std::to_string(getpid());
  return d;
}

// A MIDI file of four quarter notes at 120 a minute.
bool EcritMidiQuatreNoires(const std::string& path) {
  // Delta 0, then a tempo event of 0x07A120 = 500000 microseconds per quarter note, which gives
  // 120 a minute.
  std::vector<uint8_t> piste = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  for (uint8_t note : {60, 62, 64, 65}) {
    // The note-off's delta 0x83 0x60 is a variable-length number: 3 * 128 + 96 = 480 ticks, one
    // quarter at the header's division of 0x01E0 = 480. The four notes thus last two seconds.
    const uint8_t on[] = {0x00, 0x90, note, 0x64, 0x83, 0x60, 0x80, note, 0x40};
    piste.insert(piste.end(), on, on + sizeof on);
  }
  const uint8_t fin[] = {0x00, 0xFF, 0x2F, 0x00};
  piste.insert(piste.end(), fin, fin + sizeof fin);
  // Format 0, one track. Only the low byte of the track length is filled in: 7 + 4 * 9 + 4 = 47
  // fits, but a track above 255 bytes would need the upper bytes too.
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                            static_cast<uint8_t>(piste.size())};
  f.insert(f.end(), piste.begin(), piste.end());
  FILE* out = OpenFileExact(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(f.data(), f.size(), 1, out) == 1;
  // fclose comes first in the test so that the file is closed even after a failed write, and so
  // that an error while flushing counts as a failure.
  return std::fclose(out) == 0 && ok;
}

// The program's hooks, questions answered yes, and 1000 MIDI scores in ten folders (once).
bool Prepare() {
  static bool fait = false;
  static bool ok = false;
  // A failed first attempt is remembered as well: later calls return false without trying again.
  if (fait) return ok;
  fait = true;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Dossier(), ec);
  });
  InstalleHooksMoteur();
  InstallShellHooks();
  const TableHooks t = TableServicesDialogues();
  // Done after both install calls, so that the default dialog services are the ones left in the
  // current table.
  std::memcpy(const_cast<void*>(t.courante), t.defauts, t.taille);
  if (InitDossiersInstallation(nullptr, 0) != kDossiersOK) return false;
  const std::string modele = Dossier() + "/model.mid";
  fs::create_directories(Dossier() + "/scores");
  if (!EcritMidiQuatreNoires(modele)) return false;
  for (int i = 0; i < kNbPartitions; ++i) {
    // Score 123 goes to Folder 3; each folder receives 100 files.
    const std::string sous = Dossier() + "/scores/Folder " + std::to_string(i % 10);
    fs::create_directories(sous);
    fs::copy_file(modele, sous + "/Score " + std::to_string(i) + ".mid", fs::copy_options::overwrite_existing);
  }
  ok = true;
  return ok;
}

// The list of the folder, read once and kept.
bool ListePleine() {
  if (!Prepare()) return false;
  // A full list is reused as it stands, so a caller that wants the folder read again must first
  // change the count.
  if (GetListeJukebox()->count == kNbPartitions) return true;
  ReinitListeJukebox(GetListeJukebox());
  const std::string racine = Dossier() + "/scores";
  std::snprintf(GetListeJukebox()->folder, sizeof GetListeJukebox()->folder, "%s", racine.c_str());
  std::snprintf(GetListeJukebox()->fileName, sizeof GetListeJukebox()->fileName, "%s/bench.box", racine.c_str());
  // AjouteDossierJukebox takes no argument, so the folder has to be set before the call.
  SetDossierCourantJukebox(racine.c_str());
  return AjouteDossierJukebox() && GetListeJukebox()->count == kNbPartitions;
}

void BM_AddFolderOf1000Scores(benchmark::State& state) {
  // Called ahead of the loop to keep the making of the 1000 files out of the measured time.
  if (!Prepare()) {
    state.SkipWithError("no installation");
    return;
  }
  for (auto _ : state) {
    ReinitListeJukebox(GetListeJukebox());
    // A count other than 1000 gets past the early return of ListePleine and forces a real read.
    GetListeJukebox()->count = 0;
    ListePleine();
  }
  state.counters["entries"] = GetListeJukebox()->count;
}

void BM_SortOnEachColumn(benchmark::State& state) {
  if (!ListePleine()) {
    state.SkipWithError("no list");
    return;
  }
  for (auto _ : state) {
    // Even keys sort with flag 0, odd keys with 1; each sort starts from the order the previous
    // one left.
    for (int16_t key = 0; key <= 20; ++key) TrieJukebox(key, static_cast<uint8_t>(key & 1));
  }
  // The 21 stands for keys 0 to 20 and must follow the loop above. The inverted rate yields
  // elapsed time divided by the number of sorts.
  state.counters["ms_per_column"] =
      benchmark::Counter(21.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WriteAndReadTheBox(benchmark::State& state) {
  if (!ListePleine()) {
    state.SkipWithError("no list");
    return;
  }
  const std::string box = Dossier() + "/bench.box";
  // Reading back into a separate list leaves the shared one intact for the benchmarks that follow.
  JukeboxList lue{};
  ReinitListeJukebox(&lue);
  for (auto _ : state) {
    if (!EcritListeJukebox(nullptr, box.c_str(), GetListeJukebox()) || !LitListeJukebox(nullptr, box.c_str(), &lue)) {
      state.SkipWithError("the list file failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(box));
  ReinitListeJukebox(&lue);
}

void ExporteWeb(benchmark::State& state, bool skip) {
  if (!ListePleine()) {
    state.SkipWithError("no list");
    return;
  }
  const std::string cible = Dossier() + "/web/";
  // The skipping run needs pages already written. When it runs alone, a full export is made here
  // first, outside the timing.
  if (skip && !fs::exists(cible + "index.html") && !ExporteJukeboxHtml(cible.c_str(), 30, false)) {
    state.SkipWithError("the export failed");
    return;
  }
  double pic = 0;
  for (auto _ : state) {
    // The removal lies inside the loop, so its time is part of the full export's figure.
    if (!skip) fs::remove_all(cible);
    // Resetting the peak just before the export keeps earlier memory use out of it; the counter
    // reports the last successful pass.
    benchmemory::RemetPic();
    if (!ExporteJukeboxHtml(cible.c_str(), 30, skip)) {
      state.SkipWithError("the export failed");
      break;
    }
    pic = benchmemory::MemoireMo("VmHWM");
  }
  state.counters["peak_MB"] = pic;
}

void BM_WebExportOf1000Scores(benchmark::State& state) { ExporteWeb(state, false); }
void BM_WebExportSkippingWrittenPages(benchmark::State& state) { ExporteWeb(state, true); }

BENCHMARK(BM_AddFolderOf1000Scores)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortOnEachColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadTheBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebExportOf1000Scores)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WebExportSkippingWrittenPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
