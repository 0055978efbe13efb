// A file read, written and read again keeps its music: every fixture of the MusicXML corpus
// and small files of the cases that once moved, lost or doubled notes on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/editing/LignesParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/text/OSTTEXT.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/BarGeometry.h"
#include "engine/files/ScoreFiles.h"
#include "engine/layout/Vues.h"
#include "engine/links/OstLiaison.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/chords/Dynamiques.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TempsEvenements.h"
#include "engine/text/TexteStyle.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/Manches.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "support/FilesAndPrograms.h"
#include "support/SchemaMusicXml.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace round_trip_test {

// (staff, start, duration, pitch, tie (1 to the next, 2 open), tuplet ratio) of a note.
using Note = std::tuple<int, int, int, int, int, int>;
// (staff, start, pass, syllable) of a sung note.
using Syllable = std::tuple<int, int, int, std::string>;

// (staff, time, name, strings, first fret, dots) of a chord diagram.
using Diagram = std::tuple<int, int, std::string, std::string, int, std::vector<int>>;

struct Music {
  std::vector<Note> notes;
  std::vector<std::tuple<int, int, int>> rests;  // (staff, start, duration), for the cases that ask
  std::vector<Syllable> lyrics;
  std::vector<Diagram> diagrams;
};

// Staves are counted among those that hold notes: the reader may give a voice a staff of its
// own, which the writer folds back into its part.
Music Read(PartitionHandle score) {
  Music m;
  for (int k = 0, s = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    const size_t before = m.notes.size();
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
      if (ev.pitch < 0) {
        if (ev.pitch == HauteurSilence) m.rests.emplace_back(s, GetDebutEvenement(staff, i), ev.duration);
        continue;
      }
      const int32_t t = GetDebutEvenement(staff, i);
      const int ratio = ev.ratio == 0x11 || ev.ratio == 0 ? 0x11 : ev.ratio;
      m.notes.emplace_back(s, t, ev.duration, ev.pitch, EstTenueVersSuivante(staff, i) ? 1 : EstTenueLibre(ev) ? 2 : 0, ratio);
      for (int16_t pass = 0; pass < 3; ++pass) {
        char* syllable = SyllabeAuTemps(staff, t, pass, 1);
        if (syllable == nullptr) continue;
        const char* plain = StyledTextPlainPart(syllable);
        std::string text = plain != nullptr ? plain : "";
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (!text.empty()) m.lyrics.emplace_back(s, t, pass, text);
        DisposeTextPtr(syllable);
      }
    }
    for (int16_t n = 0; n < NbDiagrammes(staff); ++n) {
      const DiagrammePortee d = *GetDiagrammePorteeObjet(staff, n);
      std::vector<int> dots;
      for (int k = 0; k < d.NumberOfFingers && k < kDoigtsDiagramme; ++k)
        for (uint8_t b : d.fingers[k].bytes) dots.push_back(b);
      m.diagrams.emplace_back(s, d.AreaLeft, std::string(d.chord.name, strnlen(d.chord.name, sizeof d.chord.name)),
                              std::string(reinterpret_cast<const char*>(d.strings), sizeof d.strings), d.firstCase, dots);
    }
    if (m.notes.size() > before) ++s;
  }
  std::sort(m.notes.begin(), m.notes.end());
  m.notes.erase(std::unique(m.notes.begin(), m.notes.end()), m.notes.end());
  std::sort(m.lyrics.begin(), m.lyrics.end());
  std::sort(m.diagrams.begin(), m.diagrams.end());
  std::sort(m.rests.begin(), m.rests.end());
  m.lyrics.erase(std::unique(m.lyrics.begin(), m.lyrics.end()), m.lyrics.end());
  return m;
}

