#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Recalcul.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/text/MesureTexte.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ParamVoix.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/utils/EngineUtils.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Tablature.h"
#include "engine/layout/Vues.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/ObjetGraphique.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/drawing/IxelRects.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/PreserveObjets.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/chords/NotesAccords.h"
#include "engine/layout/BarGeometry.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/MarquesTexte.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "support/PagesMiseEnPage.h"
#include "support/ScoreHelpers.h"
#include "support/FilesAndPrograms.h"
// Documents are freed with their instruments, as the program frees them.
#include "support/ModelObservers.h"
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
        // A silent twin carries a second tie or slur end and sounds nothing.
        if (ev[i].pitch >= 0 && !(ev[i].velocity == 0 && ev[i].volume == 0))
          v.emplace_back(s, GetDebutEvenement(staff, i), ev[i].duration, ev[i].pitch);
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
  testing::internal::CaptureStdout();
  EXPECT_EQ(XMLReadMXLContainer(dir.Sub("bad.mxl").c_str()), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("file ../x.xml not found in the zipfile\n"), std::string::npos);
  // An entry differing only in case is not the one asked for.
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<container><rootfiles><rootfile full-path=\"x.xml\"/></rootfiles></container>");
  std::filesystem::remove(dir.Sub("bad.mxl"));
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../bad.mxl META-INF X.xml", dir.Sub("pack")}), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(XMLReadMXLContainer(dir.Sub("bad.mxl").c_str()), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("file x.xml not found in the zipfile\n"), std::string::npos);
}

TEST_F(ImportXml, AMalformedFileImportsNothing) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Import("<score-partwise><part-list></score-partwise>"));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ((*Score())->staffCount, 0);
}

TEST_F(ImportXml, EveryFixtureGivesTheIndependentReadersNotes) {
  for (const auto& e : std::filesystem::directory_iterator(Fixture(""))) {
    if (e.path().extension() != ".musicxml") continue;
    DocumentPartition* d = NewDoc();
    const std::string text = testsupport::ReadFileText(e.path().string());
    EXPECT_TRUE(ImportMusicXML(d, text.data(), text.size())) << e.path();
    EXPECT_EQ(Notes(d->currentScore), Oracle(e.path().string())) << e.path();
    FreeDoc(d);
  }
}

TEST_F(ImportXml, MeasureLengthsComeFromTheNotes) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("measure_lengths.musicxml"))));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->measureCount, 6);
  struct Bar {
    int length, shownNumerator, shownSecond, shownDenominator, symbol;
  };
  // A pickup of three quarters under a shown 4/4; an empty bar takes its signature's length; 3/4 then 6/8 of
  // equal length; the common-time symbol over "3"; "3+2"/8 shown whole over notes of 2/4.
  const Bar bars[] = {{120960, 4, 0, 4, 0}, {161280, 4, 0, 4, 0}, {120960, 3, 0, 4, 0},
                      {120960, 6, 0, 8, 0}, {161280, 4, 0, 4, 1}, {80640, 3, 2, 8, 0}};
  for (int m = 0; m < 6; ++m) {
    SignatureMesure s;
    GetSignatureMesure(score, m, &s);
    EXPECT_EQ(MulDivRound(161280, s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator), bars[m].length) << m;
    EXPECT_EQ(s.DisplayedTimeSignatureNumerator, bars[m].shownNumerator) << m;
    EXPECT_EQ(s.DisplayedTimeSignatureNumerator2, bars[m].shownSecond) << m;
    EXPECT_EQ(s.DisplayedTimeSignatureDenominator, bars[m].shownDenominator) << m;
    EXPECT_EQ(s.IsAbbreviatedTimeSignature, bars[m].symbol) << m;
  }
  // Three flats in minor: C minor.
  ArmureRecord key;
  GetArmurePortee((*score)->staves[0], 0, &key);
  EXPECT_EQ(GetNumeroArmure(&key), 10);
  EXPECT_EQ(key.mode, ModeMineur);
  EXPECT_EQ(key.toniqueDegre, 0);
  EXPECT_EQ(key.toniqueAlteration, 0);
  // Every measure's width is the plain one without new systems in the file.
  for (int m = 0; m < 6; ++m) EXPECT_EQ(GetLargeurMesureStockee(score, m), 1000) << m;
}

TEST_F(ImportXml, BarlinesRepeatsAndEndings) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("barlines_repeats.musicxml"))));
  PartitionHandle score = Score();
  ASSERT_NE((*score)->barActions, nullptr);
  const ActionMesure* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  const int n = IxelGetHandleSize((*score)->barActions) / static_cast<int>(sizeof(ActionMesure));
  std::vector<std::string> seen;
  for (int i = 0; i < n; ++i) {
    std::string mask;
    for (int k = 0; k < 16; ++k)
      if (a[i].TriggerMask[k]) mask += std::to_string(k) + ",";
    seen.push_back(std::to_string(a[i].Bar) + " " + std::to_string(TypeActionMesure(&a[i])) + " " +
                   std::to_string(a[i].TriggerParameter) + " [" + a[i].Text + "] " + mask);
  }
  std::sort(seen.begin(), seen.end());
  // Repeat start and end (three times: count 2, "x$P"; twice: count 1, no label), the volta
  // over passes 1 and 2 (none for 16), its end, the segno and the final bar line.
  const std::vector<std::string> expected = {"0 3 0 [] ", "0 4 2 [x$P] ", "1 10 0 [$]] ", "1 4 1 [] ",
                                             "1 9 0 [$[$#] 0,1,", "2 11 0 [$S] ", "2 2 0 [] ", "2 9 0 [$[$#] 2,"};
  EXPECT_EQ(seen, expected);
}

TEST_F(ImportXml, PartGroups) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("part_groups.musicxml"))));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 5);
  std::vector<std::tuple<int, int, int, std::string>> groups;  // symbol, first, last, title
  for (int16_t i = 0; GetGroupePortees(score, i) != nullptr; ++i) {
    const GroupePortees* g = GetGroupePortees(score, i);
    groups.emplace_back(g->Symbol, g->StaffBegin, g->StaffEnd, g->Title);
  }
  // No group without a group-symbol; an empty one is kind 5.
  const std::vector<std::tuple<int, int, int, std::string>> expected = {
      {1, 0, 2, "Strings"}, {0, 0, 1, ""}, {5, 4, 4, ""}};
  EXPECT_EQ(groups, expected);
  // The brace inside the closed bracket stands 6 points right of it.
  EXPECT_EQ(GetGroupePortees(score, 1)->HorizontalOffset, GetGroupePortees(score, 0)->HorizontalOffset + 6);
}

TEST_F(ImportXml, StaffAndGroupNamesStayOnThePaperWithoutOverlapping) {
  // A file without page layout: the program's own systems must leave room for the names.
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("part_groups.musicxml"))));
  PartitionHandle score = Score();
  const int16_t zoom = testsupport::PagesA72(doc);
  const ItemMiseEnPage* item = GetItemPage(score, 0, 0);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(NbLignesItem(item), 5);
  std::vector<Rect> noms;
  for (int32_t l = 0; l < NbLignesItem(item); ++l) {
    const LignePorteeMiseEnPage* ligne = GetLigneItem(item, l);
    Rect r{};
    CalculeRectNomPortee((*score)->staves[ligne->staff], item,
                         static_cast<int16_t>((ligne->area.top + ligne->area.bottom) / 2), 0, &r, nullptr);
    EXPECT_GT(r.right, r.left) << "line " << l;
    EXPECT_GE(r.left, 0) << "name of line " << l << " starts left of the paper";
    noms.push_back(r);
  }
  Rect titre{};
  ASSERT_TRUE(GetRectTitreGroupe(doc, item, 0, &titre, nullptr));
  EXPECT_GE(titre.left, 0) << "the group name starts left of the paper";
  for (size_t l = 0; l < noms.size(); ++l) {
    Rect commun{};
    EXPECT_FALSE(SectRect(&titre, &noms[l], &commun)) << "\"Strings\" overlaps the name of line " << l;
  }
  // The group name stands beside its middle staff's name, left of it.
  EXPECT_LT(titre.right, noms[1].left);
  EXPECT_GT(titre.bottom, noms[1].top);
  EXPECT_LT(titre.top, noms[1].bottom);
  // And the program's own check finds nothing out of the page.
  EXPECT_EQ(AjusteNomsPortees(doc, 9), 0);
  SetZoomResolution(zoom);
  SetVueMode(score, 0);
}

TEST_F(ImportXml, InstrumentsAndTheirMidiSettings) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("instruments.xml"))));
  PartitionHandle score = Score();
  // The clarinet, one staff for each drum instrument, the organ.
  ASSERT_EQ((*score)->staffCount, 4);
  auto instrument = [&](int s) -> const InstrumentRecord& {
    const PorteeRecord* st = *(*score)->staves[s];
    EXPECT_GE(st->instrumentIndex, 0);
    EXPECT_EQ(st->instrument, &(*score)->instruments[st->instrumentIndex]);
    return (*score)->instruments[st->instrumentIndex];
  };
  EXPECT_STREQ(instrument(0).nom, "Clarinet");
  EXPECT_EQ(instrument(0).canal, 1);
  EXPECT_EQ(instrument(0).programme, 71);
  EXPECT_EQ(instrument(0).Panning, 0);
  EXPECT_EQ(instrument(0).Volume, 100);
  EXPECT_EQ(instrument(0).transposition, -14);
  EXPECT_EQ(instrument(1).canal, 9);
  EXPECT_EQ(instrument(1).numero, 20000 + 35);
  EXPECT_EQ(instrument(1).Panning, 63);
  EXPECT_EQ(instrument(2).numero, 20000 + 38);
  EXPECT_EQ(instrument(2).Panning, 126);
  // A part without score-instrument, the third child of the part list.
  EXPECT_STREQ(instrument(3).nom, "def 2");
  // Each drum note went to its instrument's staff.
  std::vector<Note> notes = Notes(score);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(std::get<0>(notes[1]), 1);
  EXPECT_EQ(std::get<3>(notes[1]), 65);
  EXPECT_EQ(std::get<0>(notes[2]), 2);
  EXPECT_EQ(std::get<1>(notes[2]), 80640);
}

TEST_F(ImportXml, StavesTakeTheirInstrumentsVolumeAndPanAndKnowTheirPartStaffAndVoice) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("instruments.xml"))));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 4);
  const PorteeRecord* clarinette = *(*score)->staves[0];
  EXPECT_EQ(clarinette->volume, 100);
  EXPECT_EQ(clarinette->pan, 0);
  EXPECT_EQ((*(*score)->staves[2])->pan, 126);
  // The organ, part 2 of the file: its staff carries (2, 0, 0).
  const int32_t attendu[3] = {2, 0, 0};
  const OSType noms[3] = {FourCC("part"), FourCC("staf"), FourCC("voic")};
  for (int t = 0; t < 3; ++t) {
    int32_t v = -1, taille = 4;
    ASSERT_EQ(GetCollectionItem((*(*score)->staves[3])->collection, FourCC("XML "), static_cast<int32_t>(noms[t]), &taille, &v), noErr);
    EXPECT_EQ(v, attendu[t]) << t;
  }
}

TEST_F(ImportXml, TitleAndComposer) {
  struct Case {
    const char* header;
    const char* title;
    const char* composer;
    const char* poet = "";
  };
  const Case cases[] = {
      {"<identification><creator type=\"poet\">Goethe</creator><creator type=\"composer\">Schubert</creator></identification>",
       "", "Schubert", "Goethe"},
      {"<work><work-title>Sonata</work-title></work><movement-title>Allegro</movement-title>", "Sonata", ""},
      {"<movement-title>Allegro</movement-title>", "Allegro", ""},
      {"<identification><creator>Anon</creator><creator type=\"lyricist\">Poet</creator></identification>", "", "Anon"},
      {"<identification><creator type=\"composer\">A</creator><creator type=\"arranger\">B</creator></identification>", "", "A"},
  };
  for (const Case& c : cases) {
    DocumentPartition* d = NewDoc();
    const std::string text = std::string("<score-partwise>") + c.header + "<part-list/></score-partwise>";
    EXPECT_TRUE(ImportMusicXML(d, text.data(), text.size())) << c.header;
    EXPECT_STREQ(d->fichier.titles[0].text, c.title) << c.header;
    EXPECT_STREQ(d->fichier.titles[1].text, c.composer) << c.header;
    EXPECT_STREQ(d->fichier.titles[2].text, c.poet) << c.header;
    FreeDoc(d);
  }
}

TEST_F(ImportXml, BarNumberRecordsOfTheFirstPartAndTheOthers) {
  // Measures numbered 1, 2, 2, 3 in the first part give four records; the same numbers in a
  // second part add nothing, a number it alone has adds one.
  std::string text = "<score-partwise><part-list><score-part id=\"A\"/><score-part id=\"B\"/></part-list><part id=\"A\">";
  for (const char* n : {"1", "2", "2", "3"}) text += std::string("<measure number=\"") + n + "\"/>";
  text += "</part><part id=\"B\">";
  for (const char* n : {"1", "2", "3", "9"}) text += std::string("<measure number=\"") + n + "\"/>";
  text += "</part></score-partwise>";
  ASSERT_TRUE(Import(text));
  PartitionHandle score = Score();
  EXPECT_EQ((*score)->measureCount, 5);
  const int ordinals[] = {1, 2, 3, 4, 4};
  for (int16_t n = 1; n <= 5; ++n) EXPECT_EQ(GetOrdinalMesureFichier(score, n), ordinals[n - 1]) << n;
  // Without records, n itself.
  EXPECT_EQ(GetOrdinalMesureFichier(score, 12), 12);
  DocumentPartition* d = NewDoc();
  EXPECT_EQ(GetOrdinalMesureFichier(d->currentScore, 3), 3);
  FreeDoc(d);
}

TEST_F(ImportXml, AClefInsideABarSplitsIt) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("clef_change.musicxml"))));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->measureCount, 3);
  const int n[] = {1, 7, 4}, d[] = {8, 8, 4};
  for (int m = 0; m < 3; ++m) {
    SignatureMesure s;
    GetSignatureMesure(score, m, &s);
    EXPECT_EQ(s.ActualTimeSignatureNumerator, n[m]) << m;
    EXPECT_EQ(s.ActualTimeSignatureDenominator, d[m]) << m;
  }
  ClefRecord clef;
  PorteeHandle staff = (*score)->staves[0];
  GetClefPortee(staff, 0, &clef);
  EXPECT_EQ(clef.type, ClefFa);
  GetClefPortee(staff, 1, &clef);
  EXPECT_EQ(clef.type, ClefUt);
  EXPECT_EQ(clef.lineOffset, 1);
  EXPECT_EQ(clef.scale, 75);
  GetClefPortee(staff, 2, &clef);
  EXPECT_EQ(clef.type, ClefUt);
  // The two parts of the split bar stay on one system; the clef change is marked where it
  // starts, not at the bar that goes on with it.
  EXPECT_TRUE(SetLargeurMesure(score, 0, GetLargeurMesureStockee(score, 0))->DontBreakLine);
  // A note across the split stays whole.
  EXPECT_EQ(SetLargeurMesure(score, 0, GetLargeurMesureStockee(score, 0))->notesNonCoupees, 1);
  EXPECT_EQ(GetParamReglageMesure(staff, 1) & 1, 1);
  EXPECT_EQ(GetParamReglageMesure(staff, 2) & 1, 0);
  // The split shows no signature of its own, and the bar after it does not show the 4/4 again.
  for (int16_t m = 1; m < 3; ++m) {
    EXPECT_EQ(GetFlagsPortee(staff, m) & ReglageSignature, 0) << m;
    EXPECT_EQ(GetParamReglageMesure(staff, m) & ReglageSignature, 0) << m;
  }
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
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("notes_pitches.musicxml"))));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  std::vector<std::tuple<int, int, int>> got;  // pitch, accidental byte, ratio
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) got.emplace_back(ev[i].pitch, ev[i].notation, ev[i].ratio);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], std::make_tuple(60, 2, 0x11));  // lower-case step: C
  EXPECT_EQ(got[1], std::make_tuple(62, 2, 0x11));  // alter 0.5 counts 0
  // A flat under a triplet, no accidental written: the one it needs is hidden.
  EXPECT_EQ(got[2], std::make_tuple(61, 3 | 0x20, 0x23));
  EXPECT_TRUE(ev[0].flags & EvtHampeBas);
  // The note forty octaves up and the grace note are left out; the rest stays.
  int rests = 0;
  for (const auto& g : got) {
    EXPECT_LT(std::get<0>(g), 128);
    EXPECT_NE(std::get<0>(g), 67);
    rests += std::get<0>(g) == HauteurSilence;
  }
  EXPECT_GE(rests, 1);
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

