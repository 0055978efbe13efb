// The input palettes' paths a user waits on, every palette registered: the effective edit mode
// the score tools ask for at every mouse move, Styles.dat of 1000 presets read and written, and
// the text style palette opened and closed beside an editor with the machine's fonts listed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteStyles.h"
#include "app/palettes/PaletteTexteStyle.h"
#include "app/palettes/PalettesSaisie.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// Times three palette paths on one set-up that is made on the first call and kept for the whole
// process. Each benchmark calls Prepare() before its loop, so they can run alone or in any order
// without the set-up being timed.
void Prepare() {
  static const bool fait = [] {
    IxelInitGraphics(nullptr, 0);
    InitFontTable();
    // An unset or empty variable falls back to the current folder, giving ./resources/Tessaro.rsr.
    const char* build = std::getenv("TESSARO_BINARY_DIR");
    OpenResFile((std::string(build && *build ? build : ".") + "/resources/Tessaro.rsr").c_str());
    EnregistrePalettes();
    InstalleRappelsTexteStyle();
    return true;
  }();
  (void)fait;
}

void BM_GetModeEditionCourant(benchmark::State& state) {
  Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(GetModeEditionCourant());
}
BENCHMARK(BM_GetModeEditionCourant)->Unit(benchmark::kNanosecond);

void BM_Styles1000LusEtEcrits(benchmark::State& state) {
  Prepare();
  VideStyles();
  StyleRecord s = StyleParDefaut();
  s.dureeNoteActif = 1;
  s.DureeNote = 20160;
  s.typePointe = 1;
  s.marques[0].actif = 1;
  s.marques[0].marque.Type = 60;
  // The same preset is inserted 1000 times, so the file holds equal records.
  for (int i = 0; i < 1000; ++i) InsereStyle(s, 9999);
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char dossier[] = "/tmp/tessaro-bench-styles-XXXXXX";
  if (mkdtemp(dossier) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string chemin = std::string(dossier) + "/Styles.dat";
  for (auto _ : state) {
    // Writing comes first: it creates the file that the read needs on the first pass. The time
    // reported covers the pair.
    EcritStylesFichier(chemin.c_str());
    LitStylesFichier(chemin.c_str());
  }
  state.counters["presets"] = GetNbStyles();
  // The file goes first, as rmdir removes only an empty folder.
  unlink(chemin.c_str());
  rmdir(dossier);
}
BENCHMARK(BM_Styles1000LusEtEcrits)->Unit(benchmark::kMillisecond);

void BM_PaletteStylesTexteOuverte(benchmark::State& state) {
  Prepare();
  int32_t ouvertes = 0;
  size_t polices = 0;
  for (auto _ : state) {
    OuvrePaletteStylesTexte(nullptr, true);
    ouvertes += IsPaletteOuverte(kPalTexteStyle) ? 1 : 0;
    polices = GetTablePolices().size();
    // Closed within each pass so that the next one times a full opening again.
    FermePaletteStylesTexte();
  }
  // Fails only if no pass found the palette open; one success in 50 is enough to report a time.
  if (ouvertes == 0) state.SkipWithError("the palette did not open");
  state.counters["fonts"] = static_cast<double>(polices);
}
BENCHMARK(BM_PaletteStylesTexteOuverte)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