template <typename T>
std::vector<T> Missing(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

std::string Show(const std::vector<Note>& v) {
  std::ostringstream o;
  for (const Note& n : v)
    o << "[staff " << std::get<0>(n) << " at " << std::get<1>(n) << " for " << std::get<2>(n) << " pitch " << std::get<3>(n)
      << (std::get<4>(n) == 1 ? " tied" : std::get<4>(n) == 2 ? " open tie" : "") << " ratio 0x" << std::hex << std::get<5>(n) << std::dec << "] ";
  return o.str();
}

std::string Show(const std::vector<Syllable>& v) {
  std::ostringstream o;
  for (const Syllable& s : v)
    o << "[staff " << std::get<0>(s) << " at " << std::get<1>(s) << " pass " << std::get<2>(s) << " \"" << std::get<3>(s) << "\"] ";
  return o.str();
}

class RoundTrip : public ::testing::Test {
 protected:
  testsupport::TempFolder dir, temp;
  std::vector<DocumentPartition*> docs;
  void SetUp() override {
    SetDossierTemporairePrefere(temp.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    InstalleLecteursMusicXML();
  }
  void TearDown() override {
    for (DocumentPartition* d : docs) {
      while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
      LibereChampsFichierDocument(&d->fichier);
      LibereVuesDocument(d);
      IxelDisposePtr(reinterpret_cast<Ptr>(d));
    }
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
  }
  DocumentPartition* Import(const std::string& text) {
    DocumentPartition* d = NouvelEnregistrementDocument();
    NouvellePartition(d);
    docs.push_back(d);
    EXPECT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    return d;
  }
  static std::string Export(DocumentPartition* d) {
    Handle h = ExportMusicXMLHandle(d, false, nullptr);
    std::string s = h != nullptr ? std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))) : std::string();
    IxelDisposeHandle(h);
    return s;
  }
  std::vector<std::string> SchemaErrors(const std::string& path) { return testsupport::MusicXmlSchemaErrors(path, dir.Sub("lint.txt")); }
  // Reads the text, writes it, reads the export and compares the two scores' music; the
  // export is checked against the schema. The export's text.
  std::string Check(const std::string& text, const std::string& name) {
    SCOPED_TRACE(name);
    DocumentPartition* first = Import(text);
    const std::string out = Export(first);
    EXPECT_FALSE(out.empty());
    if (std::getenv("ROUND_TRIP_DUMP") != nullptr) testsupport::WriteFileText("/tmp/mx2/" + name, out);
    DocumentPartition* second = Import(out);
    const Music a = Read(first->currentScore), b = Read(second->currentScore);
    EXPECT_EQ(Show(Missing(a.notes, b.notes)), "") << "lost";
    EXPECT_EQ(Show(Missing(b.notes, a.notes)), "") << "gained";
    EXPECT_EQ(Show(Missing(a.lyrics, b.lyrics)), "") << "lost";
    EXPECT_EQ(Show(Missing(b.lyrics, a.lyrics)), "") << "gained";
    EXPECT_EQ(a.diagrams, b.diagrams);
    const std::string path = dir.Sub(name);
    testsupport::WriteFileText(path, out);
    EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
    return out;
  }
};

TEST_F(RoundTrip, EveryCorpusFileComesBackWithItsNotesTiesTupletsAndLyrics) {
  int files = 0;
  const std::string root = testsupport::SourceDir() + "/tests/corpus/musicxml";
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    if ((ext != ".musicxml" && ext != ".xml") || e.path().filename() == "truncated.xml") continue;
    Check(testsupport::ReadFileText(e.path().string()), e.path().filename().string());
    ++files;
  }
  EXPECT_GE(files, 14);
}

// A one-part file of the given measures; the first begins with the attributes (4/4, G clef,
// `divisions` a quarter, and `more`).
std::string File(const std::vector<std::string>& measures, int divisions = 4, const std::string& more = "<clef><sign>G</sign><line>2</line></clef>") {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
      "<score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list><part id=\"P1\">";
  for (size_t i = 0; i < measures.size(); ++i) {
    s += "<measure number=\"" + std::to_string(i + 1) + "\">";
    if (i == 0)
      s += "<attributes><divisions>" + std::to_string(divisions) +
           "</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>" + more +
           "</attributes>";
    s += measures[i] + "</measure>";
  }
  return s + "</part></score-partwise>\n";
}

// A note: "C5" and the like, its duration and type; `inside` follows the type (dots, time
// modification, staff), `notations` goes inside <notations>.
std::string N(const char* pitch, int duration, const char* type, const std::string& inside = "",
              const std::string& notations = "") {
  return std::string("<note><pitch><step>") + pitch[0] + "</step><octave>" + (pitch + 1) + "</octave></pitch><duration>" +
         std::to_string(duration) + "</duration><voice>1</voice><type>" + type + "</type>" + inside +
         (notations.empty() ? "" : "<notations>" + notations + "</notations>") + "</note>";
}