TEST_F(ImportXml, JumpLabelsAreNumberedPerKindInTheOrderFirstSeen) {
  const std::string longue(120, 'L');
  struct Cas {
    const char* kind;
    std::string label;
    int32_t ordinal;
  } const cas[] = {{"SEGN", "A", 0},  {"SEGN", "B", 1},           {"SEGN", "A", 0},
                   {"CODA", "A", 0},  {"CODA", "coda2", 1},       {"SEGN", "segno3", 2},
                   {"SEGN", longue, 3}, {"SEGN", longue.substr(0, 99), 3}, {"SEGN", longue.substr(0, 98), 4}};
  for (const Cas& c : cas) EXPECT_EQ(XMLLabelOrdinal(c.kind, c.label.c_str()), c.ordinal) << c.kind << " " << c.label;
  // Each import starts afresh.
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("barlines_repeats.musicxml"))));
  EXPECT_EQ(XMLLabelOrdinal("SEGN", "B"), 0);
  XMLFreeLabels();
}

TEST_F(ImportXml, VoiceAndChoirSoundsOfTheBank) {
  for (uint16_t n : {5201, 5210, 5220, 5230, 5240, 5250, 5260, 5270, 5271, 5272, 5273, 5274}) EXPECT_TRUE(EstSonVoix(n)) << n;
  for (uint16_t n : {0, 5200, 5202, 5211, 5215, 5265, 5269, 5275, 5280, 65535}) EXPECT_FALSE(EstSonVoix(n)) << n;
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

// The x of every bar start and of every note's time in a view kind, laid out afresh.
std::vector<int32_t> Abscisses(PartitionHandle score, int16_t vue) {
  (*score)->viewKind = vue;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  std::vector<int32_t> x;
  for (int32_t m = 0; m <= (*score)->measureCount; ++m) x.push_back(GetXDebutMesure(score, m));
  for (int s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) x.push_back(GetXOfTemps(score, GetDebutEvenement(staff, i)));
  }
  return x;
}

// The native file keeps what the layout reads: measure widths, margins, engraver settings.
TEST_F(ImportXml, AnImportedScoreKeepsItsSpacingThroughTheNativeFile) {
  SetZoomResolution(72);
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  const std::vector<int32_t> avant[2] = {Abscisses(Score(), 0), Abscisses(Score(), 1)};
  const std::string chemin = dir.Sub("piano_flute.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
  CloseFile();
  DocumentPartition* lu = NewDoc();
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  const bool ok = LitFichierPartition(lu, true, false, false);
  CloseFile();
  ASSERT_TRUE(ok);
  for (int16_t vue : {0, 1}) EXPECT_EQ(Abscisses(lu->currentScore, vue), avant[vue]) << "view kind " << vue;
  FreeDoc(lu);
}

}  // namespace

namespace {

// A part of `staves` staves holding two voices on each, with its name element as given.
std::string PartieDeuxVoix(const std::string& nom, int staves) {
  std::string notes;
  for (int s = 1; s <= staves; ++s)
    for (int v = 1; v <= 2; ++v)
      notes += "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration><voice>" +
               std::to_string(v) + "</voice><staff>" + std::to_string(s) + "</staff></note><backup><duration>4</duration></backup>";
  return "<score-partwise><part-list><score-part id=\"P1\">" + nom +
         "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><staves>" +
         std::to_string(staves) + "</staves></attributes>" + notes + "</measure></part></score-partwise>";
}

}  // namespace

TEST_F(ImportXml, StaffNamesAreShownOnceByTheStaffOrByTheGroupOfAPart) {
  struct Cas {
    const char* nom;
    int staves;
    std::vector<std::string> noms, courts;
    int16_t montre;                  // the staves' name mode
    const char *groupe, *groupeCourt;  // null: no group
  } const cas[] = {
      {"<part-name>Piano</part-name><part-abbreviation>Pno.</part-abbreviation>", 2,
       {"Piano", "Piano-2", "Piano", "Piano-2"}, {"Pno.", "Pno.-2", "Pno.", "Pno.-2"}, 0, "Piano", "Pno."},
      {"<part-name>Flute</part-name>", 1, {"Flute", "Flute-2"}, {" ", " -2"}, 2, nullptr, nullptr},
      {"<part-name print-object=\"no\">Organ</part-name>", 2, {"Organ", "Organ-2", "Organ", "Organ-2"},
       {" ", " -2", " ", " -2"}, 0, "", ""},
      {"<part-name print-object=\"no\">Oboe</part-name>", 1, {"Oboe", "Oboe-2"}, {" ", " -2"}, 0, nullptr, nullptr},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(PartieDeuxVoix(c.nom, c.staves)));
    PartitionHandle score = Score();
    ASSERT_EQ((*score)->staffCount, static_cast<int16_t>(c.noms.size()));
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      const PorteeRecord* p = *(*score)->staves[s];
      EXPECT_EQ(std::string(GetNomPortee((*score)->staves[s])), c.noms[static_cast<size_t>(s)]) << s;
      EXPECT_EQ(std::string(p->shortName), c.courts[static_cast<size_t>(s)]) << s;
      EXPECT_EQ(p->fichier.TitlePrintMode, c.montre) << s;
    }
    const GroupePortees* g = GetGroupePortees(score, 0);
    ASSERT_EQ(g != nullptr, c.groupe != nullptr);
    if (g != nullptr) {
      EXPECT_STREQ(g->Title, c.groupe);
      EXPECT_STREQ(g->ShortTitle, c.groupeCourt);
      EXPECT_EQ(g->StaffBegin, 0);
      EXPECT_EQ(g->StaffEnd, 3);
    }
  }
}

TEST_F(ImportXml, PlayedMeasuresGiveTheExplicitPlayOrder) {
  auto texte = [](const std::string& joues) {
    std::string m;
    for (int i = 1; i <= 12; ++i)
      m += "<measure number=\"" + std::to_string(i) + "\">" + (i == 1 ? "<attributes><divisions>1</divisions></attributes>" : "") +
           "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note></measure>";
    return "<score-partwise>" + joues +
           "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">" + m +
           "</part></score-partwise>";
  };
  struct Cas {
    const char* joues;
    std::vector<int32_t> ordre;  // empty: no explicit order
  } const cas[] = {
      {"<played-measures>1-8,5-12</played-measures>", {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"<played-measures>3,1-2</played-measures>", {2, 0, 1}},
      {"<played-measures>x-3</played-measures>", {}},
      {"", {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.joues);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(texte(c.joues)));
    PartitionHandle score = Score();
    ASSERT_EQ((*score)->measureCount, 12);
    EXPECT_EQ((*score)->playOrderValue != 0, !c.ordre.empty());
    if (c.ordre.empty()) continue;
    ASSERT_EQ((*score)->playOrderCount, static_cast<int16_t>(c.ordre.size()));
    for (size_t i = 0; i < c.ordre.size(); ++i)
      EXPECT_EQ(reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder)[i].mesure, c.ordre[i]) << i;
  }
}

namespace {

// A one-part score in 4/4 (divisions 1) of the measures given, numbered from 1.
std::string UnePartie(const std::vector<std::string>& mesures, const std::string& attributs = "") {
  std::string m;
  for (size_t i = 0; i < mesures.size(); ++i)
    m += "<measure number=\"" + std::to_string(i + 1) + "\">" +
         (i == 0 ? "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>" + attributs +
                       "</attributes>"
                 : "") +
         mesures[i] + "</measure>";
  return "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
         "<part id=\"P1\">" + m + "</part></score-partwise>";
}

std::string Noire(const std::string& step = "C", int octave = 4, const std::string& extra = "", const std::string& attrs = "") {
  return "<note" + attrs + "><pitch><step>" + step + "</step><octave>" + std::to_string(octave) +
         "</octave></pitch><duration>1</duration>" + extra + "</note>";
}

std::string Mesure4(const std::string& step = "C") { return Noire(step) + Noire(step) + Noire(step) + Noire(step); }

}  // namespace

TEST_F(ImportXml, NotesTakeTheirPlayingAttributesHeadsAndStems) {
  const std::string m = Noire("C", 4, "<cue/>", " dynamics=\"110\" relative-x=\"2.6\"") +
                        Noire("D", 4, "<notehead>cross</notehead>", " dynamics=\"50\"") +
                        Noire("E", 4, "<notehead>diamond</notehead><stem>double</stem>") +
                        Noire("F", 4, "<notehead>wedge</notehead><stem relative-y=\"10\">down</stem>");
  ASSERT_TRUE(Import(UnePartie({m})));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  ASSERT_EQ((*staff)->eventCount, 5);
  // velocity 110 x 1.27 capped, 50 x 1.27 rounded up; a cue note at volume 70.
  EXPECT_EQ(ev[0].velocity, 127);
  EXPECT_EQ(ev[0].volume, 70);
  EXPECT_EQ(ev[0].shift, 10);  // relative-x 2.6 x 4, rounded
  EXPECT_EQ(ev[1].velocity, 64);
  EXPECT_EQ(ev[1].style, 4);
  // A double stem: the note stem up, a silent twin at its tick with the stem down.
  EXPECT_EQ(ev[2].pitch, 64);
  EXPECT_EQ(ev[3].pitch, 64);
  EXPECT_EQ(GetDebutEvenement(staff, 2), GetDebutEvenement(staff, 3));
  EXPECT_EQ(ev[2].style, 2);
  EXPECT_EQ(ev[2].stemOverride, 2);
  EXPECT_FALSE(ev[2].flags & EvtHampeBas);
  EXPECT_NE(ev[2].velocity, 0);
  EXPECT_EQ(ev[3].stemOverride, 1);
  EXPECT_TRUE(ev[3].flags & EvtHampeBas);
  EXPECT_EQ(ev[3].velocity, 0);
  // An unknown head keeps the default; a stem's relative-y gives its length.
  EXPECT_EQ(ev[4].style, ev[0].style);
  EXPECT_EQ(static_cast<int8_t>(ev[4].rest[champs_evenement::kHauteurHampe]), 25);  // 10 x 0.7 + 18
  EXPECT_EQ(ev[4].stemOverride, 1);
  EXPECT_EQ(GetDebutEvenement(staff, 4), 3 * 40320);
}

TEST_F(ImportXml, ShapeNoteHeadsSwitchTheStaffToShapeNotes) {
  ASSERT_TRUE(Import(UnePartie({Noire("C", 4, "<notehead>fa</notehead>") + Noire() + Noire() + Noire()})));
  PorteeHandle staff = (*Score())->staves[0];
  EXPECT_EQ((*staff)->fichier.ShapeNoteType, 2);
  EXPECT_EQ(reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[0].style, 8);
}

TEST_F(ImportXml, TupletRatios) {
  const std::pair<int32_t, uint8_t> cases[] = {{302, 0x23}, {1608, 0x12}, {2012, 0x35}, {3322, 0x58}, {0, 0x11}};
  for (const auto& [ts, byte] : cases) EXPECT_EQ(XMLTupletRatio(ts), byte) << ts;
}

TEST_F(ImportXml, ARestTakesItsDisplayPositionAndNothingElse) {
  const std::string rest =
      "<note><rest><display-step>E</display-step><display-octave>5</display-octave></rest><duration>2</duration>"
      "<lyric><text>la</text></lyric><beam number=\"1\">begin</beam></note>";
  const std::string plain = "<note><rest/><duration>2</duration></note>";
  ASSERT_TRUE(Import(UnePartie({rest + plain})));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  ASSERT_EQ((*staff)->eventCount, 2);
  // Treble clef: bottom line E4 is diatonic 30 (+7 = 37); E5 is 37: three steps of 3 up from it.
  ClefRecord clef;
  GetClefPortee(staff, 0, &clef);
  const int32_t dClef = (clef.baseNote / 12 - 1) * 7 + std::array<int, 12>{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6}[clef.baseNote % 12];
  EXPECT_EQ(static_cast<int8_t>(ev[0].rest[champs_evenement::kAlteration]), 3 * ((2 + 7 * 5) - (dClef + 7)));
  EXPECT_EQ(static_cast<int8_t>(ev[1].rest[champs_evenement::kAlteration]), 0);
  // Both rests come from the file: neither is a filler; no lyric or beam reached them.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ev[i].pitch, HauteurSilence);
    EXPECT_FALSE(ev[i].flags & 0x08) << i;
    EXPECT_EQ(ev[i].marks & 0x08, 0) << i;
  }
}

TEST_F(ImportXml, SlashNotationLeavesTheNotesOutAndFillsBeatSlashes) {
  struct Cas {
    const char* style;
    int slashes;  // events of staff 1 in bar 2, all slashes
  } const cas[] = {
      {"<measure-style><slash type=\"start\"/></measure-style>", 4},
      {"<measure-style number=\"1\"><slash type=\"start\"/></measure-style>", 4},
      {"<measure-style number=\"2\"><slash type=\"start\"/></measure-style>", -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.style);
    FreeDoc(doc);
    doc = NewDoc();
    const std::string m2 = std::string("<attributes>") + c.style + "</attributes>" + Mesure4("G");
    ASSERT_TRUE(Import(UnePartie({Mesure4("C"), m2, "<attributes><measure-style><slash type=\"stop\"/></measure-style></attributes>" + Mesure4("D")})));
    PorteeHandle staff = (*Score())->staves[0];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    std::vector<int> bar2;  // pitch of each event of bar 2
    int slashHeads = 0;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const int32_t t = GetDebutEvenement(staff, i);
      if (t < 4 * 40320 || t >= 8 * 40320) continue;
      bar2.push_back(ev[i].pitch);
      if (ev[i].style == 6 && ev[i].velocity == 0) ++slashHeads;
    }
    if (c.slashes < 0) {
      EXPECT_EQ(bar2, std::vector<int>(4, 67));
      continue;
    }
    // The G quarters are gone; four slashes on the middle line (B4) stand for the beats.
    EXPECT_EQ(slashHeads, c.slashes);
    EXPECT_EQ(bar2, std::vector<int>(4, 71));
  }
  // Bar 3 after the stop is read again.
  const std::vector<Note> notes = Notes(Score());
  EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return std::get<3>(n) == 62; }), 4);
}

