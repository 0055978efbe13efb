/*
 * Feeds MusicXML texts, fixture files and zipped or gzipped archives to the importer and compares
 * the score model that results with expected values, or with notes read by a separate reader. Most
 * tests go through the fixture's document: Import fills it, Score() gives its partition, and the
 * checks then read staves, events, measures and layout records. Others call a single importer
 * helper directly, or build the import state over a parsed header without importing a score. Times
 * are in ticks, 40320 to a quarter note and 161280 to a whole note, while bar and staff indexes
 * count from 0. Zoom resolution, the jump label table and the open file are reached without a
 * document argument, so tests that use them set, free or close them themselves.
 */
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

#include "engine/editing/LignesParoles.h"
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
#include "formats/musicxml/ImportXmlFixture.h"

namespace {

using namespace importxml;

// The note comparison at the end sets the import against Oracle, which takes the file's path
// rather than the score, so a fault in the importer cannot hide in both results. The checks before
// it cover what notes alone don't show: staff order, voice bands, keys and clefs.
TEST_F(ImportXml, PianoAndFluteGivesItsStavesBarsKeysClefsAndTheIndependentReadersNotes) {
  const std::string path = Fixture("piano_flute.musicxml");
  ASSERT_TRUE(Import(testsupport::ReadFileText(path)));
  PartitionHandle score = Score();
  ASSERT_EQ((*score)->staffCount, 4);
  const char* names[] = {"Flute", "Piano", "Piano-2", "Piano"};
  // The file's two parts become four staves because the upper piano staff is split by voice: index
  // 1 holds its first voice, index 2 its second with the suffix "-2", and index 3 is the lower
  // staff, which has the plain name again.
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
    // Key numbers count sharps from 1 and put flats after 7, so one sharp is 1 and one flat is 7 +
    // 1 = 8; three flats give 10 in the measure length test. Index 4 is the fifth bar.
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

// The plain text import sets the reference, and the same bytes are then packed in three ways. A
// difference found below therefore comes from the unpacking or the dispatch and not from reading
// the music.
TEST_F(ImportXml, ThePlainTextTheXmzAndTheMxlGiveTheSameNotes) {
  const std::string path = Fixture("piano_flute.musicxml");
  ASSERT_TRUE(Import(testsupport::ReadFileText(path)));
  const std::vector<Note> reference = Notes(Score());
  ASSERT_FALSE(reference.empty());
  // .xmz: gzip of the text, through the load dispatcher.
  const std::string xml = dir.Sub("piano.musicxml");
  testsupport::WriteFileText(xml, testsupport::ReadFileText(path));
  // With -k gzip keeps its source and with -S it appends the given suffix to the whole name, so
  // the result is piano.musicxml.xmz, the name used in the loop below.
  ASSERT_EQ(testsupport::RunProgram({"gzip", "-k", "-S", ".xmz", xml}), 0);
  // .mxl with container.xml, and one without it whose entry is named after the archive.
  std::filesystem::create_directories(dir.Sub("pack/META-INF"));
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"score/p.xml\"/>"
                             "</rootfiles></container>");
  std::filesystem::create_directories(dir.Sub("pack/score"));
  testsupport::WriteFileText(dir.Sub("pack/score/p.xml"), testsupport::ReadFileText(path));
  // The folder is passed as $0 and quoted inside the script, so a path with spaces works without
  // being spliced into the command. Changing into it first makes the entry names relative: the
  // archive holds score/p.xml, exactly as container.xml writes it.
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../with.mxl META-INF score", dir.Sub("pack")}), 0);
  std::filesystem::create_directories(dir.Sub("bare"));
  testsupport::WriteFileText(dir.Sub("bare/alone.xml"), testsupport::ReadFileText(path));
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -q ../alone.mxl alone.xml", dir.Sub("bare")}), 0);
  for (const std::string& f : {dir.Sub("piano.musicxml.xmz"), dir.Sub("with.mxl"), dir.Sub("alone.mxl")}) {
    DocumentPartition* d = NewDoc();
    // The three files go through one call with kFichierInconnu as the type, so only the path and
    // the content tell them apart. EXPECT is used instead of ASSERT so that a failure still
    // reaches FreeDoc and the remaining archives are tried as well.
    EXPECT_TRUE(OnLoad(d, f.c_str(), -1, false, kFichierInconnu, nullptr, false, false)) << f;
    EXPECT_EQ(Notes(d->currentScore), reference) << f;
    FreeDoc(d);
  }
  // Nothing of the .xmz expansion stays in the temporary folder.
  size_t left = 0;
  // Only regular files are counted, so an empty folder left behind would not fail the check. The
  // walk is recursive and thus finds a file left in a subfolder too.
  for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path))
    if (e.is_regular_file()) ++left;
  EXPECT_EQ(left, 0u);
}

// The archive is built twice with the same single score entry X.xml, while the container asks
// first for ../x.xml and then for x.xml. Both reads must give null and name the wanted path, as
// written in the container, on standard output.
TEST_F(ImportXml, AContainerNamingAMissingEntryIsNotImported) {
  std::filesystem::create_directories(dir.Sub("pack/META-INF"));
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<container><rootfiles><rootfile full-path=\"../x.xml\"/></rootfiles></container>");
  testsupport::WriteFileText(dir.Sub("pack/X.xml"), "<score-partwise/>");
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../bad.mxl META-INF X.xml", dir.Sub("pack")}), 0);
  // The capture has to start before the call, since gtest only collects what is printed after this
  // point. GetCapturedStdout ends it, which is why the second read starts a capture of its own.
  testing::internal::CaptureStdout();
  EXPECT_EQ(XMLReadMXLContainer(dir.Sub("bad.mxl").c_str()), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("file ../x.xml not found in the zipfile\n"), std::string::npos);
  // An entry differing only in case is not the one asked for.
  testsupport::WriteFileText(dir.Sub("pack/META-INF/container.xml"),
                             "<container><rootfiles><rootfile full-path=\"x.xml\"/></rootfiles></container>");
  // zip updates an archive that already exists instead of starting a new one, so the old file is
  // removed to be sure that only the new container.xml is tested.
  std::filesystem::remove(dir.Sub("bad.mxl"));
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr ../bad.mxl META-INF X.xml", dir.Sub("pack")}), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(XMLReadMXLContainer(dir.Sub("bad.mxl").c_str()), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("file x.xml not found in the zipfile\n"), std::string::npos);
}