std::string Tuplet(int actual, int normal) {
  return "<time-modification><actual-notes>" + std::to_string(actual) + "</actual-notes><normal-notes>" +
         std::to_string(normal) + "</normal-notes></time-modification>";
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Tuplets the score keeps in a smaller ratio than the file's (17 in the time of 16), dotted
// notes in a triplet and a triplet with a rest: every note keeps its length.
TEST_F(RoundTrip, TupletsKeepTheirLengths) {
  const std::string triplet = Tuplet(3, 2), seventeen = Tuplet(17, 16);
  std::string m1 = N("C5", 255, "16th", "<dot/>" + triplet, "<tuplet type=\"start\"/>");
  for (const char* p : {"D5", "E5"}) m1 += N(p, 255, "16th", "<dot/>" + triplet);
  m1 += N("F5", 255, "16th", "<dot/>" + triplet, "<tuplet type=\"stop\"/>");
  for (int i = 0; i < 17; ++i)
    m1 += N(i % 2 ? "G5" : "A5", 120, "32nd", seventeen,
            i == 0 ? "<tuplet type=\"start\"/>" : i == 16 ? "<tuplet type=\"stop\"/>" : "");
  m1 += N("C5", 2040, "half");
  const std::string m2 = N("C5", 340, "eighth", triplet, "<tuplet type=\"start\"/>") +
                         "<note><rest/><duration>340</duration><voice>1</voice><type>eighth</type>" + triplet + "</note>" +
                         N("E5", 340, "eighth", triplet, "<tuplet type=\"stop\"/>") + N("C5", 3060, "half", "<dot/>");
  const std::string out = Check(File({m1, m2}, 1020), "tuplets.musicxml");
  EXPECT_EQ(Count(out, "<time-modification>"), 4 + 17 + 3);
}

// A tie start that no note of its pitch ends and a let-ring tie are kept as open ties: written
// back as let-ring ties, read again as open ties; a closed tie stays a tie.
TEST_F(RoundTrip, OpenTiesComeBackOpen) {
  const std::string m1 = N("C5", 4, "quarter", "", "<tied type=\"start\"/>") + N("D5", 4, "quarter") +
                         N("E5", 4, "quarter", "", "<tied type=\"let-ring\"/>") +
                         N("G5", 4, "quarter", "", "<tied type=\"start\"/>");
  const std::string m2 = N("G5", 4, "quarter", "", "<tied type=\"stop\"/>") + N("A5", 12, "half", "<dot/>");
  const std::string out = Check(File({m1, m2}), "open-ties.musicxml");
  EXPECT_EQ(Count(out, "<tied type=\"let-ring\"/>"), 2);
  EXPECT_EQ(Count(out, "<tied type=\"start\""), 1);
  DocumentPartition* back = Import(out);
  std::vector<int> ties;
  for (const Note& n : Read(back->currentScore).notes) ties.push_back(std::get<4>(n));
  EXPECT_EQ(ties, (std::vector<int>{2, 0, 2, 1, 0, 0}));
}

// Octave lines over both staves of a piano, starting and stopping inside bars: the notes are
// written at their sounding octave, each line as its octave-shift.
TEST_F(RoundTrip, NotesUnderOctaveLinesComeBackAtTheirPitches) {
  auto shift = [](const char* type, int size, int staff) {
    return std::string("<direction><direction-type><octave-shift type=\"") + type + "\" size=\"" + std::to_string(size) +
           "\"/></direction-type><staff>" + std::to_string(staff) + "</staff></direction>";
  };
  auto n = [](const char* pitch, int staff) { return N(pitch, 1, "quarter", "<staff>" + std::to_string(staff) + "</staff>"); };
  const std::string back = "<backup><duration>4</duration></backup>";
  const std::vector<std::string> bars = {
      n("C6", 1) + shift("down", 15, 1) + n("D6", 1) + n("E6", 1) + n("F6", 1) + back + shift("up", 8, 2) + n("C2", 2) +
          n("D2", 2) + n("E2", 2) + n("F2", 2),
      n("G6", 1) + n("A6", 1) + shift("stop", 15, 1) + n("B6", 1) + shift("down", 8, 1) + n("C7", 1) + back + n("G2", 2) +
          n("A2", 2) + shift("stop", 8, 2) + n("B2", 2) + shift("up", 15, 2) + n("C1", 2),
      n("G6", 1) + n("A6", 1) + n("B6", 1) + n("C7", 1) + shift("stop", 8, 1) + back + n("G1", 2) + n("A1", 2) + n("B1", 2) +
          n("C1", 2) + shift("stop", 15, 2),
  };
  const std::string in = File(bars, 1,
                              "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                              "<clef number=\"2\"><sign>F</sign><line>4</line></clef>");
  const std::string out = Check(in, "octaves.musicxml");
  for (const char* e : {"type=\"down\" size=\"15\"", "type=\"up\" size=\"8\"", "type=\"down\" size=\"8\"",
                        "type=\"up\" size=\"15\"", "type=\"stop\" size=\"8\"", "type=\"stop\" size=\"15\""})
    EXPECT_EQ(Count(out, std::string("<octave-shift ") + e), std::string(e).find("stop") != std::string::npos ? 2 : 1) << e;
  // The file's pitches, as the format gives them under the lines.
  auto octaves = [](const std::string& text) {
    std::vector<int> v;
    for (size_t p = text.find("<octave>"); p != std::string::npos; p = text.find("<octave>", p + 1))
      v.push_back(std::atoi(text.c_str() + p + 8));
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(octaves(out), octaves(in));
}

// A metronome mark alone, and a mark relating two beat units: directions that are never empty.
TEST_F(RoundTrip, MetronomeMarksWriteNoEmptyDirection) {
  const std::string mark = "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
                           "<per-minute>120</per-minute></metronome></direction-type><sound tempo=\"120\"/></direction>";
  const std::string modulation = "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
                                 "<beat-unit-dot/><beat-unit-dot/><beat-unit>half</beat-unit></metronome></direction-type>"
                                 "</direction>";
  const std::string out = Check(File({mark + N("C5", 16, "whole"), modulation + N("D5", 16, "whole")}), "tempo.musicxml");
  EXPECT_EQ(Count(out, "<direction-type>\n\t\t\t\t</direction-type>"), 0);
  EXPECT_EQ(Count(out, "$T"), 0);
  EXPECT_EQ(Count(out, "<per-minute>120</per-minute>"), 1);
}

// (start, beats a minute, quarters a minute) of every tempo mark of the score.
std::vector<std::tuple<int32_t, float, float>> TempoMarks(PartitionHandle score) {
  std::vector<std::tuple<int32_t, float, float>> out;
  for (int k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = 0; i < NbMarquesTempo(staff); ++i) {
      MarqueTempoInfo m{};
      if (GetMarqueTempo(staff, i, &m)) out.emplace_back(m.debut, GetTempoCentiemes(staff, i), m.noires);
    }
  }
  return out;
}

// A mark relating two beat units holds the second unit's tempo with its hundredths; it and a
// mark on a double-dotted unit are written as the score holds them and read back the same.
TEST_F(RoundTrip, MetronomeMarksKeepTheirDotsAndHundredths) {
  auto mark = [](const std::string& units) {
    return "<direction placement=\"above\"><direction-type><metronome>" + units + "</metronome></direction-type></direction>";
  };
  const std::string text = File({mark("<beat-unit>quarter</beat-unit><per-minute>120</per-minute>") + N("C5", 16, "whole"),
                                 mark("<beat-unit>quarter</beat-unit><beat-unit-dot/><beat-unit-dot/><beat-unit>half</beat-unit>") +
                                     N("D5", 16, "whole"),
                                 mark("<beat-unit>quarter</beat-unit><beat-unit-dot/><beat-unit-dot/><per-minute>50.5</per-minute>") +
                                     N("E5", 16, "whole")});
  const std::string out = Check(text, "modulation.musicxml");
  EXPECT_EQ(Count(out, "<per-minute>68.57</per-minute>"), 1);
  EXPECT_EQ(Count(out, "<per-minute>50.5</per-minute>"), 1);
  EXPECT_EQ(Count(out, "<beat-unit-dot/>"), 2);
  const auto first = TempoMarks(docs[0]->currentScore), second = TempoMarks(docs[1]->currentScore);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_NEAR(std::get<1>(first[1]), 68.57f, 0.001f);
  EXPECT_EQ(first, second);
}

// The two notes of a tremolo each take half the time they are written for (two in the time of
// one), from a half to a whole; a single-note tremolo keeps its plain length.
TEST_F(RoundTrip, TremoloNotesKeepTheirLengths) {
  const std::string half = Tuplet(2, 1);
  auto tremolo = [](const char* type, int strokes) {
    return std::string("<ornaments><tremolo type=\"") + type + "\">" + std::to_string(strokes) + "</tremolo></ornaments>";
  };
  const std::string m1 = N("C5", 4, "half", half, tremolo("start", 3)) + N("E5", 4, "half", half, tremolo("stop", 3)) +
                         N("D5", 2, "quarter", half, tremolo("start", 2)) + N("F5", 2, "quarter", half, tremolo("stop", 2)) +
                         N("G5", 4, "quarter", "", tremolo("single", 2));
  const std::string m2 = N("C5", 8, "whole", half, tremolo("start", 3)) + N("G5", 8, "whole", half, tremolo("stop", 3));
  const std::string out = Check(File({m1, m2}), "tremolos.musicxml");
  EXPECT_EQ(Count(out, "<normal-notes>1</normal-notes>"), 6);
  EXPECT_EQ(Count(out, "<tuplet "), 0);
}

// Bars the reader cuts (a clef change on the lower staff while the upper one holds a note
// across it, a key change inside a bar) or takes at their length (a pickup with a chord name and
// figures, a bar longer than its time signature) are written back whole, with their notes in
// place and each note in its own clef.
TEST_F(RoundTrip, BarsTheReaderCutsOrLengthensKeepTheirNotesInPlace) {
  auto n = [](const char* pitch, int duration, const char* type, int staff) {
    return N(pitch, duration, type, "<staff>" + std::to_string(staff) + "</staff>");
  };
  auto back = [](int d) { return "<backup><duration>" + std::to_string(d) + "</duration></backup>"; };
  const std::string chord = "<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>";
  const std::string figure = "<figured-bass><figure><figure-number>6</figure-number></figure></figured-bass>";
  std::string longBar;
  for (int i = 0; i < 6; ++i) longBar += n(i % 2 ? "D5" : "C5", 4, "quarter", 1);
  longBar += back(24);
  for (int i = 0; i < 3; ++i) longBar += n("C3", 8, "half", 2);
  const std::vector<std::string> bars = {
      chord + n("G4", 4, "quarter", 1) + back(4) + figure + n("G3", 4, "quarter", 2),
      n("C5", 4, "quarter", 1) + n("D5", 4, "quarter", 1) + n("E5", 4, "quarter", 1) + n("F5", 4, "quarter", 1) + back(16) +
          figure + n("C3", 2, "eighth", 2) + "<attributes><clef number=\"2\"><sign>G</sign><line>2</line></clef></attributes>" +
          n("D4", 2, "eighth", 2) + n("E4", 8, "half", 2) + figure + n("F4", 4, "quarter", 2),
      n("G5", 4, "quarter", 1) + "<attributes><key><fifths>3</fifths></key></attributes>" + n("A5", 4, "quarter", 1) +
          n("B5", 8, "half", 1) + back(16) + n("G4", 16, "whole", 2),
      longBar,
      n("C5", 16, "whole", 1) + back(16) + n("C4", 16, "whole", 2),
  };
  std::string in = File(bars, 4,
                        "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                        "<clef number=\"2\"><sign>F</sign><line>4</line></clef>");
  in.replace(in.find("<measure number=\"1\">"), 20, "<measure number=\"0\" implicit=\"yes\">");
  const std::string out = Check(in, "bars.musicxml");
  // The pieces the reader made are no time signatures of the file.
  EXPECT_EQ(Count(out, "<beats>7</beats>"), 0);
  EXPECT_EQ(Count(out, "<beats>3</beats>"), 0);
  EXPECT_EQ(Count(out, "<figured-bass"), 3);
}

// Syllables typed in the program as the staff shows them ("Ev- en- ing": three syllables of one
// word, a blank after a hyphen adding none) and a chord diagram placed by hand: every syllable
// with its place in its word, the diagram as a chord symbol with its frame.
TEST_F(RoundTrip, ATypedScoreKeepsItsSyllablesAndItsDiagram) {
  DocumentPartition* d = Import(File({N("C5", 4, "quarter") + N("D5", 4, "quarter") + N("E5", 4, "quarter") + N("F5", 4, "quarter"),
                                      N("G5", 4, "quarter") + N("A5", 4, "quarter") + N("B5", 8, "half")}));
  PartitionHandle score = d->currentScore;
  PorteeHandle up = (*score)->staves[0];
  (*up)->lyricsFlag = 1;
  const std::string words = "Ev- en- ing falls,/the day/";
  SetScoreTextElement(up, 1, words.data(), static_cast<int32_t>(words.size()), nullptr, false);
  // A D major grip over the second bar's first beat: open D string, frets 2, 3, 2 above it,
  // the two low strings muted, fingers 1, 3, 2.
  const int16_t n = AjouteDiagramme(up);
  ASSERT_GE(n, 0);
  DiagrammePortee g{};
  std::snprintf(g.chord.name, sizeof g.chord.name, "D");
  g.chord.neck = 0;
  std::memcpy(g.strings, "xx 132", 6);
  g.firstCase = 1;
  g.NumberOfFingers = 3;
  g.fingers[0] = DoigtAccord{{1, 3, 3}};
  g.fingers[1] = DoigtAccord{{2, 4, 4}};
  g.fingers[2] = DoigtAccord{{1, 5, 5}};
  g.IsFixedScale = 1;
  g.AreaLeft = TimeToPixel(score, 4 * 40320) * 32;
  g.AreaRight = g.AreaLeft + 52 * 32;
  g.AreaTop = -80;
  g.AreaBottom = -20;
  *GetDiagrammePorteeObjet(up, n) = g;
  const std::string out = Export(d);
  const std::string path = dir.Sub("typed.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  // Syllables in order with their syllabic.
  std::vector<std::string> got;
  for (size_t p = out.find("<syllabic>"); p != std::string::npos; p = out.find("<syllabic>", p + 1)) {
    const size_t a = p + 10, t = out.find("\">", out.find("<text ", p)) + 2;
    got.push_back(out.substr(a, out.find('<', a) - a) + " " + out.substr(t, out.find('<', t) - t));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"begin Ev", "middle en", "end ing", "single falls,", "single the", "single day"}));
  // Read back: a syllable on each of the six notes, the diagram on its beat with its grip.
  DocumentPartition* back = Import(out);
  const Music m = Read(back->currentScore);
  EXPECT_EQ(Show(m.lyrics), "[staff 0 at 0 pass 0 \"Ev-\"] [staff 0 at 40320 pass 0 \"en-\"] [staff 0 at 80640 pass 0 \"ing\"] "
                            "[staff 0 at 120960 pass 0 \"falls,\"] [staff 0 at 161280 pass 0 \"the\"] [staff 0 at 201600 pass 0 \"day\"] ");
  ASSERT_EQ(m.diagrams.size(), 1u);
  EXPECT_EQ(std::get<1>(m.diagrams[0]), 4 * 40320);
  EXPECT_EQ(std::get<2>(m.diagrams[0]), "D");
  EXPECT_EQ(std::get<3>(m.diagrams[0]), "xx 132");
  EXPECT_EQ(std::get<5>(m.diagrams[0]), (std::vector<int>{1, 3, 3, 2, 4, 4, 1, 5, 5}));
}

