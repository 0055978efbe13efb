// Importing the MusicXML of the layout benchmark's score: 40 staves (30 parts, 20 of one
// staff and 10 of two staves written with `backup`) x 2000 measures x 8 beamed eighth notes,
// about 120 MB, from memory and through an .mxl; beside the parse alone, a bare expat pass
// over the same bytes with empty handlers (the floor) and the native load of the same score
// (native_score_bench). The growth of the peak resident size is reported beside each.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "toolkit/memory/IxelMemory.h"

#include "BenchMemory.h"
#include "BenchPages.h"
#include "BenchScore.h"

namespace {

// Measures of the score: 2000, or the count that MUSICXML_BENCH_MEASURES gives for a short run.
int Mesures() {
  static const int n = [] {
    const char* v = std::getenv("MUSICXML_BENCH_MEASURES");
    const int k = v != nullptr ? std::atoi(v) : 0;
    return k > 0 ? k : 2000;
  }();
  return n;
}

long PicKo() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The growth of the peak resident size over a run, from the resident size at its start: the
// peak is set back to it first (the texts built before the run reach a higher, older peak
// that would hide the run's first megabytes). Where the kernel keeps the peak, from the peak.
struct CroissancePic {
  double avant = 0;
  bool remis = false;
  CroissancePic() {
    remis = benchmemory::RemetPic();
    avant = remis ? benchmemory::MemoireMo("VmRSS") : -1;
    if (avant < 0) remis = false, avant = static_cast<double>(PicKo()) / 1024.0;
  }
  double Mo() const { return (remis ? benchmemory::MemoireMo("VmHWM") : static_cast<double>(PicKo()) / 1024.0) - avant; }
};

const char* const kPas[] = {"C", "D", "E", "F", "G", "A", "B"};

void Note(std::string* s, int i, int staff, bool deuxPortees) {
  char b[320];
  const char* beam = i % 4 == 0 ? "begin" : i % 4 == 3 ? "end" : "continue";
  std::snprintf(b, sizeof b,
                "<note><pitch><step>%s</step><octave>%d</octave></pitch><duration>1</duration><voice>%d</voice>"
                "<type>eighth</type>%s<beam number=\"1\">%s</beam></note>\n",
                kPas[i % 7], staff == 2 ? 3 : 4, staff, deuxPortees ? (staff == 2 ? "<staff>2</staff>" : "<staff>1</staff>") : "",
                beam);
  *s += b;
}

// The spans and directions of the second score, on note i (0 to 7 in its measure m) of part p:
// a tie every 8 notes (the last of a measure to the first of the next), a slur over each beamed
// group, lyrics on every note of the first 10 parts.
void NoteRiche(std::string* s, int m, int i, int p, int staff, bool deuxPortees) {
  const int k = m * 8 + i;
  const int hauteur = i == 0 && m > 0 ? k - 1 : k;
  char b[640];
  const char* beam = i % 4 == 0 ? "begin" : i % 4 == 3 ? "end" : "continue";
  std::string notations;
  if (i == 7) notations += "<tied type=\"start\"/>";
  if (i == 0 && m > 0) notations += "<tied type=\"stop\"/>";
  if (i % 4 == 0) notations += "<slur type=\"start\" number=\"1\"/>";
  if (i % 4 == 3) notations += "<slur type=\"stop\" number=\"1\"/>";
  std::string ties;
  if (i == 0 && m > 0) ties += "<tie type=\"stop\"/>";
  if (i == 7) ties += "<tie type=\"start\"/>";
  const std::string lyric =
      p < 10 && staff == 1 ? "<lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>" : "";
  std::snprintf(b, sizeof b,
                "<note><pitch><step>%s</step><octave>%d</octave></pitch><duration>1</duration>%s<voice>%d</voice>"
                "<type>eighth</type>%s<beam number=\"1\">%s</beam><notations>%s</notations>%s</note>\n",
                kPas[hauteur % 7], staff == 2 ? 3 : 4, ties.c_str(), staff, deuxPortees ? (staff == 2 ? "<staff>2</staff>" : "<staff>1</staff>") : "",
                beam, notations.c_str(), lyric.c_str());
  *s += b;
}

// The MusicXML text of a benchmark score; `riche` adds the spans above, a dynamic every bar, a
// hairpin every 4 bars, a chord symbol every bar on the first 2 parts, a new system every 4 bars
// and a new page every 32.
std::string Partition(bool riche) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n<part-list>\n";
  for (int p = 0; p < 30; ++p) s += "<score-part id=\"P" + std::to_string(p) + "\"><part-name>Part " + std::to_string(p) + "</part-name></score-part>\n";
  s += "</part-list>\n";
  for (int p = 0; p < 30; ++p) {
    const bool deux = p >= 20;
    s += "<part id=\"P" + std::to_string(p) + "\">\n";
    for (int m = 0; m < Mesures(); ++m) {
      s += "<measure number=\"" + std::to_string(m + 1) + "\">\n";
      if (riche && m > 0 && m % 32 == 0) s += "<print new-page=\"yes\"/>\n";
      else if (riche && m > 0 && m % 4 == 0) s += "<print new-system=\"yes\"/>\n";
      if (m == 0) {
        s += "<attributes><divisions>2</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>";
        s += deux ? "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                  : "<clef><sign>G</sign><line>2</line></clef>";
        s += "</attributes>\n";
      }
      if (riche) {
        if (p < 2) s += "<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>\n";
        s += m % 2 == 0 ? "<direction placement=\"below\"><direction-type><dynamics><f/></dynamics></direction-type></direction>\n"
                        : "<direction placement=\"below\"><direction-type><dynamics><p/></dynamics></direction-type></direction>\n";
        if (m % 4 == 0) s += "<direction placement=\"below\"><direction-type><wedge type=\"crescendo\"/></direction-type></direction>\n";
      }
      auto notes = [&](int staff) {
        for (int i = 0; i < 8; ++i) {
          if (riche) NoteRiche(&s, m, i, p, staff, deux);
          else Note(&s, m * 8 + i, staff, deux);
        }
      };
      notes(1);
      if (riche && m % 4 == 0) s += "<direction placement=\"below\"><direction-type><wedge type=\"stop\"/></direction-type></direction>\n";
      if (deux) {
        s += "<backup><duration>8</duration></backup>\n";
        notes(2);
      }
      s += "</measure>\n";
    }
    s += "</part>\n";
  }
  s += "</score-partwise>\n";
  return s;
}