TEST_F(ImportXml, MeasureRepeatsPlaceTheirSymbolsAndSkipTheRepeatedNotes) {
  // A two-bar repeat from bar 2 to bar 6, whose "stop" bar 7 holds notes again.
  std::vector<std::string> m;
  m.push_back(Mesure4("C"));
  m.push_back("<attributes><measure-style><measure-repeat type=\"start\">2</measure-repeat></measure-style></attributes>" + Mesure4("D"));
  for (int i = 0; i < 4; ++i) m.push_back(Mesure4("E"));
  m.push_back("<attributes><measure-style><measure-repeat type=\"stop\"/></measure-style></attributes>" + Mesure4("F"));
  ASSERT_TRUE(Import(UnePartie(m)));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  std::vector<std::pair<int32_t, int>> symbols;  // bar, pitch
  std::map<int, int> pitches;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    if (ev[i].pitch < -2) symbols.emplace_back(GetDebutEvenement(staff, i) / (4 * 40320), ev[i].pitch);
    else ++pitches[ev[i].pitch];
  }
  const std::vector<std::pair<int32_t, int>> expected = {{1, -4}, {3, -4}, {5, -4}};
  EXPECT_EQ(symbols, expected);
  EXPECT_EQ(pitches[60], 4);
  EXPECT_EQ(pitches[62], 0);
  EXPECT_EQ(pitches[64], 0);
  EXPECT_EQ(pitches[65], 4);
}

TEST_F(ImportXml, OneBarRepeatsStandOnEveryRepeatedBar) {
  std::vector<std::string> m = {Mesure4("C"),
                                "<attributes><measure-style><measure-repeat type=\"start\">1</measure-repeat></measure-style></attributes>" + Mesure4("D"),
                                Mesure4("E"),
                                "<attributes><measure-style><measure-repeat type=\"stop\"/></measure-style></attributes>" + Mesure4("F")};
  ASSERT_TRUE(Import(UnePartie(m)));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  std::vector<std::pair<int32_t, int>> symbols;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (ev[i].pitch < -2) symbols.emplace_back(GetDebutEvenement(staff, i) / (4 * 40320), ev[i].pitch);
  const std::vector<std::pair<int32_t, int>> expected = {{1, -3}, {2, -3}};
  EXPECT_EQ(symbols, expected);
}

TEST_F(ImportXml, WrittenAccidentalsAgainstTheOnesInForce) {
  // Key of G: F sharp needs nothing; a written sharp on it is shown (0x08); an F natural
  // without a written natural hides the one it would need (0x20); a C sharp with its sharp
  // written shows it plainly.
  const std::string fis = "<note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>1</duration></note>";
  const std::string fisEcrit = "<note><pitch><step>F</step><alter>1</alter><octave>5</octave></pitch><duration>1</duration><accidental>sharp</accidental></note>";
  const std::string fa = "<note><pitch><step>F</step><octave>4</octave></pitch><duration>1</duration></note>";
  const std::string cis = "<note><pitch><step>C</step><alter>1</alter><octave>5</octave></pitch><duration>1</duration><accidental>sharp</accidental></note>";
  ASSERT_TRUE(Import(UnePartie({fis + fisEcrit + fa + cis}, "<key><fifths>1</fifths></key>")));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  ASSERT_EQ((*staff)->eventCount, 4);
  EXPECT_EQ(static_cast<uint8_t>(ev[0].notation), 1);
  EXPECT_EQ(static_cast<uint8_t>(ev[1].notation), 1 | 0x08);
  EXPECT_EQ(static_cast<uint8_t>(ev[2].notation), 2 | 0x20);
  EXPECT_EQ(static_cast<uint8_t>(ev[3].notation), 1);
}

namespace {

// The import state over a parsed header, as the driver sets it up before the parts.
struct EtatEntete {
  ImportXML im;
  explicit EtatEntete(const std::string& xml) {
    char erreur[200];
    im.tree = XMLParseTree(xml.data(), xml.size(), nullptr, erreur, sizeof erreur, true);
    XMLResetAppearance(&im);
    XMLResetLayoutState(&im, true);
    if (im.tree != nullptr) XMLReadDefaults(&im);
  }
  ~EtatEntete() { XMLFreeTree(im.tree); }
};

}  // namespace

TEST_F(ImportXml, DefaultsGiveTheScalesPageMarginsLineWidthsAndStaffDistance) {
  EtatEntete e(
      "<score-partwise><defaults><scaling><millimeters>7.2</millimeters><tenths>40</tenths></scaling>"
      "<page-layout><page-width>1190</page-width><page-height>1683</page-height>"
      "<page-margins type=\"odd\"><left-margin>100</left-margin><top-margin>50</top-margin></page-margins></page-layout>"
      "<system-layout><system-distance>100</system-distance></system-layout>"
      "<staff-layout><staff-distance>80</staff-distance></staff-layout>"
      "<appearance><line-width type=\"stem\">12</line-width><line-width type=\"Heavy Barline\">2</line-width>"
      "<line-width type=\"beam\">5</line-width><line-width>3</line-width><note-size type=\"grace\">60</note-size>"
      "<other-appearance type=\"vorlane: right to left notation\"/></appearance></defaults><part-list/></score-partwise>");
  ASSERT_NE(e.im.tree, nullptr);
  EXPECT_FLOAT_EQ(e.im.tenthsScale, 0.18f);
  EXPECT_FLOAT_EQ(e.im.layout.layoutTenthsScale, 0.18f);
  const PageXMLRecord& p = e.im.layout.pageDefaut;
  EXPECT_NEAR(p.pageRight - p.pageLeft, 214.2f, 1e-3);
  EXPECT_NEAR(p.pageBottom - p.pageTop, 302.94f, 1e-3);
  // "odd" changes the odd margins only; the even ones keep the reset's 5 mm.
  EXPECT_NEAR(p.oddMargins.left, 18.0f, 1e-4);
  EXPECT_NEAR(p.oddMargins.top, 9.0f, 1e-4);
  EXPECT_FLOAT_EQ(p.oddMargins.right, 5.0f);
  EXPECT_FLOAT_EQ(p.evenMargins.left, 5.0f);
  EXPECT_NEAR(e.im.layout.systemeDefaut.systemDistance, 18.0f, 1e-4);
  EXPECT_FLOAT_EQ(e.im.layout.systemeDefaut.topSystemDistance, 20.0f);
  EXPECT_NEAR(e.im.layout.ecartDefaut, 14.4f, 1e-4);
  EXPECT_TRUE(e.im.flags & 0x02);
  // Stem widths stay in 1..8, heavy bar lines in 5..25; a width without type is ignored.
  EXPECT_FLOAT_EQ(e.im.appearance.stem, 8.0f);
  EXPECT_FLOAT_EQ(e.im.appearance.heavyBarline, 5.0f);
  EXPECT_FLOAT_EQ(e.im.appearance.staff, 0.0f);
  EXPECT_FLOAT_EQ(e.im.appearance.beam, 5.0f);
  EXPECT_FLOAT_EQ(e.im.appearance.grace, 60.0f);
  EXPECT_EQ(e.im.appearance.rightToLeft, 1);
  EXPECT_EQ(e.im.appearance.allOctaves, 0);
  // A line spacing of 7.6: one tenth is 4 of the score's units.
  EXPECT_EQ(XMLLineWidth(1, 7.6f), 4);
  EXPECT_EQ(XMLLineWidth(8, 7.6f), 33);
}

TEST_F(ImportXml, DefaultsLeftOutOrNotNumbersKeepTheResetValues) {
  const std::pair<const char*, float> cases[] = {
      {"", 0.15f},
      {"<defaults><scaling><millimeters>x</millimeters><tenths>40</tenths></scaling></defaults>", 0.15f},
      {"<defaults><scaling><millimeters>7</millimeters><tenths>0</tenths></scaling></defaults>", 0.15f},
  };
  for (const auto& [d, scale] : cases) {
    EtatEntete e(std::string("<score-partwise>") + d + "<part-list/></score-partwise>");
    ASSERT_NE(e.im.tree, nullptr);
    EXPECT_FLOAT_EQ(e.im.tenthsScale, scale) << d;
    EXPECT_FLOAT_EQ(e.im.layout.pageDefaut.pageRight, 210.0f) << d;
    EXPECT_FLOAT_EQ(e.im.layout.pageDefaut.evenMargins.bottom, 5.0f) << d;
  }
  // Margins without type set both pages alike.
  EtatEntete b("<score-partwise><defaults><page-layout><page-margins><left-margin>200</left-margin></page-margins>"
               "</page-layout></defaults></score-partwise>");
  EXPECT_FLOAT_EQ(b.im.layout.pageDefaut.evenMargins.left, 30.0f);
  EXPECT_FLOAT_EQ(b.im.layout.pageDefaut.oddMargins.left, 30.0f);
}

TEST_F(ImportXml, TheLayoutModelOfPagesSystemsAndStaffDistances) {
  EtatEntete e("<score-partwise/>");
  ImportXML& im = e.im;
  // The first new system at measure 8 on a fresh first page also makes one at measure 0.
  NouveauSystemeXML(&im, 8);
  ASSERT_EQ(im.layout.pages.size(), 1u);
  ASSERT_EQ(im.layout.pages[0].systems.size(), 2u);
  EXPECT_EQ(im.layout.pages[0].systems[0].firstMeasure, 0);
  EXPECT_EQ(im.layout.pages[0].systems[1].firstMeasure, 8);
  EXPECT_FLOAT_EQ(im.layout.pages[0].systems[1].topSystemDistance, 20.0f);
  // A system that exists is found again, not doubled.
  NouveauSystemeXML(&im, 0);
  EXPECT_EQ(im.layout.pages[0].systems.size(), 2u);
  EXPECT_EQ(im.layout.systeme, 0);
  // A staff layout for part 2, staff 1 in a system without entries: (0, 1, unset) first.
  NouveauSystemeXML(&im, 8);
  XMLNode* sl = nullptr;
  EtatEntete s("<staff-layout number=\"1\"><staff-distance>100</staff-distance></staff-layout>");
  sl = XMLSelectFirst(&s.im.tree->document, "@staff-layout");
  ASSERT_NE(sl, nullptr);
  XMLStaffLayout(&im, 2, 1, sl);
  const std::vector<EcartPorteeXMLRecord>& st = im.layout.pages[0].systems[1].staves;
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(std::make_pair(st[0].part, st[0].staff), std::make_pair(0, 1));
  EXPECT_GE(st[0].distance, kNonDefiniXML);
  EXPECT_EQ(std::make_pair(st[1].part, st[1].staff), std::make_pair(2, 1));
  EXPECT_NEAR(st[1].distance, 15.0f, 1e-4);
  // A new page where no system starts: a page of its own, numbered by its place.
  NouvellePageXML(&im, 12, 5);
  ASSERT_EQ(im.layout.pages.size(), 2u);
  EXPECT_EQ(im.layout.pages[1].number, kPageSansNumero);
  ASSERT_EQ(im.layout.pages[1].systems.size(), 1u);
  EXPECT_EQ(im.layout.pages[1].systems[0].firstMeasure, 12);
  // Page 2 of two unnumbered pages gives the even margins.
  im.layout.pages[1].evenMargins.left = 11;
  im.layout.pages[1].oddMargins.left = 22;
  MargesXML m;
  float w = 0, h = 0;
  XMLPageGeometry(&im, 2, &w, &h, &m);
  EXPECT_FLOAT_EQ(m.left, 11.0f);
  EXPECT_FLOAT_EQ(w, 210.0f);
  // default-y 1500 tenths on A4 at 0.15 mm a tenth: 72 mm from the top.
  EtatEntete c("<credit default-x=\"100\" default-y=\"1500\"/>");
  float x = 0, y = 0;
  XMLPagePosition(&im, 1, XMLSelectFirst(&c.im.tree->document, "@credit"), &x, &y);
  EXPECT_NEAR(y, 72.0f, 1e-3);
  EXPECT_NEAR(x, 15.0f, 1e-4);
}

TEST_F(ImportXml, SystemAndPageBreaksOfThePrintElements) {
  struct Cas {
    std::vector<int> nouveauSysteme, nouvellePage;  // measures (from 0) whose print asks for them
    std::vector<int> finsLigne, finsPage;           // bars that end a system, a page
    bool largeurs1000;
  } const cas[] = {
      {{}, {}, {}, {}, true},
      {{3, 6}, {}, {2, 5}, {}, false},
      {{3}, {6}, {2}, {5}, false},
  };
  for (const Cas& c : cas) {
    FreeDoc(doc);
    doc = NewDoc();
    std::vector<std::string> m;
    for (int i = 0; i < 8; ++i) {
      std::string p;
      if (std::find(c.nouvellePage.begin(), c.nouvellePage.end(), i) != c.nouvellePage.end()) p = "<print new-page=\"yes\"/>";
      else if (std::find(c.nouveauSysteme.begin(), c.nouveauSysteme.end(), i) != c.nouveauSysteme.end()) p = "<print new-system=\"yes\"/>";
      m.push_back(p + Mesure4("C"));
    }
    ASSERT_TRUE(Import(UnePartie(m)));
    PartitionHandle score = Score();
    ASSERT_EQ((*score)->measureCount, 8);
    std::vector<int> lignes, pages;
    for (int16_t b = 0; b < 8; ++b) {
      const MesureRecord* r = SetLargeurMesure(score, b, GetLargeurMesureStockee(score, b));
      if (r->IsEndOfLine) lignes.push_back(b);
      if (r->IsEndOfPage) pages.push_back(b);
      if (c.largeurs1000) {
        EXPECT_EQ(GetLargeurMesureStockee(score, b), 1000) << b;
      }
    }
    EXPECT_EQ(lignes, c.finsLigne);
    EXPECT_EQ(pages, c.finsPage);
    // The laid-out score has the pages the file asks for; the import switched the objects'
    // preservation back on.
    EXPECT_EQ(NbEntreesMiseEnPage(score), static_cast<int32_t>(1 + c.finsPage.size()));
    EXPECT_EQ(GetPreserveObjetsActif(), 1);
  }
}

// Two new pages asked for and more systems than three pages hold at the layout's scale: the
// page count search finds the scale that lays the score out on the three pages.
TEST_F(ImportXml, TwoNewPagesWithCrowdedSystemsLandOnThreePagesAfterTheScaleSearch) {
  std::vector<std::string> m;
  for (int i = 0; i < 72; ++i) {
    const std::string p = i == 24 || i == 48 ? "<print new-page=\"yes\"/>" : i > 0 ? "<print new-system=\"yes\"/>" : "";
    m.push_back(p + Mesure4("C"));
  }
  // The layout before the search: the same file without its new pages.
  std::vector<std::string> sansPages = m;
  for (int i : {24, 48}) sansPages[static_cast<size_t>(i)] = "<print new-system=\"yes\"/>" + Mesure4("C");
  ASSERT_TRUE(Import(UnePartie(sansPages)));
  const int32_t avant = NbEntreesMiseEnPage(Score());
  const float echelleAvant = GetReglagesPageDocument(doc)[0].Scale;
  EXPECT_GT(avant, 3) << "72 systems fill more than three pages at the layout's scale";
  FreeDoc(doc);
  doc = NewDoc();
  ASSERT_TRUE(Import(UnePartie(m)));
  EXPECT_EQ(NbEntreesMiseEnPage(Score()), 3);
  EXPECT_LT(GetReglagesPageDocument(doc)[0].Scale, echelleAvant) << "the search made the score smaller";
  const MesureRecord* r = SetLargeurMesure(Score(), 23, GetLargeurMesureStockee(Score(), 23));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->IsEndOfPage);
}

