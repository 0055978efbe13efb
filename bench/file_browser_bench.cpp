// The file browser opening a model folder: the scan of both roots into one tree with its sort,
// and the index file applied, as a model dialog does when it opens.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/dialogs/common/NavigateurFichiers.h"
#include "tests/online/navigateur/RacinesNavigateur.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr int kDossiers = 20;
constexpr int kFichiers = 25;

bool FiltreMus(const char* fileName, EntreeNavigateur*, char* shownName) {
  const size_t n = std::strlen(fileName);
  // At least one character must precede the extension: "a.mus" has length 5 and is shown as "a",
  // while ".mus" alone is refused. The comparison is case-sensitive.
  if (n < 5 || std::strcmp(fileName + n - 4, ".mus") != 0) return false;
  // The caller's buffer must hold 256 bytes; a longer name is cut to fit, terminator included.
  std::snprintf(shownName, 256, "%.*s", static_cast<int>(n - 4), fileName);
  return true;
}

// Two roots of 20 folders x 25 model files; the user's root holds every fifth folder again.
struct Racines {
  std::string application, utilisateur;
  Racines() {
    const std::string base = (std::filesystem::temp_directory_path() / "tessaro-file-browser-bench").string();
    // Clears what an earlier run left, since extra files would upset the entry count that
    // BM_ScanTwoRoots checks.
    std::filesystem::remove_all(base);
    application = base + "/app";
    utilisateur = base + "/user";
    for (int d = 0; d < kDossiers; ++d)
      for (const std::string& racine : {application, utilisateur}) {
        // The user's root gets folders 0, 5, 10 and 15 with the same file names, so 600 files lie
        // on disk under 500 distinct relative paths.
        if (racine == utilisateur && d % 5 != 0) continue;
        const std::string dossier = racine + "/Folder " + std::to_string(d);
        std::filesystem::create_directories(dossier);
        for (int f = 0; f < kFichiers; ++f) {
          // The files stay empty, as the filter looks at names only.
          if (FILE* out = std::fopen((dossier + "/Model " + std::to_string(f) + ".mus").c_str(), "wb")) std::fclose(out);
        }
      }
    std::filesystem::create_directories(base + "/config/Vorlane");
    // Runs when Arbre is first called, which Init does while building its arguments, so the
    // setting is in place before the first browser is initialised.
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  }
};

const Racines& Arbre() {
  static const Racines racines;
  return racines;
}

void Init(NavigateurFichiers* b) {
  InitNavigateurFichiers(nullptr, 0, b, nullptr, kToolkitVolume, testsupport::IdDossier(Arbre().application),
                         kToolkitVolume, testsupport::IdDossier(Arbre().utilisateur), FiltreMus, nullptr, nullptr,
                         false, true, false, false);
}

void BM_ScanTwoRoots(benchmark::State& state) {
  for (auto _ : state) {
    NavigateurFichiers b{};
    Init(&b);
    // Expects 20 * 25 = 500 entries: the 100 files present in both roots must each appear once.
    if (NombreEntreesNavigateur(&b) != kDossiers * kFichiers) state.SkipWithError("entries missing");
    LibereNavigateur(&b);
  }
}

void BM_ReadIndex(benchmark::State& state) {
  NavigateurFichiers b{};
  Init(&b);
  // Gives each entry a suffix so that the index written next has something to store for it.
  for (int16_t i = 0; i < NombreEntreesNavigateur(&b); ++i) SetSuffixeEntreeNavigateur(&b, i, " (4 staves)");
  EcritIndexNavigateur(&b, nullptr, "Bench.cfg");
  LibereNavigateur(&b);
  // The struct is used again after its release, now with a fresh scan to which the index is
  // applied.
  Init(&b);
  for (auto _ : state) {
    // Blanks the suffixes so that each pass starts from the same state and not from the last
    // read's result. This loop and the sort are timed along with the read.
    for (int16_t i = 0; i < NombreEntreesNavigateur(&b); ++i) SetSuffixeEntreeNavigateur(&b, i, "");
    if (!LitIndexNavigateur(&b, "Bench.cfg")) state.SkipWithError("index not read");
    TrieNavigateur(&b, false);
  }
  LibereNavigateur(&b);
}

// The plain walk of the same tree through the C++ library.
void BM_ListTreeStd(benchmark::State& state) {
  // Counts all 600 files, since nothing merges the two roots here, and neither sorts nor builds a
  // tree.
  for (auto _ : state) {
    int n = 0;
    for (const std::string& racine : {Arbre().application, Arbre().utilisateur})
      for (const auto& e : std::filesystem::recursive_directory_iterator(racine))
        if (e.is_regular_file() && e.path().extension() == ".mus") ++n;
    benchmark::DoNotOptimize(n);
  }
}

}  // namespace

BENCHMARK(BM_ScanTwoRoots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTreeStd)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