const std::string& Texte() {
  static const std::string texte = Partition(false);
  return texte;
}

const std::string& TexteRiche() {
  static const std::string texte = Partition(true);
  return texte;
}

void Libere(DocumentPartition* doc) { benchscore::LibereDocument(doc); }

// Imports the text into a new document each turn; the phases' times, the size and the memory
// growth as counters.
const DureesImportXML& ImporteEtCompte(benchmark::State& state, const std::string& t) {
  const CroissancePic pic;
  for (auto _ : state) {
    DocumentPartition* doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
    benchmark::DoNotOptimize(ImportMusicXML(doc, t.data(), t.size()));
    state.PauseTiming();
    Libere(doc);
    state.ResumeTiming();
  }
  const DureesImportXML& d = GetDureesImportXML();
  state.counters["parse_ms"] = d.parse * 1e3;
  state.counters["parts_ms"] = d.parties * 1e3;
  state.counters["skeleton_ms"] = d.squelette * 1e3;
  state.counters["notes_ms"] = d.notes * 1e3;
  state.counters["finish_ms"] = d.fin * 1e3;
  state.counters["MB"] = static_cast<double>(t.size()) / 1e6;
  state.counters["peak_growth_MB"] = pic.Mo();
  return d;
}

void BM_ImportMusicXML(benchmark::State& state) { ImporteEtCompte(state, Texte()); }
BENCHMARK(BM_ImportMusicXML)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same notes with ties, slurs, lyrics, dynamics, hairpins, chord symbols and the file's
// systems and pages: the whole import, the page setup within it, and the longest list of pending
// spans (at most the spans open at one time: a tie and a slur per staff).
void BM_ImportMusicXMLSpans(benchmark::State& state) {
  const DureesImportXML& d = ImporteEtCompte(state, TexteRiche());
  state.counters["page_setup_ms"] = d.miseEnPage * 1e3;
  state.counters["lines_ms"] = d.lignes * 1e3;
  state.counters["pending_max"] = static_cast<double>(d.attentesMax);
}
BENCHMARK(BM_ImportMusicXMLSpans)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportMxl(benchmark::State& state) {
  const std::string& t = Texte();
  const std::string xml = "/tmp/benchmxl" + std::to_string(getpid()) + ".xml", mxl = xml + ".mxl";
  FILE* f = std::fopen(xml.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(t.data(), 1, t.size(), f);
  std::fclose(f);
  if (WriteMxlContainer(xml.c_str(), mxl.c_str(), nullptr) != 0) return;
  const CroissancePic pic;
  for (auto _ : state) {
    DocumentPartition* doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
    Handle lu = XMLReadMXLContainer(mxl.c_str());
    benchmark::DoNotOptimize(lu != nullptr && ImportMusicXML(doc, *lu, static_cast<size_t>(IxelGetHandleSize(lu))));
    state.PauseTiming();
    ZipFreeEntry(lu);
    Libere(doc);
    state.ResumeTiming();
  }
  state.counters["peak_growth_MB"] = pic.Mo();
  std::remove(xml.c_str());
  std::remove(mxl.c_str());
}
BENCHMARK(BM_ImportMxl)->Unit(benchmark::kMillisecond)->Iterations(1);

void XMLCALL Debut(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL Fin(void*, const XML_Char*) {}
void XMLCALL Caracteres(void*, const XML_Char*, int) {}

void BM_ExpatFloor(benchmark::State& state) {
  const std::string& t = Texte();
  for (auto _ : state) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetElementHandler(p, Debut, Fin);
    XML_SetCharacterDataHandler(p, Caracteres);
    benchmark::DoNotOptimize(XML_Parse(p, t.data(), static_cast<int>(t.size()), XML_TRUE));
    XML_ParserFree(p);
  }
}
BENCHMARK(BM_ExpatFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine's services and page drawing wired as in the program, once (the wiring stays: the
// benchmarks that use it run last).
void CableCommeLeProgramme() {
  static const bool cable = [] {
    IxelInitGraphics(nullptr, 0);
    benchpages::CableDessin();
    return true;
  }();
  benchmark::DoNotOptimize(cable);
}

// The plain import as File > Open runs it: the page layouts of the finish included.
void BM_ImportMusicXMLLaidOut(benchmark::State& state) {
  CableCommeLeProgramme();
  const DureesImportXML& d = ImporteEtCompte(state, Texte());
  state.counters["lines_ms"] = d.lignes * 1e3;
}
BENCHMARK(BM_ImportMusicXMLLaidOut)->Unit(benchmark::kMillisecond)->Iterations(1);

// The rich import as the program runs it: the page layouts of the finish, the file's systems
// made lines (`lines_ms`) and the page count's scale search among them.
void BM_ImportMusicXMLSpansLaidOut(benchmark::State& state) {
  CableCommeLeProgramme();
  const DureesImportXML& d = ImporteEtCompte(state, TexteRiche());
  state.counters["page_setup_ms"] = d.miseEnPage * 1e3;
  state.counters["lines_ms"] = d.lignes * 1e3;
}
BENCHMARK(BM_ImportMusicXMLSpansLaidOut)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