// A coloured verse keeps its colour: the staff's lyric style after the import, the written
// syllables and the style read back.
TEST_F(RoundTrip, LyricsKeepTheirColour) {
  auto sung = [](const char* step, const char* text) {
    return std::string("<note><pitch><step>") + step + "</step><octave>5</octave></pitch><duration>8</duration><voice>1</voice>"
           "<type>half</type><lyric number=\"1\" color=\"#CC3300\"><syllabic>single</syllabic><text>" + text +
           "</text></lyric></note>";
  };
  auto colour = [](DocumentPartition* d) {
    const LigneTextePortee* l = GetSousRecordPortee((*d->currentScore)->staves[0], BlocTexteParoles);
    return l != nullptr ? std::vector<int>{l->style.red >> 8, l->style.green >> 8, l->style.blue >> 8} : std::vector<int>{};
  };
  DocumentPartition* d = Import(File({sung("C", "La") + sung("D", "la")}));
  EXPECT_EQ(colour(d), (std::vector<int>{0xCC, 0x33, 0x00}));
  const std::string out = Check(File({sung("C", "La") + sung("D", "la")}), "coloured-lyrics.musicxml");
  EXPECT_EQ(Count(out, "color=\"#CC3300\">La<"), 1) << out;
  EXPECT_EQ(Count(out, "color=\"#CC3300\">la<"), 1);
  EXPECT_EQ(colour(Import(out)), (std::vector<int>{0xCC, 0x33, 0x00}));
}