// The part-list is still open when score-partwise closes, so the text is not well formed. Import
// must report failure and leave the score without staves rather than with a half-read part.
TEST_F(ImportXml, AMalformedFileImportsNothing) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Import("<score-partwise><part-list></score-partwise>"));
  // Fetching the text ends the capture; the result is dropped because the wording of the message
  // is not part of this test.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ((*Score())->staffCount, 0);
}

// The folder is read at run time, so a fixture added with the .musicxml extension is covered
// without a change here, provided Oracle can read it. Files with another extension, such as
// instruments.xml, are passed over.
TEST_F(ImportXml, EveryFixtureGivesTheIndependentReadersNotes) {
  for (const auto& e : std::filesystem::directory_iterator(Fixture(""))) {
    if (e.path().extension() != ".musicxml") continue;
    DocumentPartition* d = NewDoc();
    const std::string text = testsupport::ReadFileText(e.path().string());
    // The importer gets the text with its length and a document of its own per file. The
    // expectations don't stop the loop, so one bad fixture neither hides the others nor leaves its
    // document unfreed.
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
    // The length is in ticks and is the one played; the shown fields are what is printed.
    // shownSecond is the second number of a sum such as 3+2 and 0 when there is none, and symbol
    // is 1 for the common-time sign.
    int length, shownNumerator, shownSecond, shownDenominator, symbol;
  };
  // A pickup of three quarters under a shown 4/4; an empty bar takes its signature's length; 3/4 then 6/8 of
  // equal length; the common-time symbol over "3"; "3+2"/8 shown whole over notes of 2/4.
  const Bar bars[] = {{120960, 4, 0, 4, 0}, {161280, 4, 0, 4, 0}, {120960, 3, 0, 4, 0},
                      {120960, 6, 0, 8, 0}, {161280, 4, 0, 4, 1}, {80640, 3, 2, 8, 0}};
  for (int m = 0; m < 6; ++m) {
    SignatureMesure s;
    GetSignatureMesure(score, m, &s);
    // The actual signature is turned back into ticks and compared as a length, so the test does
    // not depend on how the fraction is written: both 3/4 and 6/8 give 161280 x 3 / 4 = 120960.
    // The printed signature is checked separately below because it may differ, as in the pickup
    // bar.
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

// The bar actions are turned into strings and compared as one list, so a missing, doubled or
// additional action fails the test along with a wrong one.
TEST_F(ImportXml, BarlinesRepeatsAndEndings) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("barlines_repeats.musicxml"))));
  PartitionHandle score = Score();
  ASSERT_NE((*score)->barActions, nullptr);
  // This points straight into the block behind the barActions handle, so it holds only as long as
  // nothing resizes or moves that block; the loop below only reads.
  const ActionMesure* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  // The block has no count of its own here, so the number of actions is its size in bytes divided
  // by the record size.
  const int n = IxelGetHandleSize((*score)->barActions) / static_cast<int>(sizeof(ActionMesure));
  std::vector<std::string> seen;
  for (int i = 0; i < n; ++i) {
    std::string mask;
    // The mask lists the indexes of the set triggers, counted from 0: a volta over passes 1 and 2
    // gives "0,1,", and one over pass 3 gives "2,".
    for (int k = 0; k < 16; ++k)
      if (a[i].TriggerMask[k]) mask += std::to_string(k) + ",";
    // The layout of a string is bar, type, parameter, text in brackets and mask. "0 4 2 [x$P] " is
    // thus bar index 0, type 4, parameter 2, label x$P and no trigger set.
    seen.push_back(std::to_string(a[i].Bar) + " " + std::to_string(TypeActionMesure(&a[i])) + " " +
                   std::to_string(a[i].TriggerParameter) + " [" + a[i].Text + "] " + mask);
  }
  // The storage order of the actions is not under test, so it is removed by sorting. The
  // comparison is by character and not by number, which is why type 10 of bar 1 stands before type
  // 4 in the expected list; a new entry must follow the same order.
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
  // GetGroupePortees returning null is what ends the list, so the loop needs no count. An
  // additional group would lengthen the result and fail the comparison below.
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
  // The value returned is the zoom to give back: it goes to SetZoomResolution at the end, because
  // that setting takes no document and so would outlive this test's score.
  const int16_t zoom = testsupport::PagesA72(doc);
  const ItemMiseEnPage* item = GetItemPage(score, 0, 0);
  ASSERT_NE(item, nullptr);
  // All five staves must have a line in the first item, since the names are looked up by line
  // below and noms[1] is taken to be the middle staff of the group over staves 0 to 2.
  ASSERT_EQ(NbLignesItem(item), 5);
  std::vector<Rect> noms;
  for (int32_t l = 0; l < NbLignesItem(item); ++l) {
    const LignePorteeMiseEnPage* ligne = GetLigneItem(item, l);
    Rect r{};
    // The name rectangle is asked for at the middle height of the line's area, and the staff comes
    // from the line itself instead of from the loop index.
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
    // SectRect gives false for rectangles that have nothing in common, so this rules out any
    // overlap with the group title, whichever way they are shifted. The intersection it writes to
    // commun is not used.
    EXPECT_FALSE(SectRect(&titre, &noms[l], &commun)) << "\"Strings\" overlaps the name of line " << l;
  }
  // The group name stands beside its middle staff's name, left of it.
  EXPECT_LT(titre.right, noms[1].left);
  // Together these two lines say that the vertical spans overlap: the title ends below the top of
  // the name and begins above its bottom. With the test on the left side above, the title is
  // beside the name and not over or under it.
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
  // A staff refers to its instrument twice, by index and by pointer into the score's instrument
  // array, and both must name the same entry. The lambda checks this on each use before it returns
  // the record. It uses EXPECT because ASSERT returns without a value and would not compile in a
  // function that returns a reference.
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
  // In a Note tuple, element 0 is the staff, element 1 the start in ticks and element 3 the pitch.
  // The last note is on the second drum staff at 80640, two quarters after the start.
  EXPECT_EQ(std::get<0>(notes[1]), 1);
  EXPECT_EQ(std::get<3>(notes[1]), 65);
  EXPECT_EQ(std::get<0>(notes[2]), 2);
  EXPECT_EQ(std::get<1>(notes[2]), 80640);
}

// A staff keeps a volume and a pan of its own next to those of its instrument, so the values
// checked on the instruments in the test above must appear on the staves as well. The second half
// reads the tags that tie a staff to its place in the file.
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
    // The three codes serve as item ids under the one type "XML ". taille tells the call how many
    // bytes v can take and is set afresh for each item; v starts at -1, which is none of the
    // expected values, so an item that was not written shows up.
    ASSERT_EQ(GetCollectionItem((*(*score)->staves[3])->collection, FourCC("XML "), static_cast<int32_t>(noms[t]), &taille, &v), noErr);
    EXPECT_EQ(v, attendu[t]) << t;
  }
}