TEST_F(ImportXml, AppearanceReachesTheScore) {
  ASSERT_TRUE(Import(
      "<score-partwise><defaults><appearance><line-width type=\"stem\">1</line-width><line-width type=\"beam\">5</line-width>"
      "<other-appearance type=\"Vorlane: ancient natural cancels\"/></appearance></defaults>"
      "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\">"
      "<attributes><divisions>1</divisions></attributes><note><rest/><duration>4</duration></note></measure></part></score-partwise>"));
  PartitionHandle score = Score();
  const float d = (*(*score)->staves[0])->metriquesVue.echelle > 0 ? (*(*score)->staves[0])->metriquesVue.echelle : 7.6f;
  EXPECT_EQ((*score)->graphicSetup.StemLineThickNess, static_cast<int16_t>(std::floor(d * 0.54 + 0.5)));
  EXPECT_EQ((*score)->graphicSetup.OldAccidentalCancellation, 1);
  EXPECT_EQ((*(*score)->staves[0])->fichier.BeamThickness, std::min(31, static_cast<int>(std::floor(5 * d * 0.54 + 0.5))));
}

TEST_F(ImportXml, FiguredBassElementsGiveTheirFigureTexts) {
  struct Cas {
    const char* figures;
    const char* texte;
    int32_t taille;
    uint8_t dessus;
  } const cas[] = {
      {"<figured-bass><figure><prefix>flat</prefix><figure-number>6</figure-number></figure></figured-bass>", "b6", 12, 0},
      {"<figured-bass placement=\"Above\" font-size=\"10.5\"><figure><figure-number>6</figure-number></figure>"
       "<figure><figure-number>4</figure-number></figure></figured-bass>", "6\n4", 13, 1},
      {"<figured-bass><figure><figure-number>5</figure-number></figure><figure><extend type=\"continue\"/></figure>"
       "</figured-bass>", "_", 12, 0},
      {"<figured-bass><figure><prefix>sharp</prefix></figure><figure/><figure><prefix>natural</prefix>"
       "<figure-number>3</figure-number><suffix>x</suffix></figure></figured-bass>", "#\n\nn3", 12, 0},
  };
  for (const Cas& c : cas) {
    EtatEntete e(c.figures);
    ASSERT_NE(e.im.tree, nullptr) << c.figures;
    XMLNode* fb = XMLSelectFirst(&e.im.tree->document, "@figured-bass");
    XMLCollectFiguredBass(&e.im, XMLEventRecord{3, 1, 0, 0, 1, fb}, 4321);
    ASSERT_EQ(e.im.figuredBass.size(), 1u);
    const XMLFiguredBassRecord& r = e.im.figuredBass[0];
    EXPECT_STREQ(r.text, c.texte) << c.figures;
    EXPECT_EQ(r.fontSize, c.taille) << c.figures;
    EXPECT_EQ(r.above, c.dessus) << c.figures;
    EXPECT_EQ(r.time, 4321);
    EXPECT_EQ(r.part, 1);
  }
  // A text stops at its 255 characters.
  std::string longue = "<figured-bass>";
  for (int i = 0; i < 200; ++i) longue += "<figure><figure-number>12</figure-number></figure>";
  EtatEntete e(longue + "</figured-bass>");
  XMLCollectFiguredBass(&e.im, XMLEventRecord{3, 0, 0, 0, 1, XMLSelectFirst(&e.im.tree->document, "@figured-bass")}, 0);
  EXPECT_LE(std::strlen(e.im.figuredBass[0].text), 255u);
  EXPECT_GT(std::strlen(e.im.figuredBass[0].text), 240u);
}

TEST_F(ImportXml, KeysClefsTimesAndTranspositionOfTheMeasureAttributes) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("keys_clefs.musicxml"))));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 2);
  ASSERT_EQ((*score)->measureCount, 3);
  PorteeHandle tenor = (*score)->staves[0], alto = (*score)->staves[1];
  struct Cle {
    int bar, mode, tonique, alteration;
  } const cles[] = {{0, ModeMineur, 0, 0}, {1, ModeMicrotonal, 2, 3}};
  for (const Cle& c : cles) {
    ArmureRecord a;
    GetArmurePortee(tenor, static_cast<int16_t>(c.bar), &a);
    EXPECT_EQ(a.mode, c.mode) << c.bar;
    EXPECT_EQ(a.toniqueDegre, c.tonique) << c.bar;
    EXPECT_EQ(a.toniqueAlteration, c.alteration) << c.bar;
    // Three flats: B, E and A.
    EXPECT_EQ(a.degres[6], 3) << c.bar;
    EXPECT_EQ(a.degres[2], 3) << c.bar;
    EXPECT_EQ(a.degres[5], 3) << c.bar;
  }
  ArmureRecord d;
  GetArmurePortee(tenor, 1, &d);
  EXPECT_STREQ(d.nom, "dorian");
  // F sharp and a quarter-flat B (code 217, -50 hundredths); the other steps plain.
  ArmureRecord n;
  GetArmurePortee(tenor, 2, &n);
  EXPECT_EQ(n.degres[3], 1);
  EXPECT_EQ(n.degres[6], DegreExplicite);
  EXPECT_EQ(n.explicites[6].symbole, 217);
  EXPECT_EQ(n.explicites[6].cents, -50);
  EXPECT_EQ(n.degres[0], 0);
  // The key goes to every staff of its part only.
  ArmureRecord v;
  GetArmurePortee(alto, 2, &v);
  EXPECT_EQ(v.mode, ModeMineur);
  // Single-number 3/4, then cut time.
  SignatureMesure s;
  GetSignatureMesure(score, 0, &s);
  EXPECT_EQ(std::make_tuple(s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator, s.DisplayedTimeSignatureDenominator),
            std::make_tuple(3, 4, -1));
  GetSignatureMesure(score, 1, &s);
  EXPECT_EQ(std::make_tuple(s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator, s.IsAbbreviatedTimeSignature),
            std::make_tuple(2, 2, 1));
  // Clefs: treble an octave down, bass from bar 3; alto, then tenor in bar 3.
  ClefRecord c;
  GetClefPortee(tenor, 0, &c);
  EXPECT_EQ(std::make_tuple(c.type, c.lineOffset, c.octaveOffset), std::make_tuple(ClefSol, 0, -1));
  GetClefPortee(tenor, 2, &c);
  EXPECT_EQ(std::make_tuple(c.type, c.lineOffset, c.scale), std::make_tuple(ClefFa, 0, 100));
  GetClefPortee(alto, 0, &c);
  EXPECT_EQ(std::make_tuple(c.type, c.lineOffset), std::make_tuple(ClefUt, 0));
  GetClefPortee(alto, 2, &c);
  EXPECT_EQ(std::make_tuple(c.type, c.lineOffset), std::make_tuple(ClefUt, 1));
  EXPECT_EQ(GetParamReglageMesure(alto, 2) & 1, 1);
  EXPECT_EQ(GetParamReglageMesure(tenor, 1) & 2, 2);
  // The viola's instrument transposed by -14.
  EXPECT_EQ((*score)->instruments[(*alto)->instrumentIndex].transposition, -14);
}

TEST_F(ImportXml, StaffDetailsGiveTheLinesKindAndHeight) {
  struct Cas {
    const char* attributs;
    int32_t kind;
    std::vector<int> lignes;  // shown lines
  } const cas[] = {
      {"<clef><sign>G</sign><line>2</line></clef>", TypePorteeNotation, {0, 1, 2, 3, 4}},
      {"<clef><sign>percussion</sign></clef><staff-details><staff-lines>1</staff-lines></staff-details>",
       TypePorteeSansArmure, {2}},
      {"<staff-details><staff-lines>5</staff-lines><staff-size>80</staff-size></staff-details>", TypePorteeNotation,
       {0, 1, 2, 3, 4}},
      {"<staff-details><staff-lines>3</staff-lines></staff-details>", TypePorteeNotation, {0, 1, 2}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.attributs);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(UnePartie({Mesure4("C")}, c.attributs)));
    PorteeHandle staff = (*Score())->staves[0];
    EXPECT_EQ((*staff)->kind, c.kind);
    std::vector<int> vues;
    for (int l = -5; l <= 10; ++l)
      if ((*staff)->lineVisible[l + 5]) vues.push_back(l);
    EXPECT_EQ(vues, c.lignes);
    // The staff of part 0, staff 1 takes its scale from the height kept for it, in millimetres:
    // 40 tenths at the reset's 0.1 mm a tenth, then at a scaling of 7 mm for 40 tenths.
    ImportXML im;
    EXPECT_FLOAT_EQ(XMLStaffScale(&im, staff), 1.0f);
    XMLSetStaffHeight(&im, 0, 1, 40);
    EXPECT_NEAR(XMLStaffScale(&im, staff), 4 * 0.19685039375f, 1e-5);
    im.layout.layoutTenthsScale = 7.0f / 40;
    XMLSetStaffHeight(&im, 0, 1, 40);
    EXPECT_NEAR(XMLStaffScale(&im, staff), 7 * 0.19685039375f, 1e-5);
  }
  // One line: size x 0.4 tenths; more: the gaps between the lines at a tenth of the size.
  const std::tuple<int32_t, float, float> hauteurs[] = {{1, 100, 40}, {0, 50, 20}, {5, 80, 32}, {5, 100, 40}, {3, 100, 20}};
  for (const auto& [l, t, h] : hauteurs) EXPECT_FLOAT_EQ(XMLStaffHeightOf(l, t), h) << l << " " << t;
}

TEST_F(ImportXml, ATablaturePartAndADrumPartKeepTheirNotes) {
  const std::string tab =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Guitar</part-name></score-part>"
      "<score-part id=\"P2\"><part-name>Drums</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
      "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>" +
      Noire("E", 2) + Noire("A", 2) + Noire("D", 3) + Noire("G", 3) +
      "</measure></part><part id=\"P2\"><measure number=\"1\"><attributes><divisions>1</divisions><clef><sign>percussion</sign>"
      "</clef></attributes><note><unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched>"
      "<duration>2</duration><notehead>x</notehead></note><note><rest/><duration>2</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(Import(tab));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ((*(*score)->staves[0])->kind, TypePorteeTablature);
  EXPECT_EQ((*(*score)->staves[1])->kind, TypePorteeSansArmure);
  std::vector<int> lignes;
  for (int l = -5; l <= 10; ++l)
    if ((*(*score)->staves[0])->lineVisible[l + 5]) lignes.push_back(l);
  EXPECT_EQ(lignes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const std::vector<Note> expected = {{0, 0, 40320, 40}, {0, 40320, 40320, 45}, {0, 80640, 40320, 50}, {0, 120960, 40320, 55},
                                      {1, 0, 80640, 72}};
  EXPECT_EQ(Notes(score), expected);
  EXPECT_EQ(reinterpret_cast<const EvenementRecord*>(*(*(*score)->staves[1])->events)[0].style, 3);
}

TEST_F(ImportXml, ACreditTextObjectBecomesATitleBlock) {
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  ASSERT_NE(pages, nullptr);
  pages[0].TopMargin = 100;
  pages[0].LeftMargin = 150;
  doc->fichier.PaperMode = 1;
  doc->fichier.paper[0] = Rect{0, 0, 842, 595};  // A4 in points
  Rect papier;
  GetRectPapier(doc, &papier);
  const float W = static_cast<float>(papier.right - papier.left) * 254.0f / 72.0f;  // tenths of a mm
  ASSERT_GT(W, 1000.0f);
  ObjetGraphiquePage o{};
  const char texte[] = "Sonata in C";
  o.data = IxelNewHandle(sizeof texte, FourCC("TEXT"));
  std::memcpy(*o.data, texte, sizeof texte);
  o.frame = Rect{130, 400, 230, 1200};  // top, left, bottom, right
  o.textStyle.size = 24;
  struct Cas {
    uint8_t alignment;
    float h;
  } const cas[] = {{0, 400 - 150}, {255, 1200 - W}, {128, 800 - W / 2}};
  for (const Cas& c : cas) {
    o.alignment = c.alignment;
    TitreDocument t{};
    EXPECT_NEAR(XMLTextObjectToTitle(doc, &o, &t), c.h, 0.01) << int(c.alignment);
    EXPECT_STREQ(t.text, "Sonata in C");
    EXPECT_EQ(t.style.size, 24);
    EXPECT_EQ(static_cast<uint8_t>(t.placement), c.alignment);
    EXPECT_EQ(t.layout[0], static_cast<int16_t>(c.h));
    EXPECT_EQ(t.layout[2], static_cast<int16_t>(c.h));
    // Below the top margin by 30, at most 50.
    EXPECT_EQ(t.layout[1], 30);
    EXPECT_EQ(t.layout[3], 30);
  }
  o.frame.top = 400;
  TitreDocument t{};
  XMLTextObjectToTitle(doc, &o, &t);
  EXPECT_EQ(t.layout[1], 50);
  IxelDisposeHandle(o.data);
}

TEST_F(ImportXml, BlankPagesBeforeTheMusic) {
  struct Cas {
    const char* debut;  // before the part list
    const char* print;  // in the first measure
    int pages;
  } const cas[] = {{"<reserved-pages>2</reserved-pages>", "", 2}, {"", "<print blank-page=\"1\"/>", 1}, {"", "", 0}};
  for (const Cas& c : cas) {
    FreeDoc(doc);
    doc = NewDoc();
    std::string texte = UnePartie({std::string(c.print) + Mesure4("C"), "<print blank-page=\"3\"/>" + Mesure4("D")});
    texte.insert(texte.find("<part-list>"), c.debut);
    ASSERT_TRUE(Import(texte));
    // A blank-page after the first measure is left out.
    EXPECT_EQ(GetReglagesPageDocument(doc)[0].ReservedPages, c.pages) << c.debut << c.print;
  }
}

TEST_F(ImportXml, APartsFiguredBassSettingsGoToItsStaves) {
  std::string texte = UnePartie({Mesure4("C")});
  texte.replace(texte.find("<part-name>A</part-name>"), 24,
                "<part-name>A</part-name><figured_bass_play_mode>3</figured_bass_play_mode>"
                "<figured_bass_arpeggio_speed>12</figured_bass_arpeggio_speed>");
  ASSERT_TRUE(Import(texte));
  const ReglagesBasseChiffree& b = (*(*Score())->staves[0])->basseChiffree;
  EXPECT_EQ(b.propres, 1);
  EXPECT_EQ(b.style, 3);
  EXPECT_EQ(b.vitesseArpege, 12);
  // Without them the staff keeps the program's settings.
  FreeDoc(doc);
  doc = NewDoc();
  ASSERT_TRUE(Import(UnePartie({Mesure4("C")})));
  EXPECT_EQ((*(*Score())->staves[0])->basseChiffree.propres, 0);
}

TEST_F(ImportXml, TheUsersTieAndSlurShapingPreferenceOutlivesEveryImport) {
  for (const bool avant : {false, true})
    for (const char* texte : {"<score-partwise><part-list></score-partwise>", "<score-partwise/>"}) {
      SetAjusteCouleAutomatiques(avant);
      testing::internal::CaptureStdout();
      Import(texte);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(GetAjusteCouleAutomatiques(), avant) << texte;
    }
  SetAjusteCouleAutomatiques(false);
}

TEST_F(ImportXml, TheSlurShapingSettingsAreDefaultsDuringAnImportAndTheUsersAfterIt) {
  ReglagesLiaisons utilisateur;
  SauveReglagesLiaisons(&utilisateur);
  utilisateur.liaison.hauteur = 777;
  utilisateur.ligature.BeamThickness = 3;
  utilisateur.ligature.BeamGap = 2;
  for (const std::string& texte : {std::string("<score-partwise><part-list></score-partwise>"), std::string("<score-partwise/>"),
                                   UnePartie({Mesure4("C")})}) {
    RestaureReglagesLiaisons(&utilisateur);
    testing::internal::CaptureStdout();
    Import(texte);
    testing::internal::GetCapturedStdout();
    ReglagesLiaisons apres;
    SauveReglagesLiaisons(&apres);
    EXPECT_EQ(apres.liaison.hauteur, 777) << texte;
    EXPECT_EQ(apres.ligature.BeamThickness, 3) << texte;
    EXPECT_EQ(apres.ligature.BeamGap, 2) << texte;
  }
  // What the import shapes with: the defaults without a staff.
  ImportXML im;
  XMLResetAppearance(&im);
  ReglagesLiaisons defaut;
  SauveReglagesLiaisons(&defaut);
  EXPECT_EQ(defaut.ligature.BeamThickness, 12);
  EXPECT_EQ(defaut.ligature.BeamGap, 6);
  EXPECT_EQ(defaut.liaison.hauteur, 1000);
  InitReglagesLiaisons(nullptr);
}

TEST_F(ImportXml, ASungStaffSingsAtItsInstrumentsTransposition) {
  ASSERT_TRUE(Import(UnePartie({Mesure4("C")})));
  PorteeHandle staff = (*Score())->staves[0];
  (*staff)->sung = 1;
  (*staff)->voiceParams = IxelNewHandleClear(sizeof(ParamVoixRecord), FourCC("vxpr"));
  struct Cas {
    int transposition, octave, demiTon, rendu;
  } const cas[] = {{-14, -1, -2, 256}, {5, 0, 5, 256}, {24, 2, 0, 0}, {-12, -1, 0, 0}, {0, 0, 0, 0}};
  for (const Cas& c : cas) {
    auto* voix = reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams);
    voix->octave = voix->demiTon = 0;
    (*staff)->renduChant = 0;
    (*staff)->instrument->transposition = static_cast<int16_t>(c.transposition);
    AppliqueTranspositionVoix(doc);
    voix = reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams);
    EXPECT_EQ(voix->octave, c.octave) << c.transposition;
    EXPECT_EQ(voix->demiTon, c.demiTon) << c.transposition;
    EXPECT_EQ((*staff)->renduChant, c.rendu) << c.transposition;
  }
  // A staff that does not sing is left alone.
  (*staff)->sung = 0;
  (*staff)->instrument->transposition = -14;
  AppliqueTranspositionVoix(doc);
  EXPECT_EQ(reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams)->octave, 0);
}