// A chord name on a staff that shows diagrams with its names carries the frame of the chord
// list's entry of that name; without the setting, or for a name the list lacks, no frame.
TEST_F(RoundTrip, ChordNamesOfAStaffShowingDiagramsCarryTheListsFrame) {
  const std::string in = File({"<harmony><root><root-step>D</root-step></root><kind>major</kind></harmony>" +
                                   N("D5", 16, "whole"),
                               "<harmony><root><root-step>B</root-step></root><kind>major</kind></harmony>" +
                                   N("B4", 16, "whole")});
  AccordRecord d{};
  std::snprintf(d.chord.name, sizeof d.chord.name, "D");
  d.chord.neck = kNeckDefaut;
  std::memcpy(d.frets, "xx 132", 6);
  d.firstFret = 1;
  d.NumberOfFingers = 3;
  d.fingers[0] = DoigtAccord{{1, 3, 3}};
  d.fingers[1] = DoigtAccord{{2, 4, 4}};
  d.fingers[2] = DoigtAccord{{1, 5, 5}};
  Handle avant = GetListeAccords();
  Handle liste = IxelNewHandle(0, FourCC("diag"));
  IxelPtrAndHand(&d, liste, static_cast<int32_t>(sizeof d));
  SetListeAccords(liste);
  DocumentPartition* doc = Import(in);
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  EXPECT_EQ(Count(Export(doc), "<frame "), 0);
  (*staff)->fichier.IsChordFrame = 1;
  const std::string out = Export(doc);
  SetListeAccords(avant);
  IxelDisposeHandle(liste);
  const std::string path = dir.Sub("frames.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  ASSERT_EQ(Count(out, "<frame "), 1);
  const std::string frame = out.substr(out.find("<frame "), out.find("</frame>") - out.find("<frame "));
  EXPECT_NE(frame.find("<frame-strings>6</frame-strings>"), std::string::npos);
  EXPECT_NE(frame.find("<frame-frets>5</frame-frets>"), std::string::npos);
  // The open D string and the three fingered strings, the fingers named.
  EXPECT_EQ(Count(frame, "<frame-note>"), 4);
  EXPECT_NE(frame.find("<string>4</string>"), std::string::npos) << frame;
  EXPECT_NE(frame.find("<fingering>1</fingering>"), std::string::npos) << frame;
  // The frame is read back as the bar's diagram with its grip.
  DocumentPartition* back = Import(out);
  const Music m = Read(back->currentScore);
  ASSERT_EQ(m.diagrams.size(), 1u);
  EXPECT_EQ(std::get<3>(m.diagrams[0]), "xx 132");
}

// Rests filling bars of 3/4 and 5/8 are written as whole rests of their bars' lengths, not as
// tuplets of a longer value, and come back as one rest each.
TEST_F(RoundTrip, ARestFillingItsBarComesBackAsOneRest) {
  auto rest = [](int duration) {
    return "<note><rest measure=\"yes\"/><duration>" + std::to_string(duration) + "</duration><voice>1</voice></note>";
  };
  const std::string in = File({"<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>" + rest(12),
                               "<attributes><time><beats>5</beats><beat-type>8</beat-type></time></attributes>" + rest(10),
                               N("C5", 6, "quarter", "<dot/>") + N("D5", 4, "quarter")});
  const std::string out = Check(in, "rests.musicxml");
  EXPECT_EQ(Count(out, "<time-modification>"), 0);
  DocumentPartition* back = Import(out);
  EXPECT_EQ(Read(back->currentScore).rests, (std::vector<std::tuple<int, int, int>>{{0, 0, 120960}, {0, 120960, 100800}}));
}

}  // namespace round_trip_test
