#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/files/Chargement.h"
#include "engine/files/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/layout/Vues.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// (staff index, start, duration, pitch) of every note of the score.
using Note = std::tuple<int, int, int, int>;

std::string Fixture(const std::string& name) {
  return testsupport::SourceDir() + "/tests/corpus/musicxml/" + name;
}

class ImportXml : public ::testing::Test {
 protected:
  testsupport::TempFolder dir, temp;
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    SetDossierTemporairePrefere(temp.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    InstalleLecteursMusicXML();
    doc = NewDoc();
  }
  void TearDown() override {
    FreeDoc(doc);
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
  }
  static DocumentPartition* NewDoc() {
    DocumentPartition* d = NouvelEnregistrementDocument();
    NouvellePartition(d);
    return d;
  }
  static void FreeDoc(DocumentPartition* d) {
    if (d == nullptr) return;
    while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
    LibereChampsFichierDocument(&d->fichier);
    LibereVuesDocument(d);
    IxelDisposePtr(reinterpret_cast<Ptr>(d));
  }
  PartitionHandle Score() const { return doc->currentScore; }
  bool Import(const std::string& text) { return ImportMusicXML(doc, text.data(), text.size()); }
  static std::vector<Note> Notes(PartitionHandle score) {
    std::vector<Note> v;
    for (int s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      for (int32_t i = 0; i < (*staff)->eventCount; ++i)
        if (ev[i].pitch >= 0) v.emplace_back(s, GetDebutEvenement(staff, i), ev[i].duration, ev[i].pitch);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
  // The notes the independent reader lists, on the staves the import makes for them.
  std::vector<Note> Oracle(const std::string& path) {
    const std::string out = dir.Sub("oracle.txt");
    EXPECT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", path}, out),
              0);
    std::istringstream in(testsupport::ReadFileText(out));
    std::vector<std::array<int, 6>> rows;
    std::map<std::tuple<int, int, int>, int> index;
    std::string word;
    int next = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream l(line);
      if (line.rfind("staves", 0) == 0) {
        int p, s, v;
        l >> word >> p >> s >> v;
        for (int k = 1; k <= v; ++k) index[{p, s, k}] = next++;
        continue;
      }
      std::array<int, 6> r{};
      for (int& x : r) l >> x;
      rows.push_back(r);
    }
    std::vector<Note> v;
    for (const auto& r : rows) v.emplace_back(index[{r[0], r[1], r[2]}], r[3], r[4], r[5]);
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(ImportXml, PianoAndFluteGivesItsStavesBarsKeysClefsAndTheIndependentReadersNotes) {
  const std::string path = Fixture("piano_flute.musicxml");
  ASSERT_TRUE(Import(testsupport::ReadFileText(path)));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 4);
  const char* names[] = {"Flute", "Piano", "Piano-2", "Piano"};
  for (int s = 0; s < 4; ++s) EXPECT_STREQ(GetNomPortee((*score)->staves[s]), names[s]) << s;
  // The two voices of the piano's upper staff share one band.
  EXPECT_EQ((*(*score)->staves[1])->joinToNext, 1);
  EXPECT_EQ((*(*score)->staves[2])->groupRole, 2);
  EXPECT_EQ((*(*score)->staves[2])->joinToNext, 0);
  EXPECT_EQ((*(*score)->staves[3])->groupRole, 0);
  EXPECT_EQ((*score)->measureCount, 8);
  SignatureMesure sig;
  GetSignatureMesure(score, 0, &sig);
  EXPECT_EQ(sig.ActualTimeSignatureNumerator, 4);
  EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(GetNumeroArmurePortee((*score)->staves[s], 0), 1) << s;   // one sharp
    EXPECT_EQ(GetNumeroArmurePortee((*score)->staves[s], 4), 8) << s;   // one flat from bar 5
  }
  ClefRecord clef;
  GetClefPortee((*score)->staves[3], 0, &clef);
  EXPECT_EQ(clef.type, ClefFa);
  GetClefPortee((*score)->staves[3], 4, &clef);
  EXPECT_EQ(clef.type, ClefSol);
  EXPECT_EQ(Notes(score), Oracle(path));
}

