// The lyrics of one staff of 2000 bars x 4 quarter notes, "la la la la" in every bar:
// assembled with a lyric map, rebuilt after an edit, and kept on their notes around a
// measure edit, beside the bars' plain texts joined in a std::string.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/editing/LignesParoles.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/text/OSTTEXT.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

constexpr int kMesures = 2000;

// Builds the score once per benchmark, outside the timed loops. Recomputation is suspended while
// the bars and notes go in and resumed before the lyrics are set, so the inserts don't each pay
// for it.
struct Paroles {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  Paroles() {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    SuspendCalculs(score);
    AjouteMesuresFin(score, kMesures);
    (*score)->measureCount = kMesures;
    staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    // Each note goes in at the current event count, so at the end: 2000 x 4 = 8000 quarters. A
    // refused insertion ends the filling with a shorter staff.
    for (int32_t i = 0; i < kMesures * 4; i++) {
      const int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) break;
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, 60, kTicksRonde / 4);
    }
    ReprendCalculs(score);
    (*staff)->lyricsFlag = 1;
    std::string texte;
    // A slash ends each bar's words: 12 characters a bar, 24000 in all, set in one call.
    for (int m = 0; m < kMesures; ++m) texte += "la la la la/";
    SetScoreTextElement(staff, 1, texte.data(), static_cast<int32_t>(texte.size()), nullptr, false);
  }
  ~Paroles() {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
};

void BM_AnalyseParolesAvecCarte(benchmark::State& state) {
  Paroles p;
  for (auto _ : state) {
    // The map starts empty on every turn, and both it and the text record are freed inside the
    // timing.
    Handle map = IxelNewHandle(0, FourCC("tkar"));
    TEHandle te = AnalyseParoles(p.staff, 1, false, false, map, 0, 0, 0, false);
    benchmark::DoNotOptimize((*te)->length);
    TEDispose(te);
    IxelDisposeHandle(map);
  }
}
BENCHMARK(BM_AnalyseParolesAvecCarte)->Unit(benchmark::kMillisecond);

void BM_ReconstruitLigneParoles(benchmark::State& state) {
  Paroles p;
  for (auto _ : state) ReconstruitLigneParoles(p.staff, 1);
}
BENCHMARK(BM_ReconstruitLigneParoles)->Unit(benchmark::kMillisecond);

void BM_MemoriseRestaureSyllabes(benchmark::State& state) {
  Paroles p;
  for (auto _ : state) {
    NumeroteEvenementsPartition(p.score);
    // The argument is evaluated first, so the syllables are memorised before they are restored.
    // Nothing is edited in between: only the bookkeeping around an edit is timed.
    RestaureSyllabesPartition(p.score, 1, MemoriseSyllabesPartition(p.score, 1));
  }
}
BENCHMARK(BM_MemoriseRestaureSyllabes)->Unit(benchmark::kMillisecond);

void BM_TextesMesuresConcatenes(benchmark::State& state) {
  Paroles p;
  for (auto _ : state) {
    std::string t;
    char b[512];
    for (int16_t m = 0; m < kMesures; ++m) {
      // The buffer is reused for each bar and appended as a zero-terminated string.
      GetTextBlockPlain(p.staff, 1, m, 0, b, nullptr);
      t += b;
    }
    benchmark::DoNotOptimize(t.size());
  }
}
BENCHMARK(BM_TextesMesuresConcatenes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