TEST_F(ImportXml, DynamicsOfABraceGroupStandBetweenItsStaves) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  PartitionHandle score = Score();
  int16_t tete = -1, fin = -1;
  for (int16_t g = 0; GetGroupePortees(score, g) != nullptr; ++g)
    if (GetGroupePortees(score, g)->Symbol == 0) {
      tete = GetGroupePortees(score, g)->StaffBegin;
      fin = GetGroupePortees(score, g)->StaffEnd;
    }
  ASSERT_GE(tete, 0);
  ASSERT_LT(tete, fin);
  const int16_t seule = tete == 0 ? fin + 1 : 0;
  ASSERT_LT(seule, (*score)->staffCount);
  // Vertical positions in points from the base line: 0 on it, -100 far above the staff.
  struct Cas {
    int16_t staff;
    int32_t top;
    uint8_t placement;
  } const cas[] = {{tete, 0, 2}, {tete, -100, 1}, {fin, -100, 2}, {fin, 0, 1}, {seule, 0, 1}};
  for (const Cas& c : cas) {
    PorteeHandle staff = (*score)->staves[c.staff];
    const int16_t n = AjouteNuance(staff);
    ASSERT_GE(n, 0);
    GetNuance(staff, n)->AreaTop = c.top;
  }
  XMLPlaceDynamics(doc);
  std::vector<int> vus;
  for (int16_t s : {tete, fin, seule}) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t k = 0; k < NbNuances(staff); ++k) vus.push_back(GetNuance(staff, k)->Placement);
  }
  EXPECT_EQ(vus, (std::vector<int>{2, 1, 2, 1, 1}));
}

TEST_F(ImportXml, ClearingAPerMeasureItemKindLeavesTheOtherKinds) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  PartitionHandle score = Score();
  for (int16_t s = 0; s < 2; ++s) {
    ASSERT_TRUE(SetMeasureEventValue((*score)->staves[s], 'H', 0, 3, 12));
    ASSERT_TRUE(SetMeasureEventValue((*score)->staves[s], 'G', 1, 1, 30));
  }
  EffaceValeursItemsMesure(score, 'H');
  for (int16_t s = 0; s < 2; ++s) {
    EXPECT_EQ(GetMeasureEventValue((*score)->staves[s], 'H', 0, 3), 0);
    EXPECT_EQ(GetMeasureEventValue((*score)->staves[s], 'G', 1, 1), 30);
  }
}
TEST_F(ImportXml, BarNumbersStandOncePerSystemAboveTheTopStaffUnlessTheFileAsks) {
  // (print element of the first measure, top staff's type, start-of-system flag)
  struct Cas {
    const char* print;
    int32_t type;
    uint8_t debutSysteme;
  } const cas[] = {
      {"", 1, 1},
      {"<print><measure-numbering>system</measure-numbering></print>", 1, 1},
      {"<print><measure-numbering>measure</measure-numbering></print>", 1, 0},
      {"<print><measure-numbering>none</measure-numbering></print>", 0, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.print);
    FreeDoc(doc);
    doc = NewDoc();
    const std::string note = "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note>";
    const std::string texte =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
                    "<score-part id=\"P2\"><part-name>Piano</part-name></score-part></part-list>"
                    "<part id=\"P1\"><measure number=\"1\">") +
        c.print + "<attributes><divisions>1</divisions></attributes>" + note +
        "</measure><measure number=\"2\">" + note +
        "</measure></part><part id=\"P2\"><measure number=\"1\"><attributes><divisions>1</divisions><staves>2</staves>"
        "</attributes>" + note + "</measure><measure number=\"2\">" + note + "</measure></part></score-partwise>";
    ASSERT_TRUE(Import(texte));
    PartitionHandle score = Score();
    ASSERT_EQ((*score)->staffCount, 3);
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      const ReglagesNumerotationMesures& r = (*(*score)->staves[s])->barNumbering;
      EXPECT_EQ(r.type, s == 0 ? c.type : 0) << s;
      if (s == 0) {
        EXPECT_EQ(r.startPage, c.debutSysteme);
      }
    }
  }
}
TEST_F(ImportXml, AnImportedRestTakesThePlaceOfTheRestThatFilledItsVoice) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  PartitionHandle score = Score();
  // The upper piano staff's second voice: G, a rest, B, A in each bar, nothing sounding over them.
  PorteeHandle voix2 = (*score)->staves[2];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*voix2)->events);
  const int32_t noire = 40320;
  const std::vector<std::pair<int32_t, int>> attendus = {{0, 67}, {noire, -1}, {2 * noire, 71}, {3 * noire, 69}};
  ASSERT_GE((*voix2)->eventCount, 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(GetDebutEvenement(voix2, i), attendus[static_cast<size_t>(i)].first) << i;
    EXPECT_EQ(ev[i].pitch, attendus[static_cast<size_t>(i)].second) << i;
    EXPECT_EQ(ev[i].duration, noire) << i;
  }
  // No rest of any staff shares its start with another event.
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    const EvenementRecord* e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const bool avecSuivant = (e[i].flags & EvtChaine) != 0;
      const bool avecPrecedent = i > 0 && (e[i - 1].flags & EvtChaine) != 0;
      if (e[i].pitch != HauteurSilence) continue;
      EXPECT_FALSE(avecSuivant || avecPrecedent) << s << " " << i;
    }
  }
}

TEST_F(ImportXml, APartsRangeTuningElevationAndHiddenStavesReachTheEngine) {
  const std::string texte =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Guitar</part-name>"
      "<score-instrument id=\"P1-I1\"><instrument-name>Guitar</instrument-name></score-instrument>"
      "<midi-instrument id=\"P1-I1\"><midi-channel>1</midi-channel><elevation>0</elevation></midi-instrument>"
      "<ambitus><lowpitch><step>E</step><octave>2</octave></lowpitch><highpitch><step>B</step><octave>5</octave></highpitch></ambitus>"
      "</score-part><score-part id=\"P2\"><part-name>Flute</part-name>"
      "<score-instrument id=\"P2-I1\"><instrument-name>Flute</instrument-name></score-instrument>"
      "<midi-instrument id=\"P2-I1\"><elevation>90</elevation></midi-instrument></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
      "<staff-details print-object=\"no\"><staff-lines>6</staff-lines>"
      "<staff-tuning line=\"1\"><tuning-step>E</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
      "<staff-tuning line=\"2\"><tuning-step>A</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
      "<staff-tuning line=\"3\"><tuning-step>D</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>"
      "<staff-tuning line=\"4\"><tuning-step>G</tuning-step></staff-tuning>"
      "<staff-tuning line=\"6\"><tuning-step>E</tuning-step><tuning-octave>4</tuning-octave><tuning-alter>-1</tuning-alter></staff-tuning>"
      "<staff-tuning line=\"17\"><tuning-step>C</tuning-step></staff-tuning>"
      "</staff-details></attributes>" +
      Noire("E", 2) + "</measure></part><part id=\"P2\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
      Noire("A", 4) + "</measure></part></score-partwise>";
  ASSERT_TRUE(Import(texte));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 2);
  PorteeHandle guitare = (*score)->staves[0], flute = (*score)->staves[1];
  // The range: E2 and B5 as MIDI keys, on the guitar only.
  EXPECT_EQ((*score)->hasRanges, 1);
  EXPECT_EQ((*guitare)->rangeFlag, 1);
  EXPECT_EQ((*guitare)->rangeLow, 40);
  EXPECT_EQ((*guitare)->rangeHigh, 83);
  EXPECT_EQ((*flute)->rangeFlag, 0);
  // The tuning, highest line first; line 5 was not given, line 4 takes octave 3, line 17 is out.
  TablatureRecord** tab = GetPartStaffRecord(guitare);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ((*tab)->tuningKind, kAccordagePersonnalise);
  ASSERT_EQ((*tab)->tuningStrings, 6);
  const std::vector<int> attendu = {63, -1, 55, 50, 45, 40};
  EXPECT_EQ(std::vector<int>((*tab)->tuningPitch, (*tab)->tuningPitch + 6), attendu);
  EXPECT_EQ((*tab)->tuningPitch[6], -1);
  EXPECT_EQ(GetHauteurCordeTablature(guitare, 0), 63 + 12);
  EXPECT_EQ(GetHauteurCordeTablature(guitare, 1), -1);
  EXPECT_EQ(GetHauteurCordeTablature(guitare, 5), 40 + 12);
  // Elevation: (e + 180) x 0.35.
  const InstrumentRecord& ig = (*score)->instruments[(*guitare)->instrumentIndex];
  const InstrumentRecord& iflute = (*score)->instruments[(*flute)->instrumentIndex];
  EXPECT_EQ(ig.IsElevation, 1);
  EXPECT_EQ(ig.Elevation, 63);
  EXPECT_EQ(iflute.Elevation, 94);
  // Hidden staff details ask the document to show hidden staves; the next import starts cleared.
  EXPECT_EQ(doc->showHiddenStaves, 1);
  ASSERT_TRUE(Import("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
                     "<part id=\"P1\"><measure number=\"1\">" + Noire() + "</measure></part></score-partwise>"));
  EXPECT_EQ(doc->showHiddenStaves, 0);
  EXPECT_EQ((*Score())->staves[0] != nullptr && (*(*Score())->staves[0])->rangeFlag, 0);
}

TEST_F(ImportXml, TheKeysCancelFlagAndTheSecondPageSettingsRecord) {
  EXPECT_EQ(doc->fichier.pageSetupsCopied, 0);
  ASSERT_TRUE(Import("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
                     "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>-2</fifths></key></attributes>" +
                     Noire() + "</measure><measure number=\"2\"><attributes><key><cancel>-2</cancel><fifths>1</fifths></key></attributes>" +
                     Noire() + "</measure><measure number=\"3\"><attributes><key><cancel>0</cancel><fifths>2</fifths></key></attributes>" +
                     Noire() + "</measure></part></score-partwise>"));
  PorteeHandle staff = (*Score())->staves[0];
  for (const auto& [bar, cancel] : std::vector<std::pair<int16_t, int>>{{0, 0}, {1, 1}, {2, 0}}) {
    ArmureRecord a;
    GetArmurePortee(staff, bar, &a);
    EXPECT_EQ(a.cancel, cancel) << bar;
  }
  // The page setups are copied once the bars are recomputed, as the main setup stood then.
  ASSERT_EQ(doc->fichier.pageSetupsCopied, 1);
  ASSERT_NE(doc->fichier.pageSetupsCopy, nullptr);
  ASSERT_EQ(IxelGetHandleSize(doc->fichier.pageSetupsCopy), IxelGetHandleSize(doc->fichier.pageSetups));
  EXPECT_EQ(std::memcmp(*doc->fichier.pageSetupsCopy, *doc->fichier.pageSetups, IxelGetHandleSize(doc->fichier.pageSetups)), 0);
}

TEST_F(ImportXml, SizesFollowTheStavesLineSpacingWithoutLosingAUnitAtItsDefault) {
  // value, line spacing, scaled value (truncated toward zero)
  const std::tuple<int32_t, float, int32_t> cas[] = {
      {10, 7.6f, 10}, {-8, 7.6f, -8}, {21, 7.6f, 21}, {10, 3.8f, 5}, {7, 11.4f, 10}, {-7, 11.4f, -10}, {3, 7.5f, 2}, {0, 15.2f, 0}};
  for (const auto& [v, d, r] : cas) EXPECT_EQ(XMLScaledSize(v, d), r) << v << " at " << d;
}

TEST_F(ImportXml, ARestAfterAGapStandsAtItsOwnTime) {
  // A rest after a `forward` and one after a note left out (octave 40): each at its tick, in its
  // bar, and the bar count stays one.
  const std::string debut =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes>";
  const std::string fin = "</measure></part></score-partwise>";
  const std::vector<std::pair<std::string, int>> cas = {
      {Noire() + "<forward><duration>1</duration></forward><note><rest/><duration>1</duration></note>" + Noire(), 80640},
      {Noire() + "<note><pitch><step>E</step><octave>40</octave></pitch><duration>1</duration></note>"
                 "<note><rest/><duration>2</duration></note>", 80640},
      {"<forward><duration>3</duration></forward><note><rest/><duration>1</duration></note>", 120960},
  };
  for (const auto& [corps, tick] : cas) {
    ASSERT_TRUE(Import(debut + corps + fin)) << corps;
    PartitionHandle score = Score();
    EXPECT_EQ((*score)->measureCount, 1) << corps;
    PorteeHandle staff = (*score)->staves[0];
    std::vector<int32_t> silences;
    int32_t total = 0;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
      if (!(e.flags & EvtChaine)) total += e.duration;
      if (e.pitch == HauteurSilence && !(e.flags & 0x08)) silences.push_back(GetDebutEvenement(staff, i));
    }
    EXPECT_EQ(silences, std::vector<int32_t>{tick}) << corps;
    EXPECT_EQ(total, 161280) << corps;
  }
}

TEST_F(ImportXml, AFirstBarWithoutClefOrKeyKeepsRoomForThemAsSystemsDrawThem) {
  auto zone = [&](const std::string& attributs) {
    EXPECT_TRUE(Import("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
                       "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>" + attributs +
                       "</attributes>" + Noire() + "</measure></part></score-partwise>"));
    PartitionHandle score = Score();
    EXPECT_EQ(GetFlagsPortee((*score)->staves[0], 0) & 3, 3) << attributs;
    return LargeurEnteteMesure(score, 0);
  };
  const int32_t nomme = zone("<key><fifths>0</fifths></key><clef><sign>G</sign><line>2</line></clef>");
  EXPECT_GT(nomme, 0);
  EXPECT_EQ(zone(""), nomme);
}