TEST_F(ImportXml, TitleAndComposer) {
  struct Case {
    const char* header;
    const char* title;
    const char* composer;
    // The default makes the cases that don't name a poet check that this title slot stays empty.
    // The lyricist of the fourth case is such a one: that creator type does not go to the poet's
    // line.
    const char* poet = "";
  };
  // The cases fix the precedence. A work title wins over a movement title, which is used only
  // without one. A creator of type composer wins over the poet or arranger beside it, and a
  // creator without a type counts as the composer.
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

// The score gets five bars: four from part A, where the repeated number 2 keeps both its bars, and
// one for the 9 that only part B has.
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
  // The first four bars are A's, with ordinals 1 to 4 in file order although two of them carry the
  // number 2. The fifth bar comes from B's measure 9, which is the fourth measure of its part, so
  // 4 appears again.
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
  // Two bars of 4/4 in the file become three: the clef change after one eighth cuts the first into
  // 1/8 and 7/8, which add up to the full bar, and the second stays 4/4.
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
  // The C clef with line offset 1 is the tenor clef, as in the keys and clefs test, where the alto
  // clef has offset 0. A scale of 75 marks it as the smaller clef printed inside a bar; the bass
  // clef checked at a bar's start in that other test has 100.
  EXPECT_EQ(clef.lineOffset, 1);
  EXPECT_EQ(clef.scale, 75);
  GetClefPortee(staff, 2, &clef);
  EXPECT_EQ(clef.type, ClefUt);
  // The two parts of the split bar stay on one system; the clef change is marked where it
  // starts, not at the bar that goes on with it.
  EXPECT_TRUE(SetLargeurMesure(score, 0, GetLargeurMesureStockee(score, 0))->DontBreakLine);
  // A note across the split stays whole.
  EXPECT_EQ(SetLargeurMesure(score, 0, GetLargeurMesureStockee(score, 0))->notesNonCoupees, 1);
  // Bit 0 of the bar setting tells of a clef change and bit 1, read in the keys and clefs test, of
  // a key change. Bar 2 has the same clef in force but must not have the bit set, or the clef
  // would count as changed again there.
  EXPECT_EQ(GetParamReglageMesure(staff, 1) & 1, 1);
  EXPECT_EQ(GetParamReglageMesure(staff, 2) & 1, 0);
  // The split shows no signature of its own, and the bar after it does not show the 4/4 again.
  for (int16_t m = 1; m < 3; ++m) {
    // The signature bit is kept in two places, the staff's flags for the bar and the bar setting,
    // so both are checked; if one were set alone, the other check would miss it.
    EXPECT_EQ(GetFlagsPortee(staff, m) & ReglageSignature, 0) << m;
    EXPECT_EQ(GetParamReglageMesure(staff, m) & ReglageSignature, 0) << m;
  }
}

// XMLSignatureFromLength turns a bar's length in ticks into a fraction. The preferred denominator
// is used where the length allows it, and 0 means that there is no preference.
TEST_F(ImportXml, SignaturesFromLengths) {
  struct Case {
    int32_t ticks, preferred, n, d;
  };
  // A 128th note is 161280 / 128 = 1260 ticks, so 7 x 1260 gives 7/128. The length 120960 is 3/4
  // by default and 6/8 when 8 is preferred. Three whole notes come out as 6/2, not 3/1, and
  // 300/128 is reduced to 75/32.
  const Case cases[] = {{7 * 1260, 0, 7, 128}, {120960, 4, 3, 4}, {120960, 8, 6, 8}, {120960, 0, 3, 4},
                        {20160, 0, 1, 8},     {161280 * 3, 0, 6, 2}, {1260 * 300, 0, 75, 32}};
  for (const Case& c : cases) {
    SignatureMesure s;
    XMLSignatureFromLength(c.ticks, c.preferred, &s);
    EXPECT_EQ(s.ActualTimeSignatureNumerator, c.n) << c.ticks;
    EXPECT_EQ(s.ActualTimeSignatureDenominator, c.d) << c.ticks;
  }
}

// The fixture mixes ordinary notes with ones at the edge of what is accepted. Each event is
// reduced to pitch, accidental byte and tuplet byte, so that a wrong reading of any of them shows
// in one comparison.
TEST_F(ImportXml, NotesTakeTheirPitchAlterationAndTuplet) {
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("notes_pitches.musicxml"))));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  std::vector<std::tuple<int, int, int>> got;  // pitch, accidental byte, ratio
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) got.emplace_back(ev[i].pitch, ev[i].notation, ev[i].ratio);
  // The first indexes below are read without another check, so the test must stop here if fewer
  // than four events were made.
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], std::make_tuple(60, 2, 0x11));  // lower-case step: C
  EXPECT_EQ(got[1], std::make_tuple(62, 2, 0x11));  // alter 0.5 counts 0
  // A flat under a triplet, no accidental written: the one it needs is hidden.
  EXPECT_EQ(got[2], std::make_tuple(61, 3 | 0x20, 0x23));
  EXPECT_TRUE(ev[0].flags & EvtHampeBas);
  // The note forty octaves up and the grace note are left out; the rest stays.
  int rests = 0;
  for (const auto& g : got) {
    // The limit is the end of the MIDI pitch range, which a note forty octaves up would break.
    // Rests pass through the same check, as they are events too with HauteurSilence as their
    // pitch. The missing pitch 67 stands for the grace note.
    EXPECT_LT(std::get<0>(g), 128);
    EXPECT_NE(std::get<0>(g), 67);
    rests += std::get<0>(g) == HauteurSilence;
  }
  EXPECT_GE(rests, 1);
}

TEST_F(ImportXml, AccidentalNames) {
  // Names must match exactly: "Sharp" with a capital and "sharp " with a space both get 2, the
  // same code as an unlisted name or a null pointer. Both spellings of the double sharp share code
  // 4, and a natural has code 0.
  const std::pair<const char*, int> cases[] = {
      {"sharp", 1},          {"Sharp", 2},       {"sharp ", 2},          {"sharp-sharp", 4},
      {"double-sharp", 4},   {"flat-flat", 5},   {"quarter-flat", 217},  {"quarter-sharp", 51},
      {"gost-thirteen-twelve-sharp", 202},       {"gost-eleven-twelve-sharp", 204},
      {"wys-sharp", 259},    {"wys-flat", 270},  {"flat-8", 315},        {"sharp-8", 300},
      {"flat-1", 308},       {"triple-sharp", 2}, {"natural-sharp", 2},  {"natural", 0}};
  for (const auto& [name, code] : cases) EXPECT_EQ(XMLAccidentalCode(name), code) << name;
  EXPECT_EQ(XMLAccidentalCode(nullptr), 2);
}

