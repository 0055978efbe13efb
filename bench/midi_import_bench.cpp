// Reading a 900-bar MIDI file of 16 tracks (4/4, 480 ticks a quarter, eighth notes on every
// track: 115,200 notes; a program and a name per track, a tempo change every 16 bars, volume,
// pan, sustain and a pitch-bend ramp each bar on four tracks) into a fresh document, with the
// controller effects on and off, and opened from disk as File > Open opens it, beside midicsv's
// own reading of the same file; the export of
// the imported score through the offline play; and the sample streams' write, duplicate and read of 10,485,760 16-bit
// samples kept in a temporary file beside plain writes and reads of the same bytes; and a track of
// 20,000 fine sustain-pedal values.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/EtatLecture.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/playback/SortiesSon.h"
#include "formats/midi/FichiersMidi.h"
#include "toolkit/memory/IxelMemory.h"

#include "BenchScore.h"
#include "tests/support/OctetsMidi.h"

extern char** environ;

namespace {

using testsupport::octetsmidi::Entete;
using testsupport::octetsmidi::Evenement;
using testsupport::octetsmidi::Piste;

constexpr int kMesures = 900, kPistes = 16;

// The benchmark's file, written by its own writer (events in time order in each track).
std::vector<uint8_t> Ecrit(int kPistes) {
  {
    std::vector<uint8_t> o = Entete(1, static_cast<uint16_t>(kPistes + 1), 480);
    std::vector<Evenement> globale = {{0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}}};
    for (int m = 0; m < kMesures; m += 16) {
      const uint32_t us = 600000 - static_cast<uint32_t>((m / 16) % 8) * 20000;
      globale.push_back({static_cast<uint32_t>(m) * 1920, {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16),
                                                          static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)}});
    }
    Piste(&o, globale);
    for (int p = 0; p < kPistes; ++p) {
      const uint8_t c = static_cast<uint8_t>(p);  // track 10 on the drum channel
      std::vector<Evenement> ev;
      std::string nom = "Track " + std::to_string(p + 1);
      std::vector<uint8_t> meta = {0xFF, 0x03, static_cast<uint8_t>(nom.size())};
      meta.insert(meta.end(), nom.begin(), nom.end());
      ev.push_back({0, meta});
      ev.push_back({0, {static_cast<uint8_t>(0xC0 | c), static_cast<uint8_t>(p * 7 % 128)}});
      for (int m = 0; m < kMesures; ++m) {
        const uint32_t t0 = static_cast<uint32_t>(m) * 1920;
        if (p < 4) {
          ev.push_back({t0, {static_cast<uint8_t>(0xB0 | c), 7, static_cast<uint8_t>(60 + m % 60)}});
          ev.push_back({t0, {static_cast<uint8_t>(0xB0 | c), 10, static_cast<uint8_t>(m * 5 % 128)}});
          ev.push_back({t0, {static_cast<uint8_t>(0xB0 | c), 64, static_cast<uint8_t>(m % 2 == 0 ? 127 : 0)}});
        }
        for (int k = 0; k < 8; ++k) {
          const uint32_t t = t0 + static_cast<uint32_t>(k) * 240;
          if (p < 4) {
            const int bend = 8192 + k * 512;
            ev.push_back({t, {static_cast<uint8_t>(0xE0 | c), static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>(bend >> 7)}});
          }
          const uint8_t cle = static_cast<uint8_t>(48 + (p * 3 + m + k) % 36);
          ev.push_back({t, {static_cast<uint8_t>(0x90 | c), cle, static_cast<uint8_t>(70 + k * 4)}});
          ev.push_back({t + 240, {static_cast<uint8_t>(0x80 | c), cle, 0}});
        }
      }
      Piste(&o, ev);
    }
    return o;
  }
}

const std::vector<uint8_t>& Fichier() {
  static const std::vector<uint8_t> f = Ecrit(kPistes);
  return f;
}

DocumentPartition* Importe(const std::vector<uint8_t>& b) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  NouvellePartition(doc);
  std::snprintf(doc->path, sizeof doc->path, "/tmp/bench.mid");
  OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
  benchmark::DoNotOptimize(LitFichierMidi(doc, false, nullptr, false, false));
  RestaureFlux();
  return doc;
}

void Installe() {
  static bool fait = false;
  if (fait) return;
  fait = true;
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  // The export plays the score offline through the MIDI back end.
  ServicesLecture s{};
  s.installeSortieSynthe = OuvreSortieSynthe;
  s.installeSortieMidi = InstalleSortieMidi;
  s.installeSortieSilence = InstalleSortieMuette;
  s.tempoLecture = [] { return GetEtatLecture().tempoCourant.load(); };
  InstalleServicesLecture(s);
}