// Every voice keeps its own staff, whether its part carries lyrics or not.
TEST_F(ImportXml, EveryVoiceKeepsItsStaffWithOrWithoutLyrics) {
  const auto partie = [](const char* id, bool paroles) {
    std::string v1, v2;
    for (int i = 0; i < 4; ++i) {
      v1 += Noire("E", 4, std::string("<voice>1</voice>") + (paroles && i == 0 ? "<lyric><text>la</text></lyric>" : ""));
      v2 += Noire("C", 4, "<voice>2</voice>");
    }
    return std::string("<part id=\"") + id + "\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
           "<beat-type>4</beat-type></time></attributes>" + v1 + "<backup><duration>4</duration></backup>" + v2 +
           "</measure></part>";
  };
  struct Cas {
    bool paroles1, paroles2;
  } const cas[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.paroles1) + std::to_string(c.paroles2));
    FreeDoc(doc);
    doc = NewDoc();
    const std::string texte =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part><score-part id=\"P2\">"
        "<part-name>B</part-name></score-part></part-list>" + partie("P1", c.paroles1) + partie("P2", c.paroles2) +
        "</score-partwise>";
    ASSERT_TRUE(Import(texte));
    ASSERT_EQ((*Score())->staffCount, 4);
    std::vector<int> notes;  // notes of each staff
    for (int k = 0; k < 4; ++k) {
      PorteeHandle staff = (*Score())->staves[k];
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      int n = 0;
      for (int32_t i = 0; i < (*staff)->eventCount; ++i) n += ev[i].pitch >= 0 && ev[i].pitch != HauteurSilence;
      notes.push_back(n);
    }
    EXPECT_EQ(notes, (std::vector<int>{4, 4, 4, 4}));
  }
}

// The notes of a midicsv text, on staff = track - 2 (track 1 holds the tempo), in the
// import's ticks (the CSV's division is 480 a quarter), and the tempo in beats a minute.
struct CsvScore {
  std::vector<Note> notes;
  int tempo = 0;
};

CsvScore ReadCsv(const std::string& path) {
  CsvScore r;
  std::istringstream in(testsupport::ReadFileText(path));
  std::map<std::pair<int, int>, int> open;  // (track, pitch) -> start
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream l(line);
    for (std::string w; std::getline(l, w, ',');) f.push_back(w.substr(w.find_first_not_of(' ')));
    if (f.size() < 3) continue;
    const int track = std::stoi(f[0]), tick = std::stoi(f[1]);
    if (f[2] == "Tempo") r.tempo = static_cast<int>(std::lround(60e6 / std::stod(f[3])));
    if (f[2] != "Note_on_c" && f[2] != "Note_off_c") continue;
    const int pitch = std::stoi(f[4]);
    if (f[2] == "Note_on_c" && std::stoi(f[5]) > 0) {
      open[{track, pitch}] = tick;
    } else {
      const int start = open.at({track, pitch});
      r.notes.emplace_back(track - 2, start * 84, (tick - start) * 84, pitch);
      open.erase({track, pitch});
    }
  }
  std::sort(r.notes.begin(), r.notes.end());
  return r;
}

// Files of an outside producer, made from the CSV texts beside them: its header, defaults,
// part list and container are not the ones the fixtures were written with.
TEST_F(ImportXml, AnOutsideProducersFilesGiveTheNotesOfTheirMidiSources) {
  struct Case {
    const char* name;
    const char* parts[2];
    int bars, numerator;
  };
  const Case cases[] = {{"duo", {"Flute, Flute", "Cello, Cello"}, 16, 4},
                        {"waltz", {"Oboe, Oboe", "Bassoon, Bassoon"}, 16, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = Fixture(std::string("producer/") + c.name);
    const CsvScore csv = ReadCsv(base + ".csv");
    ASSERT_EQ(csv.notes.size() > 100, true);
    // The .mxl under another name: its entry is found through the container's rootfile,
    // not through the archive's name.
    const std::string mxl = dir.Sub(std::string("renamed_") + c.name + ".mxl");
    testsupport::WriteFileText(mxl, testsupport::ReadFileText(base + ".mxl"));
    for (const std::string& f : {base + ".musicxml", mxl}) {
      SCOPED_TRACE(f);
      DocumentPartition* d = NewDoc();
      ASSERT_TRUE(OnLoad(d, f.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
      PartitionHandle score = d->currentScore;
      ASSERT_EQ((*score)->staffCount, 2);
      for (int s = 0; s < 2; ++s) EXPECT_STREQ(GetNomPortee((*score)->staves[s]), c.parts[s]) << s;
      EXPECT_EQ((*score)->measureCount, c.bars);
      SignatureMesure sig;
      GetSignatureMesure(score, 0, &sig);
      EXPECT_EQ(sig.ActualTimeSignatureNumerator, c.numerator);
      EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);
      // The tempo stands in a direction: one tempo mark at the start, a quarter at the CSV's tempo.
      MarqueTempoInfo tempo{};
      ASSERT_EQ(NbMarquesTempo((*score)->staves[0]), 1);
      ASSERT_TRUE(GetMarqueTempo((*score)->staves[0], 0, &tempo));
      EXPECT_EQ(tempo.debut, 0);
      EXPECT_FLOAT_EQ(tempo.noires, static_cast<float>(csv.tempo));
      EXPECT_EQ(Notes(score), csv.notes);
      EXPECT_EQ(Notes(score), Oracle(base + ".musicxml"));
      FreeDoc(d);
    }
  }
}

// The tempo mark of a direction: beat unit, tempo and text from its metronome, its sound and
// its words.
TEST_F(ImportXml, ADirectionsMetronomeSoundAndWordsGiveOneTempoMark) {
  struct Case {
    const char* direction;
    int32_t beatUnit;
    float tempo;
    const char* text;
    int32_t start;
  };
  const Case cases[] = {
      {"<direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>60</per-minute>"
       "</metronome></direction-type>",
       60480, 60, "$T", 0},
      {"<direction-type><metronome><beat-unit>eighth</beat-unit><beat-unit-dot/><beat-unit-dot/><per-minute>40"
       "</per-minute></metronome></direction-type>",
       35280, 40, "$T", 0},
      {"<direction-type><metronome><beat-unit>half</beat-unit></metronome></direction-type><sound tempo=\"96\"/>",
       80640, 96, "$T", 0},
      {"<direction-type><words>Allegro</words></direction-type><direction-type><metronome><beat-unit>quarter"
       "</beat-unit><per-minute>120</per-minute></metronome></direction-type><sound tempo=\"120\"/>",
       40320, 120, "Allegro $T", 0},
      {"<direction-type><words>Lento</words></direction-type><sound tempo=\"50\"/>", 40320, 50, "Lento ", 0},
      // The offset (in divisions) moves an element of a direction-type, not the direction's sound.
      {"<direction-type><metronome><beat-unit>eighth</beat-unit><per-minute>72.5</per-minute></metronome>"
       "</direction-type><offset>2</offset>",
       20160, 72.5f, "$T", 40320},
      {"<offset>2</offset><sound tempo=\"66\"/>", 40320, 66, "$T", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    DocumentPartition* d = NewDoc();
    const std::string text =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
                    "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions>"
                    "</attributes><direction>") +
        c.direction +
        "</direction><note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration></note>"
        "</measure></part></score-partwise>";
    ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    PorteeHandle staff = (*d->currentScore)->staves[0];
    ASSERT_EQ(NbNuances(staff), 1);
    const NuanceRecord* m = GetNuance(staff, 0);
    EXPECT_EQ(m->Type, 22);
    EXPECT_EQ(m->TempoReferenceNote, c.beatUnit);
    EXPECT_FLOAT_EQ(GetTempoCentiemes(m), c.tempo);
    EXPECT_STREQ(m->Title, c.text);
    EXPECT_EQ(m->AreaLeft, c.start);
    EXPECT_EQ(m->AreaRight, c.start + 20160);
    // No position or placement: from six spaces below the middle line (its base line is the
    // bottom line), at least two spaces high and as tall as its text.
    const float space = (*staff)->lineSpacing;
    EXPECT_EQ(m->AreaTop, std::lround(4 * space));
    EXPECT_GE(m->AreaBottom - m->AreaTop, std::lround(2 * space));
    int32_t w = 0, h = 0;
    const TextStyleRecord style = m->titleStyle;
    MesureTexteStyleRecord("= 120", 5, &style, &w, &h, 0);
    EXPECT_GE(m->AreaBottom - m->AreaTop, h);
    FreeDoc(d);
  }
  // Placed above without a height, the mark stands a space clear of the top line (four spaces
  // above the bottom line), its text above it, and the staff's band has room for it; with
  // default-y its bottom is that height (20 tenths: the top line).
  for (const bool avecHauteur : {false, true}) {
    DocumentPartition* d = NewDoc();
    const std::string text =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
                    "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions>"
                    "</attributes><direction placement=\"above\"><direction-type><metronome") +
        (avecHauteur ? " default-y=\"20\"" : "") +
        "><beat-unit>quarter</beat-unit><per-minute>120</per-minute></metronome></direction-type></direction>"
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration></note></measure></part>"
        "</score-partwise>";
    ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    PartitionHandle score = d->currentScore;
    PorteeHandle staff = (*score)->staves[0];
    ASSERT_EQ(NbNuances(staff), 1);
    const NuanceRecord m = *GetNuance(staff, 0);
    const float space = (*staff)->lineSpacing;
    EXPECT_EQ(m.AreaBottom, std::lround((avecHauteur ? -4 : -5) * space)) << avecHauteur;
    int32_t w = 0, h = 0;
    const TextStyleRecord style = m.titleStyle;
    MesureTexteStyleRecord("= 120", 5, &style, &w, &h, 0);
    EXPECT_LE(m.AreaTop, m.AreaBottom - std::max<int32_t>(h, std::lround(2 * space))) << avecHauteur;
    // The band above the base line reaches the mark's top.
    EXPECT_GE((*staff)->formesBande.ligneBaseVue, PointsToViewUnits(score, -m.AreaTop)) << avecHauteur;
    FreeDoc(d);
  }
  // A direction without a tempo adds nothing.
  DocumentPartition* d = NewDoc();
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\"><measure number=\"1\">"
      "<direction><direction-type><words>dolce</words></direction-type></direction><note><rest/><duration>4"
      "</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
  EXPECT_EQ(NbNuances((*d->currentScore)->staves[0]), 0);
  FreeDoc(d);
}

namespace {

// The chord symbol of a harmony element, as a table of the MusicXML spellings.
TEST(ImportChords, HarmoniesSpellInTheProgramsChordNotation) {
  const struct {
    const char* harmony;
    const char* text;
  } cases[] = {
      {"<root><root-step>D</root-step></root><kind>minor-seventh</kind>", "Dm7"},
      {"<root><root-step>B</root-step><root-alter>-1</root-alter></root><kind>major-seventh</kind>", "BbM7"},
      {"<root><root-step>G</root-step></root><kind>dominant-ninth</kind>", "G9"},
      {"<root><root-step>G</root-step></root><kind>dominant</kind><degree><degree-value>9</degree-value>"
       "<degree-alter>-1</degree-alter><degree-type>add</degree-type></degree>",
       "G7-9"},
      {"<root><root-step>A</root-step></root><kind>suspended-fourth</kind>", "ASus4"},
      {"<root><root-step>C</root-step><root-alter>1</root-alter></root><kind>diminished-seventh</kind>", "C#dim7"},
      {"<root><root-step>F</root-step></root><kind text=\"maj7\">major</kind><bass><bass-step>A</bass-step></bass>", "Fmaj7"},
      {"<root><root-step>D</root-step></root><kind>major</kind><bass><bass-step>F</bass-step><bass-alter>1</bass-alter></bass>",
       "D/F#"},
      {"<root><root-step>E</root-step></root><kind>minor</kind><degree><degree-value>5</degree-value><degree-alter>0</degree-alter>"
       "<degree-type>subtract</degree-type></degree>",
       "EmOmit5"},
      {"<root><root-step text=\"Sol\">G</root-step></root><kind>major-sixth</kind>", "Sol6"},
      {"<kind>major</kind>", "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.harmony);
    const std::string text = std::string("<harmony>") + c.harmony + "</harmony>";
    XMLTree* tree = XMLParseTree(text.data(), text.size(), nullptr, nullptr, 0, true);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(XMLChordSymbolText(XMLGetChild(&tree->document, "harmony", 0)), c.text);
    XMLFreeTree(tree);
  }
}

// A file's chord symbols go to the chord-name line of their staff, each in the column of its
// beat; the export writes them back.
TEST_F(ImportXml, ChordSymbolsFillTheChordNameLineAndExportAgain) {
  std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>G</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
      "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
  const char* chords[] = {"<root><root-step>D</root-step></root><kind>minor-seventh</kind>",
                          "<root><root-step>G</root-step></root><kind>dominant</kind>"};
  for (int beat = 0; beat < 4; ++beat) {
    if (beat == 0 || beat == 2) text += std::string("<harmony>") + chords[beat / 2] + "</harmony>";
    text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>";
  }
  text += "</measure></part></score-partwise>";
  ASSERT_TRUE(Import(text));
  PorteeHandle staff = (*Score())->staves[0];
  char line[512];
  GetTextBlockPlain(staff, BlocTexteAccords, 0, 0, line, nullptr);
  EXPECT_STREQ(line, "Dm7 _ G7");
  Handle h = ExportMusicXMLHandle(doc, false, nullptr);
  ASSERT_NE(h, nullptr);
  const std::string out(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  EXPECT_NE(out.find("<root-step>D</root-step>"), std::string::npos) << out;
  EXPECT_NE(out.find(">minor-seventh</kind>"), std::string::npos);
  EXPECT_NE(out.find(">dominant</kind>"), std::string::npos);
}

// A one-staff file of one 4/4 bar of quarters with the harmonies given before its first note.
std::string FichierAccords(const std::string& harmonies) {
  std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>G</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
      "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>" +
      harmonies;
  for (int beat = 0; beat < 4; ++beat)
    text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>";
  return text + "</measure></part></score-partwise>";
}

std::string FrameNote(int string, int fret, const char* more = "") {
  return "<frame-note><string>" + std::to_string(string) + "</string><fret>" + std::to_string(fret) + "</fret>" + more +
         "</frame-note>";
}

// The strings of a diagram as chord books write them: x muted, else the sounding fret.
std::string Cases(const DiagrammePortee& d) {
  const AccordRecord a = CompacteAccord(d);
  std::string out;
  for (int s = 0; s < 6; ++s) {
    const int32_t c = GetCaseCordeAccord(&a, s);
    out += c < 0 ? std::string("x") : std::to_string(c);
  }
  return out;
}

// A harmony with a frame becomes a chord diagram of its strings, frets and dots, registered in
// the chord list, over its beat.
TEST_F(ImportXml, AFrameBecomesAChordDiagramOfItsStringsFretsAndDots) {
  const std::string frameC = "<frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets>" +
                             FrameNote(5, 3, "<fingering>3</fingering>") + FrameNote(4, 2, "<fingering>2</fingering>") +
                             FrameNote(3, 0) + FrameNote(2, 1, "<fingering>1</fingering>") + FrameNote(1, 0) + "</frame>";
  const std::string barre = "<frame><frame-strings>6</frame-strings><frame-frets>4</frame-frets>" +
                            FrameNote(6, 3, "<barre type=\"start\"/>") + FrameNote(1, 3, "<barre type=\"stop\"/>") +
                            "</frame>";
  const std::string court = "<frame><frame-strings>4</frame-strings><frame-frets>5</frame-frets><first-fret>12</first-fret>" +
                            FrameNote(4, 12) + FrameNote(9, 12) + FrameNote(1, 14) + "</frame>";
  ASSERT_TRUE(Import(FichierAccords("<harmony><root><root-step>C</root-step></root><kind>major</kind>" + frameC +
                                    "</harmony>")));
  PorteeHandle staff = (*Score())->staves[0];
  ASSERT_EQ(NbDiagrammes(staff), 1);
  DiagrammePortee d = *GetDiagrammePorteeObjet(staff, 0);
  EXPECT_STREQ(d.chord.name, "C");
  EXPECT_EQ(d.chord.RootNote, 0);
  EXPECT_EQ(Cases(d), "x32010");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.strings), 6), "x32 1 ") << "the fingerings over the strings";
  EXPECT_EQ(d.NumberOfFingers, 3) << "open strings take no dot";
  EXPECT_EQ(d.IsFixedScale, 0) << "tied to its time";
  EXPECT_EQ(d.ResteDroite - d.ResteGauche, 42);
  EXPECT_EQ(d.AreaBottom - d.AreaTop, 60);
  EXPECT_EQ(d.AfficheNom, 1);
  // Over the bar's first beat, and in the chord list under its key.
  LongRect vue{};
  ASSERT_TRUE(RectDiagrammeVue(staff, 0, &vue));
  EXPECT_NEAR(vue.left, TimeToPixel(Score(), 0), 2);
  ASSERT_GE(d.ChordNumber, 0);
  EXPECT_EQ(FindAccordParCle(GetListeAccords(), d.key), d.ChordNumber);
  EXPECT_EQ(GetAccord(nullptr, d.ChordNumber)->key, d.key);
  const int32_t nbListe = GetNbAccords(GetListeAccords());

  // The same frame again finds its entry; a barre from string 6 to string 1 is one dot.
  FreeDoc(doc);
  doc = NewDoc();
  ASSERT_TRUE(Import(FichierAccords("<harmony><root><root-step>C</root-step></root><kind>major</kind>" + frameC +
                                    "</harmony><harmony><root><root-step>G</root-step></root><kind>major</kind>" + barre +
                                    "</harmony><harmony><root><root-step>A</root-step></root><kind>minor</kind>" + court +
                                    "</harmony>")));
  staff = (*Score())->staves[0];
  ASSERT_EQ(NbDiagrammes(staff), 3);
  EXPECT_EQ(GetNbAccords(GetListeAccords()), nbListe + 2) << "the C frame's entry is found again";
  std::map<std::string, DiagrammePortee> parNom;
  for (int16_t k = 0; k < 3; ++k) parNom[GetDiagrammePorteeObjet(staff, k)->chord.name] = *GetDiagrammePorteeObjet(staff, k);
  ASSERT_EQ(parNom.count("G"), 1u);
  d = parNom["G"];
  ASSERT_EQ(d.NumberOfFingers, 1);
  EXPECT_EQ(static_cast<int8_t>(d.fingers[0].bytes[0]), 2);
  EXPECT_EQ(d.fingers[0].bytes[1], 0);
  EXPECT_EQ(d.fingers[0].bytes[2], 5);
  EXPECT_EQ(Cases(d), "3xxxx3") << "strings 6 and 1 sound under the barre";
  // Four strings, five frets from fret 12: 28 + 5 wide, 70 high; a ninth string is left.
  ASSERT_EQ(parNom.count("Am"), 1u);
  d = parNom["Am"];
  EXPECT_EQ(d.ResteDroite - d.ResteGauche, 33);
  EXPECT_EQ(d.AreaBottom - d.AreaTop, 70);
  EXPECT_EQ(d.firstCase, 12);
  EXPECT_EQ(d.NumberOfFingers, 2);
}

// With Latin note names chosen, a chord's root is written with its Latin name, in the
// chord-name line and on a diagram; the user's choice is kept.
TEST_F(ImportXml, AChordsRootFollowsTheUsersNoteNames) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  const uint8_t avant = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 0;
  RemplitNomsNotes();
  const bool lu = Import(FichierAccords(
      "<harmony><root><root-step>D</root-step></root><kind>minor-seventh</kind></harmony>"
      "<harmony><root><root-step>G</root-step></root><kind>major</kind><frame><frame-strings>6</frame-strings>"
      "<frame-frets>4</frame-frets>" +
      FrameNote(6, 3) + FrameNote(1, 3) + "</frame></harmony>"));
  const uint8_t apres = ReglagesGeneraux().NoteAmericaine;
  char sol[8];
  GetNomNoteDiatonique(sol, 4);
  ReglagesGeneraux().NoteAmericaine = avant;
  RemplitNomsNotes();
  ASSERT_TRUE(lu);
  EXPECT_EQ(apres, 0);
  EXPECT_STREQ(sol, "Sol") << "the Latin names are back";
  PorteeHandle staff = (*Score())->staves[0];
  char line[512];
  GetTextBlockPlain(staff, BlocTexteAccords, 0, 0, line, nullptr);
  EXPECT_STREQ(line, "R\xC3\xA9m7");
  ASSERT_EQ(NbDiagrammes(staff), 1);
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, 0)->chord.name, "Sol");
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, 0)->chord.RootNote, 4);
}

}  // namespace