// XMLLabelOrdinal gives a label the next free number of its kind the first time it is seen and the
// same number afterwards. SEGN and CODA count apart, so "A" is 0 in both, and digits in a label
// such as "segno3" have no effect on its number.
TEST_F(ImportXml, JumpLabelsAreNumberedPerKindInTheOrderFirstSeen) {
  // The long label tests how much of the text is compared. 120 letters and the first 99 of them
  // count as one label, ordinal 3, while 98 letters are a new one, ordinal 4: only the first 99
  // characters matter.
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
  // "B" was 1 before the import. Getting 0 now shows that the labels of this test are gone and
  // that the import left none of its own under this kind.
  EXPECT_EQ(XMLLabelOrdinal("SEGN", "B"), 0);
  // The label table is reached without a document or import state, so it is shared by all tests in
  // the process and has to be emptied here.
  XMLFreeLabels();
}

// The sounds form a set and not a range. Between 5201 and 5270 only some numbers belong to it, so
// 5202, 5215 and 5265 are refused although they lie between accepted ones, while 5270 to 5274 are
// accepted without a gap.
TEST_F(ImportXml, VoiceAndChoirSoundsOfTheBank) {
  for (uint16_t n : {5201, 5210, 5220, 5230, 5240, 5250, 5260, 5270, 5271, 5272, 5273, 5274}) EXPECT_TRUE(EstSonVoix(n)) << n;
  for (uint16_t n : {0, 5200, 5202, 5211, 5215, 5265, 5269, 5275, 5280, 65535}) EXPECT_FALSE(EstSonVoix(n)) << n;
}

// The check is made on the end of the name and ignores case. A known extension in the middle does
// not count, and a bare "xml" without a dot is no match.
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
  // The calculations are declared out of date before they are asked for, with the same three flags
  // in both calls, so that the positions belong to the view kind just set and not to the one used
  // before. The view kind is not put back afterwards.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  std::vector<int32_t> x;
  // The loop runs one past the last bar on purpose: that last value is the right end of the score,
  // so a change in the width of the final bar shows as well.
  for (int32_t m = 0; m <= (*score)->measureCount; ++m) x.push_back(GetXDebutMesure(score, m));
  for (int s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) x.push_back(GetXOfTemps(score, GetDebutEvenement(staff, i)));
  }
  return x;
}