TEST_F(ImportXml, ThePlainTextTheXmzAndTheMxlGiveTheSameNotes) {
  const std::string path = Fixture("piano_flute.musicxml");
  ASSERT_TRUE(Import(testsupport::ReadFileText(path)));
  const std::vector<Note> reference = Notes(Score());
  ASSERT_FALSE(reference.empty());
  // .xmz: gzip of the text, through the load dispatcher.
  const std::string xml = dir.Sub("piano.musicxml");
  testsupport::WriteFileText(xml, testsupport::ReadFileText(path));
  ASSERT_EQ(testsupport::RunProgram({"gzip", "-k", "-S", ".xmz", xml}), 0);
  // .mxl with container.xml, and one without it whose entry is named after the archive.
  std::filesystem::create_directories(dir.Sub("pack/META-INF"));
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"score/p.xml\"/>"
                             "</rootfiles></container>");
  std::filesystem::create_directories(dir.Sub("pack/score"));
  testsupport::WriteFileText(dir.Sub("pack/score/p.xml"), testsupport::ReadFileText(path));
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../with.mxl META-INF score", dir.Sub("pack")}), 0);
  std::filesystem::create_directories(dir.Sub("bare"));
  testsupport::WriteFileText(dir.Sub("bare/alone.xml"), testsupport::ReadFileText(path));
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -q ../alone.mxl alone.xml", dir.Sub("bare")}), 0);
  for (const std::string& f : {dir.Sub("piano.musicxml.xmz"), dir.Sub("with.mxl"), dir.Sub("alone.mxl")}) {
    DocumentPartition* d = NewDoc();
    EXPECT_TRUE(OnLoad(d, f.c_str(), -1, false, kFichierInconnu, nullptr, false, false)) << f;
    EXPECT_EQ(Notes(d->currentScore), reference) << f;
    FreeDoc(d);
  }
  // Nothing of the .xmz expansion stays in the temporary folder.
  size_t left = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path))
    if (e.is_regular_file()) ++left;
  EXPECT_EQ(left, 0u);
}

TEST_F(ImportXml, AContainerNamingAMissingEntryIsNotImported) {
  std::filesystem::create_directories(dir.Sub("pack/META-INF"));
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<container><rootfiles><rootfile full-path=\"../x.xml\"/></rootfiles></container>");
  testsupport::WriteFileText(dir.Sub("pack/X.xml"), "<score-partwise/>");
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../bad.mxl META-INF X.xml", dir.Sub("pack")}), 0);
  std::string text;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(XMLReadMXLContainer(dir.Sub("bad.mxl").c_str(), &text));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("file ../x.xml not found in the zipfile\n"), std::string::npos);
  // An entry differing only in case is not the one asked for.
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<container><rootfiles><rootfile full-path=\"x.xml\"/></rootfiles></container>");
  std::filesystem::remove(dir.Sub("bad.mxl"));
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../bad.mxl META-INF X.xml", dir.Sub("pack")}), 0);
  EXPECT_FALSE(XMLReadMXLContainer(dir.Sub("bad.mxl").c_str(), &text));
  EXPECT_TRUE(text.empty());
}

TEST_F(ImportXml, AMalformedFileImportsNothing) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Import("<score-partwise><part-list></score-partwise>"));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ((*Score())->staffCount, 0);
}

