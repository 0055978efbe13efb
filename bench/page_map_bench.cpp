// The page map and the style presets' strip as a user waits on them: `BM_CartePremiere` the map
// of a 200-page score built from nothing (the offscreen made, every page it shows drawn, the
// visible frame; aim under 100 ms), `BM_CarteApresDefilement` the map shown again after a scroll
// that keeps the frame inside it (copied from its offscreen; aim under 5 ms) and
// `BM_BandeStyles` the strip of the style palette drawn with its squares full of presets (aim
// under 16 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteModePage.h"
#include "app/palettes/PaletteStyles.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "bench/BenchInstall.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

constexpr int32_t kPages = 200;

struct Installation {
  Installation() {
    const std::string build = benchinstall::Construit();
    benchinstall::PrepareInstallation("page_map_bench");
    IxelInitGraphics(nullptr, 0);
    const Rect ecran{0, 0, 1080, 1920};
    SetScreenRect(&ecran);
    InstalleHooksMoteur();
    InstallShellHooks();
    InitMenus();
    OpenResFile((build + "/resources/Tessaro.rsr").c_str());
    OpenResFile((build + "/resources/English.rsr").c_str());
    InstalleMenus();
    EnregistrePalettes();
  }
};

void Installe() { static Installation i; }

// A score window in the page view grown to 200 pages; null when it could not be made.
DocumentPartition* DocumentPages() {
  static DocumentPartition* doc = [] {
    Installe();
    DocumentPartition* d = CreeFenetreDocument(0);
    if (d == nullptr) return d;
    AfficheNouveauDocument(d);
    PartitionHandle score = d->currentScore;
    // Bars added in the scrolled view, the pages counted in the page view: a first hundred
    // gives the bars a page holds, the rest is added at once.
    if (IsVueMode1(score)) BasculeVueMode1(d);
    InsereMesures(score, 9999, 100, false, nullptr, true, true, InsertionTout, true);
    BasculeVueMode1(d);
    const int32_t pages = std::max<int32_t>(1, NbEntreesMiseEnPage(score));
    const int32_t voulues = (*score)->measureCount * (kPages + 2) / pages;
    int32_t manque = voulues - (*score)->measureCount;
    while (NbEntreesMiseEnPage(score) < kPages && manque > 0 && (*score)->measureCount + manque < 30000) {
      BasculeVueMode1(d);
      InsereMesures(score, 9999, static_cast<int16_t>(manque), false, nullptr, true, true, InsertionTout, true);
      BasculeVueMode1(d);
      const int32_t n = std::max<int32_t>(1, NbEntreesMiseEnPage(score));
      manque = (*score)->measureCount * (kPages + 2 - n) / n + 20;
    }
    return NbEntreesMiseEnPage(score) >= kPages ? d : nullptr;
  }();
  return doc;
}

DialogPtr OuvreCarte() {
  OuvrePaletteId(kPalModePage);
  PaletteRecord* p = TrouvePalette(kPalModePage);
  return p != nullptr && p->Ouverte != 0 ? p->Fenetre : nullptr;
}

void BM_CartePremiere(benchmark::State& state) {
  DocumentPartition* doc = DocumentPages();
  if (doc == nullptr) return state.SkipWithError("no 200-page score");
  DialogPtr d = OuvreCarte();
  if (d == nullptr) return state.SkipWithError("no map");
  const Rect place{100, 100, 700, 400};
  for (auto _ : state) {
    // A new place makes the offscreen again and draws the map whole.
    PlaceFenetreModePage(d, &place);
    ResetModePageDoc();
    RedessinePalettes();
  }
  state.counters["pages"] = NbEntreesMiseEnPage(doc->currentScore);
  state.counters["drawn"] = GetNbDessinsCarteModePage();
  FermePaletteId(kPalModePage, false);
}
BENCHMARK(BM_CartePremiere)->Unit(benchmark::kMillisecond);

void BM_CarteApresDefilement(benchmark::State& state) {
  DocumentPartition* doc = DocumentPages();
  if (doc == nullptr) return state.SkipWithError("no 200-page score");
  DialogPtr d = OuvreCarte();
  if (d == nullptr) return state.SkipWithError("no map");
  const Rect place{100, 100, 700, 400};
  PlaceFenetreModePage(d, &place);
  RedessinePalettes();
  ControlHandle barre = ReglagesGeneraux().PageModeVertical != 0 ? doc->barreDefilementV : doc->barreDefilementH;
  if (barre == nullptr) return state.SkipWithError("no scroll bar");
  const int32_t avant = GetNbDessinsCarteModePage();
  int32_t pas = 0;
  for (auto _ : state) {
    // A step either way: the frame stays inside the map.
    SetControlValue(barre, (pas++ & 1) != 0 ? 4 : 0);
    UpdateModePagePalette();
  }
  state.counters["redrawn"] = GetNbDessinsCarteModePage() - avant;
  SetControlValue(barre, 0);
  FermePaletteId(kPalModePage, false);
}
BENCHMARK(BM_CarteApresDefilement)->Unit(benchmark::kMillisecond);

void BM_BandeStyles(benchmark::State& state) {
  Installe();
  // Opened first: its opening reads Styles.dat.
  OuvrePaletteId(6029);
  VideStyles();
  for (int i = 0; i < 1000; ++i) {
    StyleRecord s = StyleParDefaut();
    s.dureeNoteActif = 1;
    s.DureeNote = (i % 3 == 0) ? 20160 : 40320;
    s.typePointe = static_cast<int16_t>(i % 2);
    s.alteration = static_cast<int8_t>(i % 5 == 0 ? 1 : 2);
    s.echelleNote = static_cast<int16_t>(i % 4 == 0 ? 150 : 100);
    s.marques[0].actif = 1;
    s.marques[0].marque.Type = 60;
    InsereStyle(s, 9999);
  }
  PaletteRecord* p = TrouvePalette(6029);
  if (p == nullptr || p->Fenetre == nullptr) return state.SkipWithError("no style palette");
  // A tall vertical strip: eight squares of 66 pixels shown.
  const Rect grand{100, 100, 640, 176};
  SizeWindowChecked(&p->Fenetre->window, static_cast<int16_t>(grand.right - grand.left),
                    static_cast<int16_t>(grand.bottom - grand.top), true);
  if (p->ProcDisposition != nullptr) p->ProcDisposition(p->Fenetre, 0, 0, 100);
  for (auto _ : state) RedessineItemPalette(6029, 2);
  state.counters["presets"] = GetNbStyles();
  FermePaletteId(6029, false);
}
BENCHMARK(BM_BandeStyles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