// The native file keeps what the layout reads: measure widths, margins, engraver settings.
TEST_F(ImportXml, AnImportedScoreKeepsItsSpacingThroughTheNativeFile) {
  // Positions are compared as whole numbers, so one fixed resolution is set before the first
  // layout and serves for both documents.
  SetZoomResolution(72);
  ASSERT_TRUE(Import(testsupport::ReadFileText(Fixture("piano_flute.musicxml"))));
  // Both views are measured before saving, in the order written, since Abscisses changes the
  // score's view kind and lays it out again. The same function measures the loaded score later, so
  // the lists match entry by entry.
  const std::vector<int32_t> avant[2] = {Abscisses(Score(), 0), Abscisses(Score(), 1)};
  const std::string chemin = dir.Sub("piano_flute.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
  // Opening and closing take no file handle, so there is one current file. The writing must be
  // closed before the same path is opened for reading.
  CloseFile();
  DocumentPartition* lu = NewDoc();
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  // The result is kept and tested only after CloseFile, because a failing ASSERT leaves the test
  // at once and would leave the file open.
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
  // The backup after each whole note returns the time to the start of the bar, so all the voices
  // on all the staves begin together. With two staves this makes four notes, one for each voice of
  // each staff, and the importer is expected to make one staff from each.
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

// The table ties together where a name comes from and who shows it. With two staves the part gets
// a group that carries the title, and the staves' mode is 0; with one staff there is no group and
// the mode is 2. A name with print-object "no" is stored on the staves but shown by neither, so
// the mode is 0 and the group title empty.
TEST_F(ImportXml, StaffNamesAreShownOnceByTheStaffOrByTheGroupOfAPart) {
  struct Cas {
    const char* nom;
    int staves;
    // Names in staff order, with "-2" added for a second voice. Without an abbreviation in the
    // file the short name is a single space, and the second voice's is " -2".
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
    // Each case gets a new document in place of the fixture's, since Score() reads from doc;
    // otherwise it would start from the score left by the case before.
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
    // Either both are null or neither is, so a group that should not exist fails here just as a
    // missing one does. The block below can then use the expected titles without a null check.
    ASSERT_EQ(g != nullptr, c.groupe != nullptr);
    if (g != nullptr) {
      EXPECT_STREQ(g->Title, c.groupe);
      EXPECT_STREQ(g->ShortTitle, c.groupeCourt);
      EXPECT_EQ(g->StaffBegin, 0);
      // Two staves with two voices each make four score staves, so the group runs from 0 to 3 and
      // takes in the second voices.
      EXPECT_EQ(g->StaffEnd, 3);
    }
  }
}

TEST_F(ImportXml, PlayedMeasuresGiveTheExplicitPlayOrder) {
  auto texte = [](const std::string& joues) {
    std::string m;
    // Twelve bars of one whole note each. Only the first has the divisions, which stay in force
    // for the bars after it.
    for (int i = 1; i <= 12; ++i)
      m += "<measure number=\"" + std::to_string(i) + "\">" + (i == 1 ? "<attributes><divisions>1</divisions></attributes>" : "") +
           "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note></measure>";
    return "<score-partwise>" + joues +
           "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">" + m +
           "</part></score-partwise>";
  };
  struct Cas {
    const char* joues;
    // Indexes from 0 in playing order. "1-8,5-12" gives eight bars and then eight more, so bars 5
    // to 8 are in the list twice and it has 16 entries; "3,1-2" keeps its order and gives 2, 0, 1.
    // A list that can't be read leaves no order at all instead of a partial one.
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
    // playOrderValue is nonzero exactly when there is an explicit order. For the other cases the
    // test ends at the next line, so the order's handle is not read when none is expected.
    EXPECT_EQ((*score)->playOrderValue != 0, !c.ordre.empty());
    if (c.ordre.empty()) continue;
    ASSERT_EQ((*score)->playOrderCount, static_cast<int16_t>(c.ordre.size()));
    for (size_t i = 0; i < c.ordre.size(); ++i)
      EXPECT_EQ(reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder)[i].mesure, c.ordre[i]) << i;
  }
}

TEST_F(ImportXml, NotesTakeTheirPlayingAttributesHeadsAndStems) {
  const std::string m = Noire("C", 4, "<cue/>", " dynamics=\"110\" relative-x=\"2.6\"") +
                        Noire("D", 4, "<notehead>cross</notehead>", " dynamics=\"50\"") +
                        Noire("E", 4, "<notehead>diamond</notehead><stem>double</stem>") +
                        Noire("F", 4, "<notehead>wedge</notehead><stem relative-y=\"10\">down</stem>");
  ASSERT_TRUE(Import(UnePartie({m})));
  PorteeHandle staff = (*Score())->staves[0];
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  // Four notes give five events, because the double stem on the third adds its silent twin. This
  // shifts the fourth note to index 4, although it still starts at 3 x 40320.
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
  // Style 2 is the diamond head from the file. In stemOverride 2 means up and 1 down, and the flag
  // EvtHampeBas has to agree with it.
  EXPECT_EQ(ev[2].style, 2);
  EXPECT_EQ(ev[2].stemOverride, 2);
  EXPECT_FALSE(ev[2].flags & EvtHampeBas);
  EXPECT_NE(ev[2].velocity, 0);
  EXPECT_EQ(ev[3].stemOverride, 1);
  EXPECT_TRUE(ev[3].flags & EvtHampeBas);
  EXPECT_EQ(ev[3].velocity, 0);
  // An unknown head keeps the default; a stem's relative-y gives its length.
  EXPECT_EQ(ev[4].style, ev[0].style);
  // The stem height is kept in a byte of the event's rest array and read back as signed.
  EXPECT_EQ(static_cast<int8_t>(ev[4].rest[champs_evenement::kHauteurHampe]), 25);  // 10 x 0.7 + 18
  EXPECT_EQ(ev[4].stemOverride, 1);
  EXPECT_EQ(GetDebutEvenement(staff, 4), 3 * 40320);
}

// Half and quarter notes above, on and below the middle line, stems forced either way: the
// direction is the file's, and a default-y giving the usual 3.5-space stem stores the drawing's
// own default length (21 units) whichever way the stem points.
TEST_F(ImportXml, StemsKeepTheFilesDirectionAndTheirUsualLengthAtEveryHeight) {
  struct Cas {
    const char* step;
    int octave;
    int ydixiemes;  // the head's height above the top line, in tenths
    // The type also sets the duration: a half lasts two divisions and a quarter one.
    const char* type;
    bool bas;
    int longueur;
  } const cas[] = {
      {"E", 5, -5, "half", true, 21},     {"E", 5, -5, "quarter", true, 21},  {"E", 5, -5, "half", false, 21},
      {"E", 5, -5, "quarter", false, 21}, {"B", 4, -20, "half", true, 21},    {"B", 4, -20, "quarter", false, 21},
      {"F", 4, -35, "half", true, 21},    {"F", 4, -35, "quarter", false, 21}, {"A", 5, 5, "half", true, 24},
      {"A", 5, 5, "quarter", false, 18},
  };
  const std::string cle = "<clef><sign>G</sign><line>2</line></clef>";
  // The whole table is run twice. The first pass has no default-y and expects the stored length to
  // be 0, so that the drawing uses its own; the second gives the position of the stem's end and
  // expects a length.
  for (bool avecY : {false, true})
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string(c.step) + std::to_string(c.octave) + " " + c.type + (c.bas ? " down" : " up") +
                   (avecY ? " default-y" : ""));
      FreeDoc(doc);
      doc = NewDoc();
      const int duree = std::strcmp(c.type, "half") == 0 ? 2 : 1;
      // default-y is the height of the stem's end from the top line, here 35 tenths above or below
      // the row's value. A tenth is 0.6 units, so 35 tenths are 21. In the A5 rows the ends are at
      // -30 and 40 while the note A5 stands at 10, so the stems are 40 and 30 tenths long, which
      // gives 24 and 18.
      const std::string y = avecY ? " default-y=\"" + std::to_string(c.ydixiemes + (c.bas ? -35 : 35)) + "\"" : "";
      const std::string note = "<note><pitch><step>" + std::string(c.step) + "</step><octave>" +
                               std::to_string(c.octave) + "</octave></pitch><duration>" + std::to_string(duree) +
                               "</duration><type>" + c.type + "</type><stem" + y + ">" + (c.bas ? "down" : "up") +
                               "</stem></note>";
      ASSERT_TRUE(Import(UnePartie({note}, cle)));
      PorteeHandle staff = (*Score())->staves[0];
      ASSERT_GE((*staff)->eventCount, 1);
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[0];
      EXPECT_EQ((e.flags & EvtHampeBas) != 0, c.bas);
      EXPECT_EQ(e.stemOverride, c.bas ? 1 : 2);
      // A division is a quarter note here: a half with duration 2 becomes 80640 ticks. Only the
      // first event is looked at, since one short note doesn't fill the bar.
      EXPECT_EQ(e.duration, duree * 40320);
      EXPECT_EQ(static_cast<int8_t>(e.rest[champs_evenement::kHauteurHampe]), avecY ? c.longueur : 0);
    }
}

// One shaped head among four notes is enough to switch the whole staff, and the note itself gets
// the style of its shape. The other three have no notehead element.
TEST_F(ImportXml, ShapeNoteHeadsSwitchTheStaffToShapeNotes) {
  ASSERT_TRUE(Import(UnePartie({Noire("C", 4, "<notehead>fa</notehead>") + Noire() + Noire() + Noire()})));
  PorteeHandle staff = (*Score())->staves[0];
  EXPECT_EQ((*staff)->fichier.ShapeNoteType, 2);
  EXPECT_EQ(reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[0].style, 8);
}

// The byte has one half for each number of the ratio: 302 gives 0x23, the value carried by the
// triplet in the notes test, and 0, no tuplet, gives 0x11, the value of a plain note there.
TEST_F(ImportXml, TupletRatios) {
  const std::pair<int32_t, uint8_t> cases[] = {{302, 0x23}, {1608, 0x12}, {2012, 0x35}, {3322, 0x58}, {0, 0x11}};
  for (const auto& [ts, byte] : cases) EXPECT_EQ(XMLTupletRatio(ts), byte) << ts;
}