TEST_F(ImportXml, MeasureLengthsComeFromTheNotes) {
  // A pickup of three quarters, an empty measure, then 3/4 and 6/8 of equal length.
  ASSERT_TRUE(Import(R"(<score-partwise><part-list><score-part id="P1"/></part-list><part id="P1">
    <measure number="0"><attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>
      <note><pitch><step>C</step><octave>4</octave></pitch><duration>3</duration></note></measure>
    <measure number="1"/>
    <measure number="2"><attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>
      <note><pitch><step>D</step><octave>4</octave></pitch><duration>3</duration></note></measure>
    <measure number="3"><attributes><time><beats>6</beats><beat-type>8</beat-type></time></attributes>
      <note><pitch><step>E</step><octave>4</octave></pitch><duration>3</duration></note></measure>
    </part></score-partwise>)"));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->measureCount, 4);
  const int lengths[] = {120960, 161280, 120960, 120960};
  for (int m = 0; m < 4; ++m) {
    SignatureMesure s;
    GetSignatureMesure(score, m, &s);
    EXPECT_EQ(MulDivRound(161280, s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator), lengths[m]) << m;
  }
  SignatureMesure s;
  GetSignatureMesure(score, 3, &s);
  EXPECT_EQ(s.DisplayedTimeSignatureNumerator, 6);
  EXPECT_EQ(s.DisplayedTimeSignatureDenominator, 8);
}

TEST_F(ImportXml, SignaturesFromLengths) {
  struct Case {
    int32_t ticks, preferred, n, d;
  };
  const Case cases[] = {{7 * 1260, 0, 7, 128}, {120960, 4, 3, 4}, {120960, 8, 6, 8}, {120960, 0, 3, 4},
                        {20160, 0, 1, 8},     {161280 * 3, 0, 6, 2}, {1260 * 300, 0, 75, 32}};
  for (const Case& c : cases) {
    SignatureMesure s;
    XMLSignatureFromLength(c.ticks, c.preferred, &s);
    EXPECT_EQ(s.ActualTimeSignatureNumerator, c.n) << c.ticks;
    EXPECT_EQ(s.ActualTimeSignatureDenominator, c.d) << c.ticks;
  }
}

TEST_F(ImportXml, NotesTakeTheirPitchAlterationAndTuplet) {
  ASSERT_TRUE(Import(R"(<score-partwise><part-list><score-part id="P1"/></part-list><part id="P1">
    <measure number="1"><attributes><divisions>6</divisions></attributes>
      <note><pitch><step>d</step><octave>4</octave></pitch><duration>6</duration></note>
      <note><pitch><step>D</step><alter>0.5</alter><octave>4</octave></pitch><duration>6</duration></note>
      <note><pitch><step>D</step><alter>-1</alter><octave>4</octave></pitch><duration>2</duration><type>eighth</type>
        <time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification></note>
      <note><pitch><step>E</step><octave>40</octave></pitch><duration>4</duration></note>
      <note><rest/><duration>6</duration></note>
    </measure></part></score-partwise>)"));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  std::vector<std::tuple<int, int, int>> got;  // pitch, accidental byte, ratio
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) got.emplace_back(ev[i].pitch, ev[i].notation, ev[i].ratio);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], std::make_tuple(60, 2, 0x11));  // lower-case step: C
  EXPECT_EQ(got[1], std::make_tuple(62, 2, 0x11));  // alter 0.5 counts 0
  EXPECT_EQ(got[2], std::make_tuple(61, 3, 0x23));  // flat under a triplet
  // The note eight thousand octaves up is dropped; the rest stays.
  for (const auto& g : got) EXPECT_LT(std::get<0>(g), 128);
}

TEST_F(ImportXml, AccidentalNames) {
  const std::pair<const char*, int> cases[] = {
      {"sharp", 1},          {"Sharp", 2},       {"sharp ", 2},          {"sharp-sharp", 4},
      {"double-sharp", 4},   {"flat-flat", 5},   {"quarter-flat", 217},  {"quarter-sharp", 51},
      {"gost-thirteen-twelve-sharp", 202},       {"gost-eleven-twelve-sharp", 204},
      {"wys-sharp", 259},    {"wys-flat", 270},  {"flat-8", 315},        {"sharp-8", 300},
      {"flat-1", 308},       {"triple-sharp", 2}, {"natural-sharp", 2},  {"natural", 0}};
  for (const auto& [name, code] : cases) EXPECT_EQ(XMLAccidentalCode(name), code) << name;
  EXPECT_EQ(XMLAccidentalCode(nullptr), 2);
}

TEST_F(ImportXml, FileNames) {
  EXPECT_TRUE(IsMusicXMLFileName("a.XML"));
  EXPECT_TRUE(IsMusicXMLFileName("b.musicxml"));
  EXPECT_TRUE(IsMXLFileName("c.MXL"));
  EXPECT_TRUE(IsXMZFileName("d.xmz"));
  for (const char* n : {"e.xml.bak", "xml", "f.mxl.txt"}) {
    EXPECT_FALSE(IsMusicXMLFileName(n)) << n;
    EXPECT_FALSE(IsMXLFileName(n)) << n;
    EXPECT_FALSE(IsXMZFileName(n)) << n;
  }
}

}  // namespace