// The events of the document's staves; the document is freed.
int32_t EvenementsEtLibere(DocumentPartition* doc) {
  int32_t n = 0;
  PartitionHandle s = doc->currentScore;
  for (int16_t i = 0; s != nullptr && i < (*s)->staffCount; ++i) n += (*(*s)->staves[i])->eventCount;
  benchscore::LibereDocument(doc);
  return n;
}

// The benchmark's file written to /tmp under the name and the process id; empty on failure.
std::string FichierSurDisque(const char* nom) {
  const std::string chemin = std::string("/tmp/") + nom + std::to_string(getpid()) + ".mid";
  FILE* f = std::fopen(chemin.c_str(), "wb");
  if (f == nullptr) return {};
  const bool ok = std::fwrite(Fichier().data(), 1, Fichier().size(), f) == Fichier().size();
  return std::fclose(f) == 0 && ok ? chemin : std::string();
}

void BM_ImportMidi(benchmark::State& state) {
  Installe();
  ReglagesGeneraux().MidiEffets = static_cast<uint8_t>(state.range(0));
  const std::vector<uint8_t>& b = Fichier();
  int32_t notes = 0;
  for (auto _ : state) {
    DocumentPartition* doc = Importe(b);
    state.PauseTiming();
    notes = EvenementsEtLibere(doc);
    state.ResumeTiming();
  }
  state.counters["events"] = notes;
  state.counters["MB"] = static_cast<double>(b.size()) / 1e6;
}
BENCHMARK(BM_ImportMidi)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same file opened as File > Open opens it (`OuvreDocumentFichier`: the load dispatcher,
// the MIDI reader with the user's import map, the interactive steps, the instruments' outputs
// and sounds), from a file on disk, into a fresh document.
void BM_OuvreMidi(benchmark::State& state) {
  Installe();
  InstalleFichiersMidi();
  ReglagesGeneraux().MidiEffets = 1;
  const std::string chemin = FichierSurDisque("benchmidiopen");
  if (chemin.empty()) {
    state.SkipWithError("no temporary file");
    return;
  }
  int32_t notes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
    state.ResumeTiming();
    const bool ok = OuvreDocumentFichier(doc, chemin.c_str());
    state.PauseTiming();
    notes = EvenementsEtLibere(doc);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the open failed");
      break;
    }
  }
  std::remove(chemin.c_str());
  state.counters["events"] = notes;
}
BENCHMARK(BM_OuvreMidi)->Unit(benchmark::kMillisecond)->Iterations(10);

// One track of 20,000 sustain-pedal values a sixteenth apart (a ramp up and down, released at
// each turn): each value a pedal mark of its own on one staff.
void BM_PedalesFines(benchmark::State& state) {
  Installe();
  ReglagesGeneraux().MidiEffets = 1;
  static const std::vector<uint8_t> b = [] {
    std::vector<uint8_t> o = Entete(0, 1, 480);
    std::vector<Evenement> ev = {{0, {0x90, 60, 100}}};
    uint32_t t = 0;
    for (int i = 0; i < 20000; ++i) {
      t += 120;
      const int phase = i % 64;
      ev.push_back({t, {0xB0, 64, static_cast<uint8_t>(std::min(127, phase < 32 ? phase * 4 : (63 - phase) * 4))}});
    }
    ev.push_back({t + 120, {0x80, 60, 0}});
    Piste(&o, ev);
    return o;
  }();
  int32_t marques = 0;
  for (auto _ : state) {
    DocumentPartition* doc = Importe(b);
    state.PauseTiming();
    marques = 0;
    PartitionHandle s = doc->currentScore;
    for (int16_t i = 0; s != nullptr && i < (*s)->staffCount; ++i) marques += (*(*s)->staves[i])->dynamicsCount;
    benchscore::LibereDocument(doc);
    state.ResumeTiming();
  }
  state.counters["marks"] = marques;
}
BENCHMARK(BM_PedalesFines)->Unit(benchmark::kMillisecond)->Iterations(5);