// The first rest has a lyric and a beam on purpose, to show that a rest takes neither. The second
// has no display position and serves as the reference with offset 0.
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
  // The clef's base note, a MIDI number, is turned into a count of diatonic steps: seven for each
  // octave plus the step within it, taken from the table, where a black key shares the step of a
  // neighbour. For example 64 gives (5 - 1) x 7 + 2 = 30. Display step and octave are counted the
  // same way, E5 being 2 + 7 x 5 = 37, and each step of difference is worth 3 units.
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
    // A value of -1 means that the slashes are meant for another staff, so that staff 1 must keep
    // its notes.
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
      // Only events that start inside bar 2 are kept, from four quarters up to but not including
      // eight, which would be the first beat of bar 3.
      if (t < 4 * 40320 || t >= 8 * 40320) continue;
      bar2.push_back(ev[i].pitch);
      // A slash is an event with style 6 and velocity 0, so it is seen but not heard. Both are
      // needed, because the beats must not sound.
      if (ev[i].style == 6 && ev[i].velocity == 0) ++slashHeads;
    }
    if (c.slashes < 0) {
      // With number="2" the style belongs to another staff, so the four G quarters, pitch 67, are
      // still there.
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

// The repeat covers bar indexes 1 to 5, so the two-bar groups start at 1, 3 and 5, and the stop
// bar at index 6 cuts the last group short. Notes inside the repeat are left out, also those of
// the bar with the start element, whose D quarters must be missing.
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
    // Pitches below -2 stand for repeat symbols and not for notes. Each bar is four quarters long,
    // so dividing the start by 4 x 40320 gives the bar index. -4 is the two-bar symbol; the
    // one-bar symbol in the next test is -3.
    if (ev[i].pitch < -2) symbols.emplace_back(GetDebutEvenement(staff, i) / (4 * 40320), ev[i].pitch);
    else ++pitches[ev[i].pitch];
  }
  const std::vector<std::pair<int32_t, int>> expected = {{1, -4}, {3, -4}, {5, -4}};
  EXPECT_EQ(symbols, expected);
  EXPECT_EQ(pitches[60], 4);
  // Looking up a pitch that was not counted adds it to the map with 0, so a missing note and a
  // count of 0 are the same here.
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
  // With a one-bar pattern the symbol is on both bars, 1 and 2, and the stop bar at index 3 has
  // its notes again. The two-bar repeat above puts a symbol only on the first bar of each pair.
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
  // The low bits name the accidental: 1 sharp, 2 natural and, in the notes test, 3 flat. The bits
  // 0x08 and 0x20 are added only when the file disagrees with what the key would show. The C sharp
  // needs its sharp in this key and has it written, so it carries a plain 1.
  EXPECT_EQ(static_cast<uint8_t>(ev[0].notation), 1);
  EXPECT_EQ(static_cast<uint8_t>(ev[1].notation), 1 | 0x08);
  EXPECT_EQ(static_cast<uint8_t>(ev[2].notation), 2 | 0x20);
  EXPECT_EQ(static_cast<uint8_t>(ev[3].notation), 1);
}

namespace {

// The import state over a parsed header, as the driver sets it up before the parts.
struct EtatEntete {
  // Lets a test look at the importer's state after the header without importing a score. It owns
  // the parsed tree and frees it at the end, so nodes selected from it must not be used after
  // that. It should not be copied, as both copies would free the same tree.
  ImportXML im;
  explicit EtatEntete(const std::string& xml) {
    char erreur[200];
    // The message goes to a local buffer and is dropped; a failed parse shows as a null tree,
    // which the tests check where they depend on it.
    im.tree = XMLParseTree(xml.data(), xml.size(), nullptr, erreur, sizeof erreur, true);
    // Both resets must come before XMLReadDefaults. The header only overwrites what it mentions,
    // so the other values have to be there first, and a later reset would wipe out what was read.
    XMLResetAppearance(&im);
    XMLResetLayoutState(&im, true);
    if (im.tree != nullptr) XMLReadDefaults(&im);
  }
  ~EtatEntete() { XMLFreeTree(im.tree); }
};

}  // namespace

TEST_F(ImportXml, DefaultsGiveTheScalesPageMarginsLineWidthsAndStaffDistance) {
  // Lengths in the header are in tenths of a staff space. Here 40 tenths are 7.2 mm, so one tenth
  // is 0.18 mm, and the expected values below are the tenths in the text times that.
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
  // 1190 x 0.18 = 214.2 mm, and 1683 x 0.18 = 302.94 mm for the height. The page is stored as
  // edges, so the size is a difference and is compared with a small tolerance for the rounding of
  // floats.
  EXPECT_NEAR(p.pageRight - p.pageLeft, 214.2f, 1e-3);
  EXPECT_NEAR(p.pageBottom - p.pageTop, 302.94f, 1e-3);
  // "odd" changes the odd margins only; the even ones keep the reset's 5 mm.
  EXPECT_NEAR(p.oddMargins.left, 18.0f, 1e-4);
  EXPECT_NEAR(p.oddMargins.top, 9.0f, 1e-4);
  EXPECT_FLOAT_EQ(p.oddMargins.right, 5.0f);
  EXPECT_FLOAT_EQ(p.evenMargins.left, 5.0f);
  // The system distance is 100 x 0.18 = 18 mm. The distance above the first system is not in the
  // text and keeps its 20 mm from the reset, while the staff distance is 80 x 0.18 = 14.4 mm.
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
  // The width follows from the line spacing times 0.54, rounded to the nearest whole: 8 x 7.6 x
  // 0.54 = 32.8 gives 33, and 1 x 7.6 x 0.54 = 4.1 gives 4. Rounding comes last, or eight tenths
  // would be 32.
  EXPECT_EQ(XMLLineWidth(8, 7.6f), 33);
}

// A scale is taken only when both its numbers are usable. If one is text, or if tenths is 0, by
// which the millimetres would be divided, the reset's 0.15 mm for a tenth stays.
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
  // 200 tenths at the reset's 0.15 mm are 30 mm.
  EXPECT_FLOAT_EQ(b.im.layout.pageDefaut.evenMargins.left, 30.0f);
  EXPECT_FLOAT_EQ(b.im.layout.pageDefaut.oddMargins.left, 30.0f);
}

