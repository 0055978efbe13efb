// A user space of 2000 files in 100 folders: its tree text read into the file browser of the
// Files page and sorted, beside a plain scan of the same text into records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialogs/common/NavigateurFichiers.h"
#include "online/userspace/ArbreDrel.h"

namespace {

// The text is built once and shared by both benchmarks, so neither loop times the formatting: 100
// blocks of one ">" line, 20 "_" lines and a closing "<" line.
const std::string& TexteArbre() {
  static const std::string texte = [] {
    std::string t;
    char ligne[160];
    for (int d = 0; d < 100; d++) {
      std::snprintf(ligne, sizeof ligne, ">\"Folder %d\" \"\" \"%d\" \"\" \"\" \"00\"\n", d, d);
      t += ligne;
      for (int f = 0; f < 20; f++) {
        std::snprintf(ligne, sizeof ligne, "_\"Score %d-%d\" \"vorweb\" \"%d\" \"%d\" \"%lld\" \"0\"\n", d, f, f,
                      20000 + f * 17, 3000000000LL + f);
        t += ligne;
      }
      t += "<\n";
    }
    return t;
  }();
  return texte;
}

void BM_TreeIntoBrowser(benchmark::State& state) {
  const std::string& texte = TexteArbre();
  for (auto _ : state) {
    NavigateurFichiers b{};
    InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
    LitArbreDrel(&b, texte.c_str(), 0, "", "", 0, -1, 0, true, false, false, 0);
    TrieNavigateur(&b, false);
    benchmark::DoNotOptimize(b.nbEntrees);
    // Freed inside the loop, so each pass starts from an empty browser and its release is timed
    // too.
    LibereNavigateur(&b);
  }
}

struct Fichier {
  char nom[255];
  char extension[120];
  int priorite, taille;
  // Wider than int because the dates written start at 3000000000, above the 32-bit signed range.
  long long date;
};

void BM_PlainScan(benchmark::State& state) {
  const std::string& texte = TexteArbre();
  for (auto _ : state) {
    std::vector<Fichier> fichiers;
    // Only file lines hold a "_", at their start, so the search meets each file once.
    for (const char* p = std::strchr(texte.c_str(), '_'); p; p = std::strchr(p + 1, '_')) {
      Fichier f{};
      // The widths 254 and 119 leave a byte for the terminating zero; a record counts only when
      // all five fields are read.
      if (std::sscanf(p, "_\"%254[^\"]\" \"%119[^\"]\" \"%d\" \"%d\" \"%lld\"", f.nom, f.extension, &f.priorite,
                      &f.taille, &f.date) == 5)
        fichiers.push_back(f);
    }
    benchmark::DoNotOptimize(fichiers.data());
  }
}

BENCHMARK(BM_TreeIntoBrowser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
