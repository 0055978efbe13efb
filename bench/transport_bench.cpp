// The transport's paths a musician waits on, on a two-staff score of 400 measures of quarters in
// a document window, both staves on MIDI: a click on Play up to the first note-on handed to the
// MIDI output (BM_JoueJusquaPremiereNote), beside the engine's own play start up to the same
// note (BM_DemarrageJusquaPremiereNote); one pass of the wind loop: the position, its text and
// the play cursor moved (BM_PasseDefilement, aim 2 ms); the activity meter's refresh with 16
// channels fed every pass (BM_RafraichitVuMetre, aim 0.2 ms); the time slider's refresh while
// the score plays, each one drawing (BM_RafraichitTimeSlider, aim 0.5 ms). The play clock is stepped by hand (no
// timer thread): a note-on's wait for its step is counted in steps, not in time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "bench/BenchInstall.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/playback/ActiviteMidi.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SortiesSon.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

using Horloge = std::chrono::steady_clock;

bool gNoteVue = false;

// 400 measures of quarters on a treble and a bass staff in place of the new score's staff.
void Remplit(PartitionHandle score) {
  SuspendCalculs(score);
  AjouteMesuresFin(score, static_cast<int16_t>(400 - (*score)->measureCount));
  PorteeHandle droite = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle gauche = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  if (droite != nullptr && gauche != nullptr) {
    SupprimePortee(score, 0, 0);
    constexpr int kAigus[4] = {72, 74, 76, 77}, kGraves[4] = {48, 50, 52, 53};
    for (int m = 0; m < 400; ++m)
      for (int k = 0; k < 4; ++k) {
        testsupport::AjouteNotesGravees(droite, {{kAigus[k], testsupport::kNoire}});
        testsupport::AjouteNotesGravees(gauche, {{kGraves[k], testsupport::kNoire}});
      }
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
}

struct Transport {
  Transport() {
    const std::string build = benchinstall::Construit();
    benchinstall::PrepareInstallation("transport_bench");
    IxelInitGraphics(nullptr, 0);
    const Rect ecran{0, 0, 1080, 1920};
    SetScreenRect(&ecran);
    InstalleHooksMoteur();
    InstallShellHooks();
    ServicesLecture s = GetServicesLecture();
    s.installeSortieSynthe = InstalleSortieMuette;
    s.installeSortieMidi = InstalleSortieMidi;
    s.installeSortieSilence = InstalleSortieMuette;
    InstalleServicesLecture(s);
    GetCrochetsSortieMidi().message = [](PorteeHandle, int16_t, int32_t n, const uint8_t* octets) {
      if (n == 3 && (octets[0] & 0xF0) == 0x90 && octets[2] != 0) gNoteVue = true;
    };
    GetCrochetsSortieMidi().ouverture = [](PorteeHandle, int16_t) { return true; };
    InitMenus();
    app = OpenResFile((build + "/resources/Tessaro.rsr").c_str());
    langue = OpenResFile((build + "/resources/English.rsr").c_str());
    InstalleMenus();
    EnregistrePalettes();
    doc = CreeFenetreDocument(0);
    if (doc == nullptr || doc->currentScore == nullptr) {
      doc = nullptr;
      return;
    }
    AfficheNouveauDocument(doc);
    Remplit(doc->currentScore);
    PartitionHandle score = doc->currentScore;
    const int16_t n = (*score)->staffCount;
    if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(n * sizeof(InstrumentRecord)), FourCC("T068")));
    for (int16_t i = 0; i < n; ++i) {
      ins[i].enService = 1;
      ins[i].source = FourCC("midi");
      ins[i].canal = i;
      PorteeHandle staff = (*score)->staves[i];
      (*staff)->instrumentIndex = i;
      (*staff)->fichier.IsPlayed = 1;
      (*staff)->playbackSwitch2 = 1;
    }
    (*score)->instruments = ins;
    (*score)->instrumentCount = n;
  }
  int16_t app = -1, langue = -1;
  DocumentPartition* doc = nullptr;
};

Transport& Installe() {
  static Transport t;
  return t;
}

