// The CMF writer and reader on a score of three minutes and eight staves (a MIDI file of eight
// tracks of 90 measures of eighth notes at 120 to the quarter, read here): the export into
// memory, and the import of the exported bytes (the FM register probe of every programme).
// The index record of the large score (40 staves x 2000 measures) without its thumbnail. A style
// file whose 1200 slots all hold a pattern, opened alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchScore.h"
#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/paths/Dossiers.h"
#include "formats/midi/FichiersCmf.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/style/FichiersStyle.h"
#include "online/index/IndexPartitions.h"
#include "tests/support/StylesBande.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The engine's model notifications and wiring, as the program installs them.
void Observateurs1() {
  static bool fait = false;
  if (fait) return;
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  // The engine's wiring as the program installs it at start-up (the MIDI capture plays the
  // score through the playback services).
  InstalleHooksMoteur();
  fait = true;
}

DocumentPartition* Document() {
  Observateurs1();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  NouvellePartition(doc);
  return doc;
}

void Libere(DocumentPartition* doc) {
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  LibereVuesDocument(doc);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

void Mot32(std::vector<uint8_t>& b, uint32_t v) {
  for (int k = 3; k >= 0; --k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// A standard MIDI file of a tempo track and eight tracks of 90 measures of eighths at 120 to
// the quarter (three minutes), each track on its channel and programme.
std::vector<uint8_t> HuitPistes() {
  std::vector<uint8_t> b = {'M', 'T', 'h', 'd'};
  Mot32(b, 6);
  b.insert(b.end(), {0, 1, 0, 9, 0x01, 0xE0});
  auto piste = [&](const std::vector<uint8_t>& corps) {
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    Mot32(b, static_cast<uint32_t>(corps.size()));
    b.insert(b.end(), corps.begin(), corps.end());
  };
  piste({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x58, 4, 4, 2, 24, 8, 0, 0xFF, 0x2F, 0});
  for (uint8_t v = 0; v < 8; ++v) {
    std::vector<uint8_t> c = {0, static_cast<uint8_t>(0xC0 | v), static_cast<uint8_t>(8 * v + 1)};
    for (int n = 0; n < 90 * 8; ++n) {
      const uint8_t h = static_cast<uint8_t>(48 + 4 * v + (n * 5 + v) % 12);
      c.insert(c.end(), {0, static_cast<uint8_t>(0x90 | v), h, 90});
      c.insert(c.end(), {0x81, 0x70, static_cast<uint8_t>(0x80 | v), h, 0});  // 240 ticks later
    }
    c.insert(c.end(), {0, 0xFF, 0x2F, 0});
    piste(c);
  }
  return b;
}

DocumentPartition* Partition() {
  static const bool dossiers = InitDossiersInstallation(nullptr, 0) == kDossiersOK;
  if (!dossiers) return nullptr;
  const std::vector<uint8_t> octets = HuitPistes();
  DocumentPartition* doc = Document();
  std::snprintf(doc->path, sizeof doc->path, "/tmp/eight.mid");
  OuvreFluxTampon(octets.data(), static_cast<int32_t>(octets.size()));
  const bool ok = LitFichierMidi(doc, false, nullptr, false, false);
  RestaureFlux();
  if (!ok || (*doc->currentScore)->staffCount < 8) {
    Libere(doc);
    return nullptr;
  }
  return doc;
}

std::vector<uint8_t> Exporte(DocumentPartition* doc) {
  std::vector<uint8_t> tampon(8 << 20);
  OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
  const bool ok = ExporteFichierCMF(doc);
  const int32_t n = PositionFlux();
  RestaureFlux();
  tampon.resize(ok && n > 0 ? static_cast<size_t>(n) : 0);
  return tampon;
}

void BM_CmfExportThreeMinutesEightStaves(benchmark::State& state) {
  DocumentPartition* doc = Partition();
  if (doc == nullptr) {
    state.SkipWithError("the score was not made");
    return;
  }
  size_t octets = 0;
  for (auto _ : state) {
    octets = Exporte(doc).size();
    if (octets == 0) state.SkipWithError("the export failed");
  }
  state.counters["bytes"] = static_cast<double>(octets);
  Libere(doc);
}
BENCHMARK(BM_CmfExportThreeMinutesEightStaves)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CmfImportThreeMinutesEightStaves(benchmark::State& state) {
  DocumentPartition* source = Partition();
  if (source == nullptr) {
    state.SkipWithError("the score was not made");
    return;
  }
  const std::vector<uint8_t> octets = Exporte(source);
  state.counters["source_measures"] = (*source->currentScore)->measureCount;
  Libere(source);
  for (auto _ : state) {
    DocumentPartition* doc = Document();
    OuvreFluxTampon(octets.data(), static_cast<int32_t>(octets.size()));
    const bool ok = LitFichierCMF(doc);
    RestaureFlux();
    if (!ok || (*doc->currentScore)->staffCount < 8) state.SkipWithError("the import failed");
    state.counters["staves"] = (*doc->currentScore)->staffCount;
    state.counters["measures"] = (*doc->currentScore)->measureCount;
    Libere(doc);
  }
}
BENCHMARK(BM_CmfImportThreeMinutesEightStaves)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IndexRecordFortyStavesTwoThousandMeasures(benchmark::State& state) {
  Observateurs1();
  DocumentPartition* doc = benchscore::NouveauDocument();
  std::vector<uint8_t> tampon(16 << 20);
  int32_t octets = 0;
  for (auto _ : state) {
    OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
    if (IndexePartition(doc, "", 1, -1, nullptr, nullptr) != 1) state.SkipWithError("nothing written");
    octets = PositionFlux();
    RestaureFlux();
  }
  state.counters["bytes"] = octets;
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_IndexRecordFortyStavesTwoThousandMeasures)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every slot of the 40 groups holds a pattern: drum steps on the beats, eight eighths in the
// pitched groups.
std::vector<uint8_t> StyleComplet() {
  testsupport::StyleBande s;
  s.Tempo(120);
  s.Programmes(1, 34, 1);
  for (int g = 0; g < 40; ++g)
    for (int k = 0; k < 30; ++k) {
      if (g < 4) {
        s.Batterie(g, k, static_cast<uint8_t>(1 + k), 0, {{0, 0, 100}, {4, 1, 90}, {8, 0, 100}, {12, 1, 90}, {2, 2, 60}});
        continue;
      }
      std::vector<uint8_t> flux;
      for (int n = 0; n < 8; ++n) {
        const uint8_t h = static_cast<uint8_t>(48 + (n * 5 + k) % 24);
        flux.insert(flux.end(), {static_cast<uint8_t>(n == 0 ? 0 : 0), 0x90, h, 100, 60, 0x80, h, 0});
      }
      s.Hauteurs(g, k, static_cast<uint8_t>(1 + k), 0, false, flux);
    }
  return s.Fichier();
}

void BM_StyleImportTwelveHundredSlots(benchmark::State& state) {
  const std::vector<uint8_t> octets = StyleComplet();
  for (auto _ : state) {
    DocumentPartition* doc = Document();
    OuvreFluxTampon(octets.data(), static_cast<int32_t>(octets.size()));
    const bool ok = LitFichierStyle(doc, "Bench.sty");
    RestaureFlux();
    if (!ok) state.SkipWithError("the import failed");
    state.counters["rhythms"] = (*doc->currentScore)->rhythmCount;
    state.counters["accompaniments"] = (*doc->currentScore)->accompanimentCount;
    Libere(doc);
  }
  state.counters["bytes"] = static_cast<double>(octets.size());
}
BENCHMARK(BM_StyleImportTwelveHundredSlots)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