// Calls the layout functions in the order in which print elements would. They work on a current
// page and system kept in the state, so each step here depends on the ones before it.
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
  // The element is parsed in a state of its own, which must live as long as sl is used, since its
  // tree holds the node.
  EtatEntete s("<staff-layout number=\"1\"><staff-distance>100</staff-distance></staff-layout>");
  sl = XMLSelectFirst(s.im.tree->document, "@staff-layout");
  ASSERT_NE(sl, nullptr);
  // The distance goes to the current system of im, for part 2 and staff 1, and is converted with
  // im's scale: 100 x 0.15 = 15 mm.
  XMLStaffLayout(&im, 2, 1, sl);
  // This reference points into the vectors of pages and systems. It must not be used after
  // NouvellePageXML below, which adds a page and may move them.
  const std::vector<EcartPorteeXMLRecord>& st = im.layout.pages[0].systems[1].staves;
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(std::make_pair(st[0].part, st[0].staff), std::make_pair(0, 1));
  // A distance of kNonDefiniXML or more means that none was given, so this comparison tests for an
  // unset entry.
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
  // In the file y counts upwards from the bottom of the page, and the result counts downwards from
  // the top: 297 - 1500 x 0.15 = 72 mm. x is only scaled, 100 x 0.15 = 15 mm. The scale and the
  // page are those of im, not of the state that holds the credit.
  XMLPagePosition(&im, 1, XMLSelectFirst(c.im.tree->document, "@credit"), &x, &y);
  EXPECT_NEAR(y, 72.0f, 1e-3);
  EXPECT_NEAR(x, 15.0f, 1e-4);
}

TEST_F(ImportXml, SystemAndPageBreaksOfThePrintElements) {
  struct Cas {
    // A print element belongs to the measure that begins the new system or page, while the score
    // marks the bar that ends the old one. A break at measure 3 is thus expected on bar 2. In the
    // third case the bar before the new page is marked as the end of a page only, not of a line as
    // well.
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
      // A measure listed for both would ask for the new page only, as a measure gets one print
      // element here.
      if (std::find(c.nouvellePage.begin(), c.nouvellePage.end(), i) != c.nouvellePage.end()) p = "<print new-page=\"yes\"/>";
      else if (std::find(c.nouveauSysteme.begin(), c.nouveauSysteme.end(), i) != c.nouveauSysteme.end()) p = "<print new-system=\"yes\"/>";
      m.push_back(p + Mesure4("C"));
    }
    ASSERT_TRUE(Import(UnePartie(m)));
    PartitionHandle score = Score();
    ASSERT_EQ((*score)->measureCount, 8);
    std::vector<int> lignes, pages;
    for (int16_t b = 0; b < 8; ++b) {
      // SetLargeurMesure returns the bar's record. It is given the width already stored, so this
      // reads the record without changing the layout.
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
  // Every bar from the second on starts a system of its own, and bars 24 and 48 start a page, so
  // the file asks for three pages of 24 systems each.
  for (int i = 0; i < 72; ++i) {
    const std::string p = i == 24 || i == 48 ? "<print new-page=\"yes\"/>" : i > 0 ? "<print new-system=\"yes\"/>" : "";
    m.push_back(p + Mesure4("C"));
  }
  // The layout before the search: the same file without its new pages.
  std::vector<std::string> sansPages = m;
  // The page breaks are replaced by system breaks instead of being removed, so both versions have
  // the same 72 systems and differ only in the pages.
  for (int i : {24, 48}) sansPages[static_cast<size_t>(i)] = "<print new-system=\"yes\"/>" + Mesure4("C");
  ASSERT_TRUE(Import(UnePartie(sansPages)));
  const int32_t avant = NbEntreesMiseEnPage(Score());
  // The scale is read before the document is freed, since it belongs to that document, and is then
  // compared with that of the second import.
  const float echelleAvant = GetReglagesPageDocument(doc)[0].Scale;
  EXPECT_GT(avant, 3) << "72 systems fill more than three pages at the layout's scale";
  FreeDoc(doc);
  doc = NewDoc();
  ASSERT_TRUE(Import(UnePartie(m)));
  EXPECT_EQ(NbEntreesMiseEnPage(Score()), 3);
  EXPECT_LT(GetReglagesPageDocument(doc)[0].Scale, echelleAvant) << "the search made the score smaller";
  // Bar 23 is the last one before the break at 24. Three pages alone would not prove that the
  // break is where the file asks for it.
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
  // The line spacing comes from the staff's view metrics if they are set and is 7.6 otherwise. The
  // expected widths are worked out from the same number, so they hold at other zooms too.
  const float d = (*(*score)->staves[0])->metriquesVue.echelle > 0 ? (*(*score)->staves[0])->metriquesVue.echelle : 7.6f;
  EXPECT_EQ((*score)->graphicSetup.StemLineThickNess, static_cast<int16_t>(std::floor(d * 0.54 + 0.5)));
  EXPECT_EQ((*score)->graphicSetup.OldAccidentalCancellation, 1);
  // The same rule as for the stem, with a limit of 31: at a spacing of 7.6 a beam of 5 tenths
  // gives 5 x 7.6 x 0.54 = 20.5, rounded to 21, which is below the limit.
  EXPECT_EQ((*(*score)->staves[0])->fichier.BeamThickness, std::min(31, static_cast<int>(std::floor(5 * d * 0.54 + 0.5))));
}

// The figures of one element are joined by line breaks, with a prefix turned into b, # or n. An
// empty figure still takes a line, which gives the two breaks in a row in the last case, and the
// suffix "x" there is left out. A continued extend replaces the whole text by "_", even after a
// figure with a number.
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
    XMLNode* fb = XMLSelectFirst(e.im.tree->document, "@figured-bass");
    // The time is passed in by the caller and only stored, so a value that occurs nowhere else
    // shows that it went through unchanged. The part is the second field of the event record.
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
  // 200 figures of two digits plus the breaks between them are 599 characters, more than twice
  // what the text can hold. The lower limit below makes sure that the text is cut near the end and
  // not dropped.
  for (int i = 0; i < 200; ++i) longue += "<figure><figure-number>12</figure-number></figure>";
  EtatEntete e(longue + "</figured-bass>");
  XMLCollectFiguredBass(&e.im, XMLEventRecord{3, 0, 0, 0, 1, XMLSelectFirst(e.im.tree->document, "@figured-bass")}, 0);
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
    // The second key has a mode that is neither major nor minor. It is stored as ModeMicrotonal
    // with its name kept, and its tonic is degree 2 with alteration 3, E flat, the tonic of the
    // major key with three flats.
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
  // An alteration that is not a plain sharp or flat doesn't fit in the degree value.
  // DegreExplicite sends the reader to the explicit entry of the same degree, which has the symbol
  // code and the size in cents.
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
  // A single-number signature still plays as 3/4; a shown denominator of -1 means that none is
  // printed.
  EXPECT_EQ(std::make_tuple(s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator, s.DisplayedTimeSignatureDenominator),
            std::make_tuple(3, 4, -1));
  GetSignatureMesure(score, 1, &s);
  // Cut time plays as 2/2 and carries the same symbol mark 1 as common time in the measure length
  // test; the actual signature tells them apart.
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
  // The tenor's key changes at bar 1 although it still has three flats: only the mode is
  // different, and that is enough to set the bit.
  EXPECT_EQ(GetParamReglageMesure(tenor, 1) & 2, 2);
  // The viola's instrument transposed by -14.
  EXPECT_EQ((*score)->instruments[(*alto)->instrumentIndex].transposition, -14);
}

