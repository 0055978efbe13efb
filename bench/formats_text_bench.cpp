// The text and module readers on files made here: an ABC file of 200 tunes asked for its last
// one (the title search, then the tune by index), one ABC tune of 500 measures and 4 voices
// read and written again, beside abc2midi converting the same tune, one of 1000 measures and
// 4 voices with a tie and a slur in every measure; a MOD module of 64
// patterns and 8 channels (a note on every row of every channel); a text tablature of 300
// measures of eight notes (the timing hypotheses of every measure included).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/abc/FichiersAbc.h"
#include "formats/modules/FichiersModules.h"
#include "formats/tablature/FichiersTablature.h"
#include "toolkit/memory/IxelMemory.h"

// Declared at global scope so that it names the C library's variable; inside the unnamed namespace
// it would be a different one.
extern char** environ;

namespace {

// Installs the engine's observers once per process, on top of a copy of the current table.
// Document calls it before making a document.
void Observateurs1() {
  static bool fait = false;
  if (fait) return;
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  fait = true;
}

// The caller owns the result and gives it back through Libere.
DocumentPartition* Document() {
  Observateurs1();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  NouvellePartition(doc);
  return doc;
}

// Deletes the first score until scoreCount reaches zero, then frees what the record's fields hold,
// and the record itself last because the earlier calls still use it.
void Libere(DocumentPartition* doc) {
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  LibereVuesDocument(doc);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

// The process id in the name keeps two runs at once from sharing a file. The path is returned even
// when the file could not be opened, and the caller removes it.
std::string Ecrit(const std::string& nom, const std::string& texte) {
  const std::string chemin = "/tmp/tessaro_bench_" + std::to_string(getpid()) + "_" + nom;
  FILE* f = std::fopen(chemin.c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(texte.data(), 1, texte.size(), f);
    std::fclose(f);
  }
  return chemin;
}

// Four notes climbing the scale from step i modulo 8, the second one doubled: i = 0 gives "C D2 E
// F |".
std::string Mesure(int i) {
  static const char* const kNotes[] = {"C", "D", "E", "F", "G", "A", "B", "c"};
  std::string m;
  for (int k = 0; k < 4; ++k) {
    m.append(kNotes[(i + k) % 8]);
    m.append(k == 1 ? "2 " : " ");
  }
  m.append("|");
  return m;
}

// Each voice is written whole after its V: line, starting one scale step above the voice before
// it.
std::string AirLong() {
  std::string t = "X:1\nT:Long tune\nM:4/4\nL:1/8\nQ:1/4=120\nK:G\n";
  for (int v = 1; v <= 4; ++v) {
    t.append("V:").append(std::to_string(v)).append("\n");
    for (int i = 0; i < 500; ++i) {
      t.append(Mesure(i + v));
      if (i % 8 == 7) t.append("\n");
    }
    // 500 measures leave 4 after the last full line of 8, so this break ends that line and the
    // next V: starts on its own.
    t.append("\n");
  }
  return t;
}

// Measures of 4 voices; each measure opens with a slur over two notes, its first note
// the end of the tie from the measure before.
std::string AirLieLong(int mesures) {
  static const char* const kNotes[] = {"C", "D", "E", "F", "G", "A", "B", "c"};
  std::string t = "X:1\nT:Long tied tune\nM:4/4\nL:1/8\nQ:1/4=120\nK:D\n";
  for (int v = 1; v <= 4; ++v) {
    t.append("V:").append(std::to_string(v)).append("\n");
    for (int i = 0; i < mesures; ++i) {
      // The last note of a measure is n(1), which is the same pitch as n(0) of the next one, so
      // the tie joins equal notes. Voice 1 opens with "(D F) A2 G2 E2-|", eight eighths, and its
      // next measure starts on E.
      auto n = [&](int k) { return kNotes[(i + v + k) % 8]; };
      t.append("(").append(n(0)).append(" ").append(n(2)).append(") ").append(n(4)).append("2 ");
      t.append(n(3)).append("2 ").append(n(1)).append("2-|");
      // The second test ends a short last line: 250 measures leave 2 over, and the next V: must
      // not follow them on the same line.
      if (i % 8 == 7 || i + 1 == mesures) t.append("\n");
    }
  }
  return t;
}

std::string DeuxCentsAirs() {
  std::string t;
  for (int n = 1; n <= 200; ++n) {
    t.append("X:").append(std::to_string(n)).append("\nT:Tune number ").append(std::to_string(n));
    t.append("\nM:6/8\nL:1/8\nK:D\n");
    for (int i = 0; i < 32; ++i) t.append(i % 4 == 3 ? "DEF GAB |\n" : "DEF GAB |");
    // The blank line ends the tune; without it the next X: header would run on from this one.
    t.append("\n\n");
  }
  return t;
}

void BM_AbcLastOf200Tunes(benchmark::State& state) {
  const std::string chemin = Ecrit("200.abc", DeuxCentsAirs());
  for (auto _ : state) {
    // The search gives a zero-based index, so the tune headed X:200 is expected at 199.
    const int32_t n = ChercheMorceauAbc(chemin.c_str(), "Tune number 200");
    DocumentPartition* doc = Document();
    std::snprintf(doc->path, sizeof doc->path, "%s", chemin.c_str());
    OuvreFichier(chemin.c_str(), "rb");
    // Despite its name, this call reads the tune at the given index from the open stream into the
    // document.
    const bool ok = LibereDataPartie(doc, static_cast<int16_t>(n), nullptr);
    CloseFile();
    if (n != 199 || !ok) state.SkipWithError("the last tune was not read");
    Libere(doc);
  }
  std::remove(chemin.c_str());
}
BENCHMARK(BM_AbcLastOf200Tunes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bytes come from memory, so no disk read is timed; the path is only set on the document.
// Making and freeing the document are part of each timed run.
void BM_AbcLongTuneImport(benchmark::State& state) {
  const std::string texte = AirLong();
  for (auto _ : state) {
    DocumentPartition* doc = Document();
    std::snprintf(doc->path, sizeof doc->path, "/tmp/long.abc");
    OuvreFluxTampon(texte.data(), static_cast<int32_t>(texte.size()));
    const bool ok = LibereDataPartie(doc, 0, nullptr);
    RestaureFlux();
    if (!ok) state.SkipWithError("the tune was not read");
    Libere(doc);
  }
}
BENCHMARK(BM_AbcLongTuneImport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AbcTiedSlurredTuneImport(benchmark::State& state) {
  const std::string texte = AirLieLong(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DocumentPartition* doc = Document();
    std::snprintf(doc->path, sizeof doc->path, "/tmp/tied.abc");
    OuvreFluxTampon(texte.data(), static_cast<int32_t>(texte.size()));
    const bool ok = LibereDataPartie(doc, 0, nullptr);
    RestaureFlux();
    // The null test comes before the handle is dereferenced. One staff per voice is expected, so a
    // read that drops a voice counts as a failure.
    if (!ok || doc->currentScore == nullptr || (*doc->currentScore)->staffCount != 4)
      state.SkipWithError("the tune's four voices were not read");
    Libere(doc);
  }
}
// Two lengths, four times apart, show how the time grows with the number of measures.
BENCHMARK(BM_AbcTiedSlurredTuneImport)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Starting the process is part of the time. The work is done in a child, so compare the real time,
// as the CPU time of this process leaves it out.
void BM_Abc2midiSameTune(benchmark::State& state) {
  const std::string chemin = Ecrit("long.abc", AirLong());
  const std::string sortie = chemin + ".mid";
  for (auto _ : state) {
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    // Sends the converter's standard output to /dev/null to keep it out of the benchmark's report.
    posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
    // The argument array takes writable char pointers, so the paths are copied into vectors and
    // given their closing zero by hand.
    std::vector<char> in(chemin.begin(), chemin.end()), out(sortie.begin(), sortie.end());
    in.push_back(0);
    out.push_back(0);
    char prog[] = "abc2midi", un[] = "1", o[] = "-o";
    char* argv[] = {prog, in.data(), un, o, out.data(), nullptr};
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, "abc2midi", &a, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&a);
    int statut = 0;
    // The wait runs only if the spawn succeeded, since pid is not valid otherwise.
    if (r != 0 || waitpid(pid, &statut, 0) < 0 || !WIFEXITED(statut)) {
      state.SkipWithError("abc2midi is not installed");
      break;
    }
  }
  std::remove(chemin.c_str());
  std::remove(sortie.c_str());
}
BENCHMARK(BM_Abc2midiSameTune)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AbcLongTuneExport(benchmark::State& state) {
  const std::string texte = AirLong();
  DocumentPartition* doc = Document();
  std::snprintf(doc->path, sizeof doc->path, "/tmp/long.abc");
  OuvreFluxTampon(texte.data(), static_cast<int32_t>(texte.size()));
  LibereDataPartie(doc, 0, nullptr);
  RestaureFlux();
  // One 8 MiB buffer serves all runs; reopening the stream on it makes each export start again.
  // The import above stays outside the timing.
  std::vector<char> tampon(8 << 20);
  for (auto _ : state) {
    OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
    const bool ok = ExporteAbc(doc);
    RestaureFlux();
    if (!ok) state.SkipWithError("the export failed");
  }
  Libere(doc);
}
BENCHMARK(BM_AbcLongTuneExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// Builds the file in order: a 20-byte title, 31 sample headers of 30 bytes, the order table, the
// signature, the patterns, then the sample data. The headers and tables take 1084 bytes and each
// pattern 64 x 8 x 4 = 2048.
std::vector<uint8_t> Module() {
  constexpr int kCanaux = 8, kMotifs = 64;
  std::vector<uint8_t> b(20, 0);
  for (int i = 0; i < 31; ++i) {
    std::vector<uint8_t> h(30, 0);
    if (i < 8) {
      std::snprintf(reinterpret_cast<char*>(h.data()), 22, "Sample %d", i + 1);
      // High byte of a big-endian count of 16-bit words: 4 x 256 = 1024, or 2048 bytes, which must
      // match the data appended per sample at the end.
      h[22] = 0x04;  // 1024 words
      h[25] = 64;
    }
    b.insert(b.end(), h.begin(), h.end());
  }
  b.push_back(kMotifs);
  b.push_back(127);
  // Each pattern is played once in order. Readers take the number of patterns from the highest
  // entry, here 63, so the unused places stay at 0.
  for (int i = 0; i < 128; ++i) b.push_back(static_cast<uint8_t>(i < kMotifs ? i : 0));
  const char sig[] = "8CHN";
  // Only the four letters are copied, without the string's closing zero, which would shift the
  // patterns by a byte.
  b.insert(b.end(), sig, sig + 4);
  static const int kPeriodes[] = {428, 381, 339, 320, 285, 254, 226, 214};
  for (int p = 0; p < kMotifs; ++p)
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < kCanaux; ++c) {
        // Each channel plays its own sample, 1 to 8. The sample number is split over bytes 0 and
        // 2, and the 12-bit period over bytes 0 and 1: sample 1 at period 428 (0x1AC) gives 01 AC
        // 10 00.
        const int s = c + 1, per = kPeriodes[(r + c + p) % 8];
        b.push_back(static_cast<uint8_t>((s & 0xF0) | (per >> 8)));
        b.push_back(static_cast<uint8_t>(per & 0xFF));
        b.push_back(static_cast<uint8_t>((s & 0x0F) << 4));
        b.push_back(0);
      }
  // Data for the eight samples of 2048 bytes; the cast keeps the low byte, so the ramp wraps, as
  // at i = 37 where 259 becomes 3.
  for (int i = 0; i < 8 * 2048; ++i) b.push_back(static_cast<uint8_t>(i * 7));
  return b;
}

void BM_ModImport64Patterns8Channels(benchmark::State& state) {
  const std::vector<uint8_t> octets = Module();
  for (auto _ : state) {
    DocumentPartition* doc = Document();
    OuvreFluxTampon(octets.data(), static_cast<int32_t>(octets.size()));
    const bool ok = LitFichierMod(doc);
    RestaureFlux();
    if (!ok) state.SkipWithError("the module was not read");
    Libere(doc);
  }
}
BENCHMARK(BM_ModImport64Patterns8Channels)->Unit(benchmark::kMillisecond)->Iterations(5);

// 75 blocks of 4 measures make the 300; each block is six string lines closed by a blank one.
std::string Tablature() {
  std::string t = "#Tempo : 100\n\n";
  static const char* const kNoms[6] = {"e", "B", "G", "D", "A", "E"};
  for (int bloc = 0; bloc < 75; ++bloc) {
    for (int s = 0; s < 6; ++s) {
      std::string l;
      l.append(kNoms[s]);
      l.append("|");
      for (int m = 0; m < 4; ++m) {
        for (int k = 0; k < 8; ++k) {
          l.append("-");
          // For each step just one string matches, so one note sounds at a time. The final modulo
          // 10 keeps the fret to one character and the six lines aligned: k = 3, m = 1 gives 10,
          // written as 0.
          l.append((k + bloc + m) % 6 == s ? std::to_string((k * 3 + m) % 12 % 10) : "-");
        }
        l.append("-|");
      }
      t.append(l);
      t.append("\n");
    }
    t += "\n";
  }
  return t;
}

void BM_TablatureImport300Measures(benchmark::State& state) {
  const std::string texte = Tablature();
  for (auto _ : state) {
    DocumentPartition* doc = Document();
    std::snprintf(doc->path, sizeof doc->path, "/tmp/bench.tab");
    OuvreFluxTampon(texte.data(), static_cast<int32_t>(texte.size()));
    // The result is a number, not a bool, and only 1 is taken as success.
    const int32_t ok = ImporteTablatureAscii(doc);
    RestaureFlux();
    if (ok != 1) state.SkipWithError("the tablature was not read");
    Libere(doc);
  }
}
BENCHMARK(BM_TablatureImport300Measures)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
