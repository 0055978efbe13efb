// The help search over the index of the whole authored manual (English printable.htm) and the
// program's interface (menus, dialogs and lists of the English kit). BM_IndexInterface and
// BM_IndexManuel build each index (its size as a counter); BM_RequeteTapee types "measure" one
// character at a time, each character restarting the search after one idle slice, and runs the
// slices of the last query to the end: from its key to its first row and to its complete list,
// the longest slice and the whole typing (all in ms, as counters). BM_ScanSimple is the limit: a plain case-blind substring scan of
// the same index bytes for the same word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell/IndexAide.h"
#include "app/shell/Menus.h"
#include "app/shell/RechercheAide.h"
#include "app/shell/Shell.h"
#include "engine/utils/FichiersTemporaires.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Interface {
  Interface() {
    IxelInitGraphics(nullptr, 0);
    InstallShellHooks();
    InitMenus();
    dossier = std::getenv("TESSARO_BINARY_DIR") + std::string("/resources/");
    messages = OpenResFile((dossier + "Tessaro.rsr").c_str());
    langue = OpenResFile((dossier + "English.rsr").c_str());
    ok = messages > 0 && langue > 0 && InstalleMenus();
  }
  ~Interface() {
    if (langue > 0) CloseResFile(langue);
    if (messages > 0) CloseResFile(messages);
  }
  std::string Manuel() const { return dossier + "docs/English/printable.htm"; }
  std::string dossier;
  int16_t messages = -1, langue = -1;
  bool ok = false;
};

std::string Contenu(int16_t slot) {
  const int32_t n = TailleFichierTemporaire(slot);
  std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
  SetPosFichierTemporaire(slot, 0);
  if (n > 0) LitFichierTemporaire(s.data(), 1, n, slot);
  return s;
}

// Both indexes in one slot: the interface's entries, then the manual's.
int16_t IndexComplet(const Interface& ui, int32_t* size) {
  int32_t a = 0, b = 0;
  const int16_t i = ConstruitIndexInterface(&a);
  const int16_t m = ConstruitIndexManuelDe(ui.Manuel().c_str(), &b);
  std::string texte = Contenu(i);
  if (!texte.empty()) texte.pop_back();
  texte += Contenu(m);
  TempDispose(i);
  TempDispose(m);
  const int16_t slot = CreeFichierTemporaire("Bench", 0);
  EcritFichierTemporaire(texte.data(), 1, static_cast<int32_t>(texte.size()), slot);
  *size = static_cast<int32_t>(texte.size());
  return slot;
}

void BM_IndexInterface(benchmark::State& state) {
  Interface ui;
  if (!ui.ok) return state.SkipWithError("no interface resources");
  int32_t taille = 0;
  for (auto _ : state) TempDispose(ConstruitIndexInterface(&taille));
  state.counters["bytes"] = taille;
}

void BM_IndexManuel(benchmark::State& state) {
  Interface ui;
  int32_t taille = 0;
  for (auto _ : state) TempDispose(ConstruitIndexManuelDe(ui.Manuel().c_str(), &taille));
  if (taille == 0) return state.SkipWithError("no printable manual");
  state.counters["bytes"] = taille;
}

void BM_RequeteTapee(benchmark::State& state) {
  Interface ui;
  if (!ui.ok) return state.SkipWithError("no interface resources");
  int32_t taille = 0;
  const int16_t slot = IndexComplet(ui, &taille);
  // Any word, every hit window a row (no one-row-per-page folding).
  GetOptionsRechercheAide()->rechercheEt = 0;
  GetOptionsRechercheAide()->dansDocumentation = 0;
  double premier = 0, complet = 0, tranche = 0, frappe = 0;
  int32_t lignes = 0;
  const char mot[] = "measure";
  for (auto _ : state) {
    InstalleIndexRechercheAide(slot, taille);
    const Clock::time_point debut = Clock::now();
    Clock::time_point derniere = debut;
    bool vu = false;
    for (size_t n = 1; n <= std::strlen(mot); ++n) {
      if (n == std::strlen(mot)) derniere = Clock::now();
      SetRequeteRechercheAide(std::string(mot, n).c_str());
      RedemarreRechercheAide();
      for (bool encore = true; encore;) {
        const Clock::time_point a = Clock::now();
        encore = TrancheRechercheAide();
        const Clock::time_point b = Clock::now();
        tranche = std::max(tranche, Ms(a, b));
        if (!vu && n == std::strlen(mot) && NbLignesRechercheAide() > 0) {
          premier = Ms(derniere, b);
          vu = true;
        }
        // Typing goes on after one slice of each query but the last.
        if (n < std::strlen(mot)) break;
      }
    }
    complet = Ms(derniere, Clock::now());
    frappe = Ms(debut, Clock::now());
    lignes = NbLignesRechercheAide();
  }
  state.counters["bytes"] = taille;
  state.counters["rows"] = lignes;
  state.counters["first_hit_ms"] = premier;
  state.counters["complete_ms"] = complet;
  state.counters["longest_slice_ms"] = tranche;
  state.counters["all_keys_ms"] = frappe;
  ResetRechercheAide();
}

void BM_ScanSimple(benchmark::State& state) {
  Interface ui;
  if (!ui.ok) return state.SkipWithError("no interface resources");
  int32_t taille = 0;
  const int16_t slot = IndexComplet(ui, &taille);
  std::string texte = Contenu(slot);
  TempDispose(slot);
  for (char& c : texte) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int32_t trouves = 0;
  for (auto _ : state) {
    trouves = 0;
    for (const char* p = texte.data(); (p = static_cast<const char*>(memmem(p, texte.data() + texte.size() - p, "measure", 7))) != nullptr; p += 7)
      ++trouves;
    benchmark::DoNotOptimize(trouves);
  }
  state.counters["bytes"] = taille;
  state.counters["matches"] = trouves;
}

}  // namespace

BENCHMARK(BM_IndexInterface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexManuel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequeteTapee)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSimple)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