// The plain widths set at the end of an import keep the room the syllables need: a bar of
// quarters under long words is wider than the plain bar, and none still needs widening.
TEST_F(ImportXml, BarsKeepTheRoomOfTheirSyllables) {
  std::string mots;
  for (const char* mot : {"twentyfold", "thirtyfold", "fortyfold", "fiftyfold"})
    mots += Noire("G", 4, std::string("<lyric number=\"1\"><syllabic>single</syllabic><text>") + mot + "</text></lyric>");
  // The second bar has four quarters without words. It must stay at exactly 1000, which shows that
  // the first was widened for its syllables and not the whole score.
  ASSERT_TRUE(Import(UnePartie({mots, Mesure4("A")})));
  PartitionHandle score = Score();
  EXPECT_GT(GetLargeurMesureStockee(score, 0), 1500) << "the words of bar 1 overlap";
  EXPECT_EQ(GetLargeurMesureStockee(score, 1), 1000);
  EXPECT_FALSE(ElargitMesuresParolesPartition(score, false)) << "a bar still needs room for its syllables";
}

// A verse's syllable emptying its bar's text takes the block away while the next verse's block
// comes after it: the syllables that follow still go to their own verse's text.
TEST_F(ImportXml, AnEmptiedBarTextLeavesTheOtherVersesBlocksInPlace) {
  auto parole = [](const char* syllabic, const char* texte, int verse) {
    return "<lyric number=\"" + std::to_string(verse) + "\"><syllabic>" + std::string(syllabic) + "</syllabic><text>" +
           texte + "</text></lyric>";
  };
  // On the first note, verse 1 starts with an empty syllable, verse 2 then gets "la", and verse 1
  // comes back with another empty one. The later "di" and "da" must follow "la" in verse 2,
  // although the block of verse 1 is gone by then.
  const std::string mesure = Noire("C", 4, parole("middle", "", 1) + parole("single", "la", 2) + parole("single", "", 1)) +
                             Noire("D", 4, parole("single", "di", 2)) + Noire("E", 4, parole("single", "da", 2)) + Noire("F");
  ASSERT_TRUE(Import(UnePartie({mesure, Noire("G", 4, parole("single", "end", 1)) + Noire("A") + Noire("B") + Noire("C")})));
  PorteeHandle staff = (*Score())->staves[0];
  // The last number is the verse, counted from 0, so 1 is the second one. A null result is turned
  // into an empty text so that the comparison reports a failure instead of reading through a null
  // pointer.
  const char* t = GetTextBlockData(staff, BlocTexteParoles, 0, 1, nullptr);
  EXPECT_EQ(std::string(t != nullptr ? StyledTextPlainPart(t) : ""), "la di da ");
  int32_t verset2 = 0;
  // The loop ends when GetBlocTexte gives null. Only lyric blocks of the second verse that begin
  // before bar 1 are counted, and there must be exactly one: syllables that had gone to a second
  // block would not show in the text check alone.
  for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(staff, n); ++n)
    if (b->type == BlocTexteParoles && b->debut < GetTempsDebutMesure(Score(), 1) && b->passage == 1) ++verset2;
  EXPECT_EQ(verset2, 1);
}

// A bar's syllables go in note by note: each after the one before, a note without one keeping
// its place, a chord's second syllable joined to its chord's first, two verses each on its line.
TEST_F(ImportXml, ABarsSyllablesGoUnderTheirNotes) {
  auto parole = [](const char* syllabic, const char* texte, int verse = 1) {
    return "<lyric number=\"" + std::to_string(verse) + "\"><syllabic>" + std::string(syllabic) + "</syllabic><text>" +
           texte + "</text></lyric>";
  };
  // The chord element makes this note start with the one before it, so its syllable belongs to the
  // same place. It is added without a space: "ah" and "oh" become "ahoh ".
  const std::string accord = "<note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration>" +
                             parole("single", "oh") + "</note>";
  struct Cas {
    const char* nom;
    std::string mesure;
    // In the stored text a syllable that goes on ends in a hyphen, and the others in a space. A
    // note without a syllable adds one more space before the next word, so "one", nothing,
    // "thir-ty" gives "one  thir-ty ". The chord case ends in such a note and has no additional
    // space, as no word follows it.
    const char *ligne1, *ligne2;
  } const cas[] = {
      {"one after another",
       Noire("C", 4, parole("begin", "Hal")) + Noire("D", 4, parole("middle", "le")) +
           Noire("E", 4, parole("end", "lu")) + Noire("F", 4, parole("single", "jah")),
       "Hal-le-lu jah ", ""},
      {"a note without one", Noire("C", 4, parole("single", "one")) + Noire("D") + Noire("E", 4, parole("begin", "thir")) +
                                 Noire("F", 4, parole("end", "ty")),
       "one  thir-ty ", ""},
      {"a chord's second", Noire("C", 4, parole("single", "ah")) + accord + Noire("D", 4, parole("single", "la")) + Noire("E"),
       "ahoh la ", ""},
      {"two verses",
       Noire("C", 4, parole("single", "up") + parole("single", "down", 2)) + Noire("D", 4, parole("single", "and", 2)) +
           Noire("E", 4, parole("single", "on")) + Noire("F", 4, parole("single", "off") + parole("single", "out", 2)),
       "up  on off ", "down and  out "},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FreeDoc(doc);
    doc = NewDoc();
    ASSERT_TRUE(Import(UnePartie({c.mesure})));
    PorteeHandle staff = (*Score())->staves[0];
    const char* lignes[] = {c.ligne1, c.ligne2};
    for (int16_t l = 0; l < 2; ++l) {
      // A verse without any text may have no block at all, so null counts as the empty string that
      // the one-verse cases expect for the second line.
      const char* t = GetTextBlockData(staff, BlocTexteParoles, 0, l, nullptr);
      EXPECT_EQ(std::string(t != nullptr ? StyledTextPlainPart(t) : ""), lignes[l]) << l;
    }
  }
}