// midicsv reading the same file into /dev/null (skipped when it is not installed).
void BM_MidicsvFloor(benchmark::State& state) {
  const std::string chemin = FichierSurDisque("benchmidi");
  if (chemin.empty()) return;
  for (auto _ : state) {
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
    char prog[] = "midicsv";
    std::vector<char> arg(chemin.begin(), chemin.end());
    arg.push_back(0);
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, "midicsv", &a, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&a);
    int statut = 0;
    if (r != 0 || waitpid(pid, &statut, 0) < 0 || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
      state.SkipWithError("midicsv is not installed");
      break;
    }
  }
  std::remove(chemin.c_str());
}
BENCHMARK(BM_MidicsvFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

// The imported score written as a MIDI file (kind 1) into a temporary file (the writer seeks
// back to patch the track count).
void BM_ExportMidi(benchmark::State& state) {
  Installe();
  ReglagesGeneraux().MidiEffets = 1;
  DocumentPartition* doc = Importe(Fichier());
  const std::string chemin = "/tmp/benchmidiexport" + std::to_string(getpid()) + ".mid";
  for (auto _ : state) {
    bool ok = OuvreFichier(chemin.c_str(), "wb");
    if (ok) {
      ok = ExporteFichierMidi(doc, 1);
      CloseFile();
    }
    if (!ok) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  struct stat st {};
  state.counters["MB"] = stat(chemin.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0.0;
  std::remove(chemin.c_str());
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_ExportMidi)->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr int32_t kEchantillons = 10485760;

// Written in pieces of the digital buffer, duplicated, read back: a file-kept 16-bit stream.
void BM_FluxFichier(benchmark::State& state) {
  SetMemoireVirtuelle(false);
  InitDossierTemporaire();
  const int32_t B = GetTailleBlocCopie();
  std::vector<uint8_t> tampon(static_cast<size_t>(B), 0x55);
  for (auto _ : state) {
    const int16_t f = CreeFlux("FlxChk", kEchantillons, 1, 44100, 16);
    for (int64_t fait = 0; fait < 2LL * kEchantillons;) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(B, 2LL * kEchantillons - fait));
      WriteFluxNatif(tampon.data(), n / 2, f);
      fait += n;
    }
    const int16_t d = DupliqueFlux(f, 0, 0);
    SetPosFlux(f, 0);
    for (int64_t fait = 0; fait < 2LL * kEchantillons;) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(B, 2LL * kEchantillons - fait));
      ReadFlux(tampon.data(), n / 2, f);
      fait += n;
    }
    LibereFlux(d);
    LibereFlux(f);
  }
}
BENCHMARK(BM_FluxFichier)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes written, copied and read with plain stdio in the same temporary folder.
void BM_FluxFloor(benchmark::State& state) {
  InitDossierTemporaire();
  const std::string a = std::string(GetCheminDossierTemporaire()) + "floorA", b = std::string(GetCheminDossierTemporaire()) + "floorB";
  const int32_t B = GetTailleBlocCopie();
  std::vector<uint8_t> tampon(static_cast<size_t>(B), 0x55);
  for (auto _ : state) {
    FILE* f = std::fopen(a.c_str(), "wb+");
    FILE* g = std::fopen(b.c_str(), "wb+");
    if (f == nullptr || g == nullptr) break;
    for (int64_t fait = 0; fait < 2LL * kEchantillons; fait += B) std::fwrite(tampon.data(), 1, static_cast<size_t>(B), f);
    std::fseek(f, 0, SEEK_SET);
    while (std::fread(tampon.data(), 1, static_cast<size_t>(B), f) > 0) std::fwrite(tampon.data(), 1, static_cast<size_t>(B), g);
    std::fseek(f, 0, SEEK_SET);
    while (std::fread(tampon.data(), 1, static_cast<size_t>(B), f) > 0) benchmark::DoNotOptimize(tampon.data());
    std::fclose(f);
    std::fclose(g);
    std::remove(a.c_str());
    std::remove(b.c_str());
  }
}
BENCHMARK(BM_FluxFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// A recorded file of 900 bars and 8 tracks inserted into a score of 16 staves x 900 measures
// (the insertion after its dialog: the read into the hidden document included), replacing
// the first eight staves' measures.
void BM_InsertionMidi(benchmark::State& state) {
  Installe();
  ReglagesGeneraux().MidiEffets = 1;
  InitDossierTemporaire();
  static const std::vector<uint8_t> huit = Ecrit(8);
  const int16_t slot = CreeFichierTemporaire("Midi", static_cast<int32_t>(huit.size()));
  if (slot <= 0 || EcritFichierTemporaire(huit.data(), 1, static_cast<int32_t>(huit.size()), slot) <= 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  int32_t notes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = NouvelEnregistrementDocument();
    PartitionHandle score = NouvellePartition(doc);
    SuspendCalculs(score);
    AjouteMesuresFin(score, kMesures);
    (*score)->measureCount = kMesures;
    for (int i = 0; i < 16; ++i) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
      InsereSilencesMesure(staff, 0, kMesures, -1);
    }
    ReprendCalculs(score);
    RecalculePartition(score, 7);
    state.ResumeTiming();
    DocumentPartition* cache = LitFichierMidiCache(slot);
    benchmark::DoNotOptimize(cache != nullptr && InserePartitionMidi(doc, cache->currentScore, 0, false, 0, false));
    if (cache != nullptr) FermeDocumentCache(cache);
    state.PauseTiming();
    notes = 0;
    for (int16_t i = 0; i < 8 && i < (*score)->staffCount; ++i) notes += (*(*score)->staves[i])->eventCount;
    benchscore::LibereDocument(doc);
    state.ResumeTiming();
  }
  TempDispose(slot);
  state.counters["events"] = notes;
}
BENCHMARK(BM_InsertionMidi)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