double Mediane(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Steps the play clock until a note-on reaches the MIDI output (at most 2000 steps, 10 s of
// play); the steps taken, -1 when none came.
int32_t JusquaPremiereNote() {
  for (int32_t k = 0; k < 2000; ++k) {
    if (gNoteVue) return k;
    AdvancePlayClock();
    PlaySequencerStep();
  }
  return gNoteVue ? 2000 : -1;
}

void Mesure(benchmark::State& state, bool transport) {
  Transport& t = Installe();
  if (t.doc == nullptr) return state.SkipWithError("no score");
  if (transport) OuvrePaletteId(6001);
  std::vector<double> ms;
  int32_t pas = 0;
  for (auto _ : state) {
    gNoteVue = false;
    const auto t0 = Horloge::now();
    if (transport) ExecuteItemPalette(6001, 2);
    else if (!DemarreLecturePartition(t.doc->currentScore, 1)) return state.SkipWithError("the play did not start");
    pas = JusquaPremiereNote();
    ms.push_back(std::chrono::duration<double, std::milli>(Horloge::now() - t0).count());
    if (pas < 0) return state.SkipWithError("no note-on");
    state.PauseTiming();
    if (transport) ExecuteItemPalette(6001, 2);
    StoppeLecture(0, 0);
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Mediane(ms);
  state.counters["steps"] = pas;
  if (transport) FermePaletteId(6001, false);
}

void BM_JoueJusquaPremiereNote(benchmark::State& state) { Mesure(state, true); }
BENCHMARK(BM_JoueJusquaPremiereNote)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DemarrageJusquaPremiereNote(benchmark::State& state) { Mesure(state, false); }
BENCHMARK(BM_DemarrageJusquaPremiereNote)->Unit(benchmark::kMillisecond)->Iterations(20);

// The wind loop's pass as DefileLecture runs it with no score playing; the position goes back
// to the start when it stops moving at the end.
void BM_PasseDefilement(benchmark::State& state) {
  Transport& t = Installe();
  if (t.doc == nullptr) return state.SkipWithError("no score");
  int32_t pas = 4000, avant = -1;
  char texte[64];
  for (auto _ : state) {
    const int32_t position = PasDefilementLecture(t.doc, true, &pas);
    TexteDefilementLecture(t.doc, position, texte, sizeof texte);
    DeplacePositionLecture(t.doc, 0, position);
    if (position == avant) {
      DeplacePositionLecture(t.doc, 0, 0);
      pas = 4000;
    }
    avant = position;
  }
}
BENCHMARK(BM_PasseDefilement)->Unit(benchmark::kMicrosecond);

// The activity meter's refresh, every channel given a note and a program each pass.
void BM_RafraichitVuMetre(benchmark::State& state) {
  OuvrePaletteId(6010);
  PaletteRecord* p = TrouvePalette(6010);
  if (p == nullptr || p->Fenetre == nullptr) return state.SkipWithError("no window");
  int32_t passe = 0;
  for (auto _ : state) {
    for (int16_t c = 0; c < kCanauxVuMetre; ++c) {
      SignaleNoteVuMetre(-1, c, 60, static_cast<int16_t>(40 + (passe * 13 + c * 7) % 88));
      SignaleProgrammeVuMetre(-1, c, static_cast<int16_t>((passe + c) % 128));
    }
    RafraichitVuMetre(p->Fenetre);
    ++passe;
  }
  FermePaletteId(6010, false);
}
BENCHMARK(BM_RafraichitVuMetre)->Unit(benchmark::kMicrosecond);

// The time slider's refresh while the score plays, a second of play between refreshes, so
// every refresh draws its marker and time (it draws when the shown second changes).
void BM_RafraichitTimeSlider(benchmark::State& state) {
  Transport& t = Installe();
  if (t.doc == nullptr) return state.SkipWithError("no score");
  OuvrePaletteId(6028);
  PaletteRecord* p = TrouvePalette(6028);
  if (p == nullptr || p->Fenetre == nullptr) return state.SkipWithError("no window");
  DeplacePositionLecture(t.doc, 0, 0);
  t.doc->positionLectureTenue = 0;  // the wind's position held, so the play position shows
  if (!DemarreLecturePartition(t.doc->currentScore, 1)) return state.SkipWithError("the play did not start");
  std::vector<double> us;
  for (auto _ : state) {
    for (int k = 0; k < 200; ++k) {
      AdvancePlayClock();
      PlaySequencerStep();
    }
    const auto t0 = Horloge::now();
    p->ProcDessine(p->Fenetre);
    us.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - t0).count());
  }
  state.counters["median_us"] = Mediane(us);
  StoppeLecture(0, 0);
  FermePaletteId(6028, false);
}
BENCHMARK(BM_RafraichitTimeSlider)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