// The bar actions of a direction's sound and signs: kind, number, jump target, pass count and
// label; the words of a jump name it and its target.
TEST_F(ImportXml, ADirectionsSoundGivesJumpsAndSignsAsBarActions) {
  struct Case {
    const char* direction;
    std::vector<std::string> actions;  // "bar type number target trigger/count [label]"
  };
  const Case cases[] = {
      {"<direction-type><words>D.C. al Fine</words></direction-type><sound dacapo=\"yes\"/>",
       {"1 17 0 2 1/0 [D.C. al Fine]"}},
      {"<direction-type><words>D.S. al Coda</words></direction-type><sound dalsegno=\"s1\"/>",
       {"1 20 0 1 0/0 [D.S. al Coda]"}},
      {"<direction-type><words>Da Capo</words></direction-type><sound dacapo=\"yes\" time-only=\"2\"/>",
       {"1 15 0 0 2/2 [Da Capo]"}},
      // A segno and a coda of one sound are one coda action; the sign of the direction labels it.
      {"<direction-type><coda/></direction-type><sound segno=\"a\" coda=\"b\"/>", {"1 12 0 0 0/0 [$C]"}},
      {"<direction-type><segno/></direction-type>", {"1 11 0 0 0/0 [$S]"}},
      {"<sound fine=\"yes\"/>", {"1 13 0 0 4/0 []"}},
      {"<sound tocoda=\"c\" time-only=\"1\"/>", {"1 14 0 0 2/1 []"}},
      // Words without a sound stay a staff text.
      {"<direction-type><words>Fine</words></direction-type>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    DocumentPartition* d = NewDoc();
    const std::string text =
        std::string("<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
                    "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
                    "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><note><pitch><step>C</step>"
                    "<octave>5</octave></pitch><duration>4</duration></note></measure><measure number=\"2\">"
                    "<direction>") +
        c.direction +
        "</direction><note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration></note>"
        "</measure></part></score-partwise>";
    ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    PartitionHandle score = d->currentScore;
    std::vector<std::string> seen;
    for (int32_t i = 0; i < NbActions(score); ++i) {
      const ActionMesure& a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[i];
      const int32_t type = TypeActionMesure(&a);
      if (type < 11 || type > 20) continue;  // the bar lines of the score
      seen.push_back(std::to_string(a.Bar) + " " + std::to_string(type) + " " + std::to_string(a.ActionParameter) +
                     " " + std::to_string(a.ActionActivation) + " " + std::to_string(a.TriggerType) + "/" +
                     std::to_string(a.TriggerParameter) + " [" + a.Text + "]");
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.actions);
    FreeDoc(d);
  }
  // Words longer than a label are cut to it between two characters.
  std::string e;
  for (int i = 0; i < 140; ++i) e += "\xC3\xA9";
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes><direction>"
      "<direction-type><words>" + e + "</words></direction-type><sound fine=\"yes\"/></direction><note><pitch>"
      "<step>C</step><octave>5</octave></pitch><duration>4</duration></note></measure></part></score-partwise>";
  ASSERT_TRUE(Import(text));
  ASSERT_EQ(NbActions(Score()), 1);
  const ActionMesure& a = reinterpret_cast<const ActionMesure*>(*(*Score())->barActions)[0];
  EXPECT_EQ(std::string(a.Text), e.substr(0, 128));
}

// A rehearsal mark with text names a target at its bar, shown with that text; one without
// text adds nothing.
TEST_F(ImportXml, RehearsalMarksBecomeNamedTargetsShownWithTheirText) {
  auto mesure = [](int n, const std::string& direction) {
    return "<measure number=\"" + std::to_string(n) + "\">" +
           (n == 1 ? "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                     "</attributes>"
                   : "") +
           direction + "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration></note></measure>";
  };
  const std::string long_(300, 'x');
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
      "<part id=\"P1\">" +
      mesure(1, "") + mesure(2, "<direction><direction-type><rehearsal>Verse</rehearsal></direction-type></direction>") +
      mesure(3, "<direction><direction-type><rehearsal/></direction-type></direction>") +
      mesure(4, "<direction><direction-type><rehearsal>" + long_ + "</rehearsal></direction-type></direction>") +
      "</part></score-partwise>";
  ASSERT_TRUE(Import(text));
  PartitionHandle score = Score();
  ASSERT_EQ(NbCibles(score), 2);
  EXPECT_STREQ(CiblesSaut(score)[0].nom, "Verse");
  EXPECT_EQ(CiblesSaut(score)[0].mesure, 1);
  EXPECT_EQ(CiblesSaut(score)[1].mesure, 3);
  EXPECT_EQ(std::strlen(CiblesSaut(score)[1].nom), 255u);
  // The marks are made as staff texts that show the names.
  char shown[300] = "";
  ASSERT_EQ(TexteMarqueAuto(doc, 'N', GetTempsDebutMesure(score, 1), shown, sizeof shown), 1);
  EXPECT_STREQ(shown, "Verse");
  int32_t blocs = 0;
  for (int16_t k = 0; k < NbBlocsTexte((*score)->staves[0]); ++k) blocs += EstBlocMarque((*score)->staves[0], k);
  EXPECT_EQ(blocs, 2);
}

// A credit's picture and a direction's picture are entries of the .mxl: a page picture and a
// staff graphic of their sizes; in a plain file, or when the entry holds no picture, nothing.
TEST_F(ImportXml, TheArchivesPicturesBecomeAPagePictureAndAStaffGraphic) {
  // A 6 x 4 picture as PNG and as JPEG.
  std::vector<uint8_t> rgba(6 * 4 * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 8) rgba[i] = rgba[i + 1] = 0;
  size_t n = 0;
  uint8_t* png = EncodeImageFile(rgba.data(), 6, 4, "png", 0, &n);
  ASSERT_NE(png, nullptr);
  std::filesystem::create_directories(dir.Sub("pack/META-INF"));
  std::filesystem::create_directories(dir.Sub("pack/images"));
  testsupport::WriteFileText(dir.Sub("pack/images/logo.png"), std::string(reinterpret_cast<char*>(png), n));
  std::free(png);
  uint8_t* jpg = EncodeImageFile(rgba.data(), 6, 4, "jpg", 90, &n);
  ASSERT_NE(jpg, nullptr);
  testsupport::WriteFileText(dir.Sub("pack/images/sign.jpg"), std::string(reinterpret_cast<char*>(jpg), n));
  std::free(jpg);
  testsupport::WriteFileText(dir.Sub("pack/images/bad.png"), "not a picture at all");
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"s.xml\"/>"
                             "</rootfiles></container>");
  const std::string score =
      "<score-partwise><defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout>"
      "<page-height>1697</page-height><page-width>1200</page-width></page-layout></defaults>"
      "<credit page=\"1\"><credit-image source=\"images/logo.png\" type=\"image/png\" default-x=\"100\" "
      "default-y=\"1597\"/></credit>"
      "<credit page=\"1\"><credit-image source=\"images/bad.png\" type=\"image/png\" default-x=\"10\" "
      "default-y=\"10\"/></credit>"
      "<credit page=\"1\"><credit-image source=\"images/none.png\" type=\"image/png\"/></credit>"
      "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">"
      "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><direction><direction-type>"
      "<image source=\"images/sign.jpg\" type=\"image/jpeg\"/></direction-type></direction><note><pitch><step>C"
      "</step><octave>5</octave></pitch><duration>4</duration></note></measure></part></score-partwise>";
  testsupport::WriteFileText(dir.Sub("pack/s.xml"), score);
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../pictures.mxl META-INF s.xml images", dir.Sub("pack")}), 0);
  auto images = [](PartitionHandle s) {
    std::vector<const ObjetGraphiquePage*> v;
    for (int32_t i = 0; i < NbObjetsGraphiques(s); ++i)
      if (GetObjetGraphique(s, i)->kind == 1) v.push_back(GetObjetGraphique(s, i));
    return v;
  };
  DocumentPartition* d = NewDoc();
  ASSERT_TRUE(OnLoad(d, dir.Sub("pictures.mxl").c_str(), -1, false, kFichierInconnu, nullptr, false, false));
  PartitionHandle s = d->currentScore;
  const auto pages = images(s);
  ASSERT_EQ(pages.size(), 1u);
  const ObjetGraphiquePage* o = pages[0];
  EXPECT_EQ(o->pageNumber, 0);
  EXPECT_EQ(o->pictureFormat, 3);
  // 7 mm per 40 tenths: the corner at 100 tenths from the left and 100 from the top, 6 x 4
  // pixels counted as tenths.
  const double t = 7.0 / 40;
  EXPECT_NEAR(o->frame.left, 100 * t * 10, 1);
  EXPECT_NEAR(o->frame.top, 100 * t * 10, 1);
  EXPECT_NEAR(o->frame.right - o->frame.left, 6 * t * 10, 1);
  EXPECT_NEAR(o->frame.bottom - o->frame.top, 4 * t * 10, 1);
  ASSERT_NE(o->data, nullptr);
  int32_t w = 0, h = 0;
  uint8_t* pixels = DecodeImageFile(*o->data, static_cast<size_t>(IxelGetHandleSize(o->data)), nullptr, &w, &h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(6, 4));
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[4], 255);
  std::free(pixels);
  // The direction's picture on the staff, 212 ticks a pixel wide.
  PorteeHandle staff = (*s)->staves[0];
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  const ObjetGraphique* g = GetGraphiquePortee(staff, 0);
  EXPECT_EQ(g->kind, 3);
  EXPECT_EQ(g->left, 0);
  EXPECT_EQ(g->right, 6 * 212);
  EXPECT_LT(g->top, g->bottom);
  ASSERT_NE(g->donnees, nullptr);
  FreeDoc(d);
  // The same text as a plain file: no picture.
  d = NewDoc();
  ASSERT_TRUE(ImportMusicXML(d, score.data(), score.size()));
  EXPECT_TRUE(images(d->currentScore).empty());
  EXPECT_EQ(NbGraphiquesPortee((*d->currentScore)->staves[0]), 0);
  FreeDoc(d);
}
TEST_F(ImportXml, AStaffKeepsRoomAboveItForItsSlurs) {
  // Slurs arch above the violin's high notes: the staff's band must hold them, or the score
  // view cuts them at the band's top.
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("scenario/notation.musicxml"))));
  PorteeHandle violin = (*Score())->staves[0];
  int32_t slurs = 0;
  for (int32_t i = 0; i < (*violin)->eventCount; ++i) {
    const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*violin)->events)[i];
    PointLiaison a{}, k{}, e{};
    PorteeHandle fin = nullptr;
    if (ev.objectSlot < 0 ||
        !CalculePointsLiaison(false, violin, i, false, ev.objectSlot, &a, &k, &e, nullptr, JeuLiaisons, &fin, nullptr) ||
        fin != violin || e.x - a.x < 20)
      continue;
    ++slurs;
    // Heights run from the band's top; the curve passes through its control point.
    EXPECT_GE(k.y, 0) << "slur from event " << i;
  }
  EXPECT_GE(slurs, 3);
}

