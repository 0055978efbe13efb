// The CMF writer and reader on a score of three minutes and eight staves (an ABC tune of 8
// voices, 90 measures of eighth notes at 120 to the quarter, read here): the export into memory,
// and the import of the exported bytes (the FM register probe of every program included).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/layout/Vues.h"
#include "engine/paths/Paths.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/stream/Stream.h"
#include "formats/scores/FichiersAbc.h"
#include "formats/scores/FichiersCmf.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

DocumentPartition* Document() {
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

// Eight voices of 90 measures of eight eighths, each voice on its own programme.
std::string HuitVoix() {
  static const char* const kNotes[] = {"C", "D", "E", "F", "G", "A", "B", "c"};
  std::string t = "X:1\nT:Eight staves\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\n";
  for (int v = 1; v <= 8; ++v) {
    t.append("V:").append(std::to_string(v)).append("\n");
    t.append("%%MIDI program ").append(std::to_string(8 * v)).append("\n");
    for (int m = 0; m < 90; ++m) {
      for (int k = 0; k < 8; ++k) t.append(kNotes[(m + k + v) % 8]);
      t.append(m % 8 == 7 ? "|\n" : "|");
    }
    t.append("\n");
  }
  return t;
}

DocumentPartition* Partition() {
  static const bool dossiers = InitDossiersInstallation(nullptr, 0) == kDossiersOK;
  if (!dossiers) return nullptr;
  const std::string texte = HuitVoix();
  DocumentPartition* doc = Document();
  std::snprintf(doc->path, sizeof doc->path, "/tmp/eight.abc");
  OuvreFluxTampon(texte.data(), static_cast<int32_t>(texte.size()));
  const bool ok = LibereDataPartie(doc, 0, nullptr);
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
  Libere(source);
  for (auto _ : state) {
    DocumentPartition* doc = Document();
    OuvreFluxTampon(octets.data(), static_cast<int32_t>(octets.size()));
    const bool ok = LitFichierCMF(doc);
    RestaureFlux();
    if (!ok || (*doc->currentScore)->staffCount < 8) state.SkipWithError("the import failed");
    Libere(doc);
  }
}
BENCHMARK(BM_CmfImportThreeMinutesEightStaves)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
BENCHMARK_MAIN();