// The second verse is sung on the repeat's second pass: saved in the native format and read
// again, its blocks keep that pass (the file keeps their rows, not their passes), so the two
// verses are drawn on two rows; the syllables stay centred on their notes.
TEST_F(ImportXml, TwoVersesKeepTheirPassesAndAlignmentThroughTheNativeFile) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("scenario/notation.musicxml"))));
  auto passes = [](DocumentPartition* d) {
    std::vector<std::pair<int32_t, int16_t>> v;  // (row top, pass) of the first bar's blocks
    PorteeHandle violin = (*d->currentScore)->staves[0];
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(violin, n); ++n)
      if (b->type == BlocTexteParoles && b->debut == 0) v.emplace_back(b->haut, b->passage);
    std::sort(v.begin(), v.end());
    return v;
  };
  const auto avant = passes(doc);
  ASSERT_EQ(avant.size(), 2u);
  EXPECT_EQ(avant[0].second, 0);
  EXPECT_EQ(avant[1].second, 1);
  const std::string chemin = dir.Sub("verses.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
  CloseFile();
  DocumentPartition* lu = NewDoc();
  ASSERT_TRUE(OnLoad(lu, chemin.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
  EXPECT_EQ(passes(lu), avant);
  PorteeHandle violin = (*lu->currentScore)->staves[0];
  EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(violin, BlocTexteParoles, 0, 1, nullptr)), "Lift your voice in ");
  EXPECT_EQ((*(*doc->currentScore)->staves[0])->lignesTexte[0].alignement, 1);
  EXPECT_EQ((*violin)->lignesTexte[0].alignement, 1);
  FreeDoc(lu);
}

// The page view's lines: first bar and right end of each, and the printable right of its page.
struct LigneVue {
  int first, left, right, printableLeft, printableRight;
  bool operator==(const LigneVue& o) const = default;
};
std::vector<LigneVue> LignesVue(DocumentPartition* d) {
  PartitionHandle score = d->currentScore;
  const int16_t zoom = testsupport::PagesA72(d);
  std::vector<LigneVue> lignes;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i)
      if (const ItemMiseEnPage* it = GetItemPage(score, p, i); it->kind == ItemSysteme)
        lignes.push_back({it->firstMeasure, it->frame.left, it->frame.right, GetEntreeMiseEnPage(score, p)->printable[0],
                          GetEntreeMiseEnPage(score, p)->printable[1]});
  SetZoomResolution(zoom);
  SetVueMode(score, 0);
  return lignes;
}

// An outside producer's systems are the page view's lines, each full, with its bars as wide
// as the file sets them against each other; the widths are kept when the page view relays out.
TEST_F(ImportXml, TheFilesSystemsAreTheLinesOfThePageView) {
  struct Case {
    const char* name;
    std::vector<int> lines;
    int bar, other;       // two bars of one line without clef or key (from 0)
    double fileRatio;     // the file's width of `bar` over that of `other`
  };
  const Case cases[] = {{"waltz", {0, 8}, 3, 1, 86.23 / 104.24}, {"duo", {0, 6, 13}, 7, 8, 125.70 / 166.73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentPartition* d = NewDoc();
    const std::string f = Fixture(std::string("producer/") + c.name + ".musicxml");
    ASSERT_TRUE(OnLoad(d, f.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
    const std::vector<LigneVue> lignes = LignesVue(d);
    std::vector<int> debuts;
    for (const LigneVue& l : lignes) debuts.push_back(l.first);
    EXPECT_EQ(debuts, c.lines);
    // Every line, the last one too, reaches within 3 % of its page's printable right.
    for (const LigneVue& l : lignes) EXPECT_GE(l.right, l.printableRight * 0.97) << "line of bar " << l.first;
    // The note areas (the bar less its fixed part) of two plain bars keep the file's ratio.
    PartitionHandle score = d->currentScore;
    Handle mise = (*score)->measureTables[3];
    ASSERT_NE(mise, nullptr);
    const MesureRecord* t = reinterpret_cast<const MesureRecord*>(*mise);
    const double notes = t[c.bar].largeurTotale - t[c.bar].decalageNotes;
    const double autre = t[c.other].largeurTotale - t[c.other].decalageNotes;
    ASSERT_GT(autre, 0);
    EXPECT_NEAR(notes / autre, c.fileRatio, 0.1);
    // A second layout keeps them: the widths are no longer the engraver's automatic ones; and
    // so does the native file, opened again.
    EXPECT_EQ(LignesVue(d), lignes);
    const std::string chemin = dir.Sub(std::string(c.name) + ".vor");
    ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    ASSERT_TRUE(WriteNativeScore(d, false, 0, 0, false, false));
    CloseFile();
    DocumentPartition* lu = NewDoc();
    const bool ok = OnLoad(lu, chemin.c_str(), -1, false, kFichierInconnu, nullptr, false, false);
    EXPECT_TRUE(ok);
    if (ok) {
      // The bars keep their widths and the lines their bars (the names' indents are not in the
      // native file yet).
      for (int16_t b = 0; b < (*d->currentScore)->measureCount; ++b)
        EXPECT_EQ(GetLargeurMesureStockee(lu->currentScore, b), GetLargeurMesureStockee(d->currentScore, b)) << b;
      std::vector<int> relus;
      for (const LigneVue& l : LignesVue(lu)) relus.push_back(l.first);
      EXPECT_EQ(relus, c.lines);
    }
    FreeDoc(lu);
    FreeDoc(d);
  }
}

// A system's margins wider than the program's own indents move its line's ends: the second
// system is indented by its left margin, the last one ends its right margin before the page's
// printable right.
TEST_F(ImportXml, TheSystemsMarginsIndentTheirLines) {
  auto marges = [](int left, int right) {
    return "<print new-system=\"yes\"><system-layout><system-margins><left-margin>" + std::to_string(left) +
           "</left-margin><right-margin>" + std::to_string(right) +
           "</right-margin></system-margins></system-layout></print>";
  };
  std::vector<std::string> m;
  for (int i = 0; i < 6; ++i) m.push_back((i == 2 ? marges(300, 0) : i == 4 ? marges(0, 400) : "") + Mesure4("C"));
  std::string texte = UnePartie(m);
  // 7 mm a staff, an A4 page of 1200 x 1697 tenths with margins of 85 tenths: 0.175 mm a tenth.
  texte.replace(texte.find("<part-list>"), 0,
                "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout>"
                "<page-height>1697</page-height><page-width>1200</page-width><page-margins type=\"both\">"
                "<left-margin>85</left-margin><right-margin>85</right-margin><top-margin>85</top-margin>"
                "<bottom-margin>85</bottom-margin></page-margins></page-layout></defaults>");
  ASSERT_TRUE(Import(texte));
  const std::vector<LigneVue> l = LignesVue(doc);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1].first, 2);
  EXPECT_EQ(l[2].first, 4);
  // Layout units a millimetre: the printable width over the content width (210 - 2 x 14.875 mm).
  const double parMm = (l[0].printableRight - l[0].printableLeft) / (210.0 - 2 * 85 * 0.175);
  EXPECT_NEAR(l[1].left - l[2].left, 300 * 0.175 * parMm, 0.1 * 300 * 0.175 * parMm);
  EXPECT_NEAR(l[2].printableRight - l[2].right, 400 * 0.175 * parMm, 0.1 * 400 * 0.175 * parMm);
  // The middle line still reaches the printable right.
  EXPECT_GE(l[1].right, l[1].printableRight * 0.97);
}

// Words above the staff stand in its band, above its lines, once the band is fitted to the
// content: the score view shows them and the object list finds them on their staff.
TEST_F(ImportXml, WordsAboveTheStaffStandInItsBand) {
  const std::string m = "<direction placement=\"above\"><direction-type><words font-weight=\"bold\">Allegro</words>"
                        "</direction-type></direction>" + Mesure4("C");
  ASSERT_TRUE(Import(UnePartie({m, Mesure4("D")})));
  PartitionHandle score = Score();
  PorteeHandle staff = (*score)->staves[0];
  RecalculePartition(score, RecalculHorizontal);
  int16_t texte = -1;
  for (int16_t k = 0; k < (*staff)->textBlockCount; ++k)
    if (GetBlocTexte(staff, k)->type == BlocTexteLibre) texte = k;
  ASSERT_GE(texte, 0);
  LongRect r{};
  GetRectTextBlock(doc, staff, texte, &r);
  const Rect cadre = (*staff)->frame;
  EXPECT_GE(r.top, cadre.top) << "the words start above the staff's band";
  EXPECT_LT(r.bottom, cadre.top + (*staff)->formesBande.ligneBaseEcran) << "the words stand below the base line";
}
// The frames fixture: a full barre is one dot under which the notes on its fret take none; the
// staff grows above to hold the diagrams.
TEST_F(ImportXml, TheFramesFixtureGivesItsChordBookDiagrams) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("harmony_frames.musicxml"))));
  PorteeHandle staff = (*Score())->staves[0];
  ASSERT_EQ(NbDiagrammes(staff), 4);
  std::map<std::string, DiagrammePortee> d;
  int32_t haut = 0;
  for (int16_t k = 0; k < 4; ++k) {
    const DiagrammePortee e = *GetDiagrammePorteeObjet(staff, k);
    d[e.chord.name] = e;
    haut = std::min(haut, e.AreaTop);
  }
  EXPECT_EQ(Cases(d["C"]), "x32010");
  EXPECT_EQ(Cases(d["F"]), "133211");
  EXPECT_EQ(d["F"].NumberOfFingers, 4) << "the barre and three dots";
  EXPECT_EQ(d["Am"].ResteDroite - d["Am"].ResteGauche, 30) << "the frame's own width";
  EXPECT_EQ(d["Am"].AreaBottom - d["Am"].AreaTop, 60);
  EXPECT_EQ(d["BbM7"].ResteDroite - d["BbM7"].ResteGauche, 35) << "five strings";
  EXPECT_GE((*staff)->baseLine, -haut) << "the band holds the highest diagram";
  char line[512];
  GetTextBlockPlain(staff, BlocTexteAccords, 2, 0, line, nullptr);
  EXPECT_STREQ(line, "Dm7 _ G7/B");
}

// The lyric text of a staff's bar on one verse line ("" when it has none).
std::string Couplet(PartitionHandle score, int staff, int16_t bar, int16_t line) {
  const char* t = GetTextBlockData((*score)->staves[staff], BlocTexteParoles, bar, line, nullptr);
  return t != nullptr && StyledTextPlainPart(t) != nullptr ? StyledTextPlainPart(t) : "";
}

// Two voices on one staff, both sung: each keeps its own staff, notes, stems and syllables.
TEST_F(ImportXml, TwoSungVoicesOfAStaffKeepTheirNotesStemsAndLyrics) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("voices_lyrics.musicxml"))));
  ASSERT_EQ((*Score())->staffCount, 2);
  struct Voix {
    std::vector<int> pitches;
    bool stemDown;
    const char *bar1, *bar2;
  } const voix[] = {{{76, 77, 79, 81}, false, "This is the ", "day "}, {{60, 62, 64, 65}, true, "This is the ", "night "}};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    PorteeHandle staff = (*Score())->staves[s];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    std::vector<int> pitches;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      if (ev[i].pitch < 0) continue;
      pitches.push_back(ev[i].pitch);
      // The file gives the stems of the first bar.
      if (GetDebutEvenement(staff, i) < 161280) {
        EXPECT_EQ((ev[i].flags & EvtHampeBas) != 0, voix[s].stemDown) << i;
        EXPECT_EQ(ev[i].stemOverride, voix[s].stemDown ? 1 : 2) << i;
      }
    }
    EXPECT_EQ(pitches, voix[s].pitches);
    EXPECT_EQ(Couplet(Score(), s, 0, 0), voix[s].bar1);
    EXPECT_EQ(Couplet(Score(), s, 1, 0), voix[s].bar2);
  }
  // The second voice sings on the line below the first's.
  PorteeHandle haut = (*Score())->staves[0], bas = (*Score())->staves[1];
  EXPECT_GE((*bas)->fichier.LyricsYPosition,
            (*haut)->fichier.LyricsYPosition + GetSousRecordPortee(haut, BlocTexteParoles)->hauteurLigne);
}

// A metronome of two beat units changes the tempo in force by their ratio: the second unit
// lasts what the first lasted.
TEST_F(ImportXml, AMetricModulationChangesTheTempoInForceByTheRatioOfItsUnits) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("metric_modulation.musicxml"))));
  PorteeHandle staff = (*Score())->staves[0];
  ASSERT_EQ(NbNuances(staff), 3);
  struct Marque {
    int32_t start, unit;
    float quarters;
  } const marques[] = {
      {0, 40320, 60.0f},
      // quarter with two dots = half: the half lasts 1.75 quarters of 60 a minute.
      {161280, 80640, 60.0f * 2 / 1.75f},
      // half = quarter: the quarter lasts that half.
      {322560, 40320, 60.0f / 1.75f},
  };
  for (int16_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const NuanceRecord* m = GetNuance(staff, i);
    EXPECT_EQ(m->Type, 22);
    EXPECT_EQ(m->AreaLeft, marques[i].start);
    EXPECT_EQ(m->TempoReferenceNote, marques[i].unit);
    EXPECT_NEAR(TempoEnNoires(m), marques[i].quarters, 0.01f);
  }
}

// Two verses under bars played once keep a line each, on every bar; a part whose bars carry
// words and rehearsal marks beside its lyrics keeps every syllable, also where a Fine that no
// jump reaches ends the play order in the first bar.
TEST_F(ImportXml, EveryVerseAndEverySyllableOfTheBarsIsKept) {
  const std::string fichier = testsupport::ReadFileText(Fixture("verses.musicxml"));
  const std::string mots = "<words>poco rit.</words></direction-type><offset>0</offset>";
  std::string avecFine = fichier;
  ASSERT_NE(avecFine.find(mots), std::string::npos);
  avecFine.replace(avecFine.find(mots), mots.size(), "<words>Fine</words></direction-type><sound fine=\"yes\"/>");
  struct Cas {
    int staff;
    int16_t bar, line;
    const char* text;
  } const cas[] = {
      {0, 0, 0, "Ev-er-green vale "}, {0, 0, 1, "Come a-way to "},     {0, 1, 0, "and moun-tain high "},
      {0, 1, 1, "the riv-er side "},  {1, 0, 0, "Now the day is "},    {1, 1, 0, "o-ver night is "},
      {1, 2, 0, "draw-ing nigh sha-"}, {1, 3, 0, "dows of the eve-"},
  };
  const std::pair<const char*, const std::string*> fichiers[] = {{"as written", &fichier}, {"with a Fine", &avecFine}};
  for (const auto& [nom, texte] : fichiers) {
    SCOPED_TRACE(nom);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(*texte));
    ASSERT_EQ((*Score())->staffCount, 2);
    // No jump reaches the Fine: the play order stops at it.
    EXPECT_EQ((*Score())->playOrderCount, texte == &avecFine ? 1 : 0);
    for (const Cas& c : cas)
      EXPECT_EQ(Couplet(Score(), c.staff, c.bar, c.line), c.text) << c.staff << " " << c.bar << " " << c.line;
  }
}
