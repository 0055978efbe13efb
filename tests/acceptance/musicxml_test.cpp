// MusicXML files from another program opened in the real program: through File > Open and
// from the command line, then saved in the native format, saved as MusicXML and as a MusicXML
// container, and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <cstdio>
#include <map>
#include <sstream>

#include "Seance.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/LignesParoles.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/layout/Vues.h"
#include "engine/links/ScoreLinks.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TableMesures.h"
#include "engine/text/OSTTEXT.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "support/FilesAndPrograms.h"
// The saved score is read back as the program reads it, its instruments freed with it.
#include "support/ModelObservers.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

constexpr int16_t kItemEnregistrerSous = 7;
const std::string kFixture = testsupport::SourceDir() + "/tests/corpus/musicxml/piano_flute.musicxml";

// The notes the independent reader lists in a MusicXML file: (part, staff, start, duration,
// pitch), the voice left out.
std::vector<std::array<int, 5>> NotesOracle(const std::string& path, const std::string& out) {
  EXPECT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", path}, out), 0);
  std::istringstream in(testsupport::ReadFileText(out));
  std::vector<std::array<int, 5>> v;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("staves", 0) == 0) continue;
    std::istringstream l(line);
    int part, staff, voice, start, duration, pitch;
    l >> part >> staff >> voice >> start >> duration >> pitch;
    v.push_back({part, staff, start, duration, pitch});
  }
  std::sort(v.begin(), v.end());
  return v;
}

// xmllint's complaints about the file against the schema and against the DTD of its
// DOCTYPE, both resolved through the local catalog.
std::string Validation(const std::string& path, const std::string& out) {
  const std::string data = "/work/shared/data/musicxml-4.0/";
  testsupport::RunProgram({"sh", "-c",
                           "XML_CATALOG_FILES=\"$0catalog.xml\" xmllint --noout --nonet --schema \"$0musicxml.xsd\" \"$1\" "
                           "2>&1 | grep -v ' validates$'; XML_CATALOG_FILES=\"$0catalog.xml\" xmllint --noout --nonet --valid \"$1\" 2>&1",
                           data, path},
                          out);
  return testsupport::ReadFileText(out);
}

// The notes of the fixture's program staves (flute; piano upper staff's two voices; piano
// lower staff), as the independent reader lists them.
std::vector<std::vector<NoteLue>> NotesAttendues(const std::string& dossier) {
  const std::string out = dossier + "/oracle.txt";
  EXPECT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", kFixture}, out), 0);
  std::istringstream in(testsupport::ReadFileText(out));
  std::vector<std::vector<NoteLue>> staves(4);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("staves", 0) == 0) continue;
    std::istringstream l(line);
    int part, staff, voice, start, duration, pitch;
    l >> part >> staff >> voice >> start >> duration >> pitch;
    const int index = part == 0 ? 0 : staff == 1 ? voice : 3;
    staves[static_cast<size_t>(index)].push_back(NoteLue{start, pitch, duration});
  }
  for (auto& s : staves)
    std::sort(s.begin(), s.end(), [](const NoteLue& a, const NoteLue& b) {
      return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
    });
  return staves;
}

// The notes of a staff (its rests left out) in time and pitch order.
std::vector<NoteLue> Triees(std::vector<NoteLue> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](const NoteLue& n) { return n.pitch < 0; }), v.end());
  std::sort(v.begin(), v.end(), [](const NoteLue& a, const NoteLue& b) {
    return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
  });
  return v;
}

// The flute's heads on the screen after its staff's header, left to right.
std::vector<PixelHead> TetesFlute(const Image& ecran) {
  const std::vector<PixelStaff> staves = Portees(ecran, 300);
  std::vector<PixelHead> tetes;
  if (staves.empty()) return tetes;
  for (const PixelHead& h : testsupport::FindPixelHeads(ecran, staves))
    if (h.staff == 0 && h.cx > staves[0].left + 6 * staves[0].space) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  return tetes;
}

// The flute's first bar on the screen: its staff is the top one and its first four heads
// stand on G5, A5, B5 and C6.
void VerifieFlute(const Image& ecran, const char* comment) {
  SCOPED_TRACE(comment);
  const std::vector<PixelStaff> staves = Portees(ecran, 300);
  ASSERT_EQ(staves.size(), 3u) << "the flute, the piano's upper and lower staves";
  const std::vector<PixelHead> tetes = TetesFlute(ecran);
  ASSERT_GE(tetes.size(), 4u);
  const int pas[] = {PasSolUt('g', 5, false), PasSolUt('a', 5, false), PasSolUt('b', 5, false), PasSolUt('c', 6, false)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tetes[static_cast<size_t>(i)].step, pas[i]) << "head " << i;
}

// The fixture copied into the user's documents folder, where File > Open starts; the program,
// copied beside the working folder, starts with no score; `ouvert` gets the settled screen.
void OuvreParFichierOuvrir(Seance& s, Image* ouvert) {
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  std::filesystem::copy_file(kFixture, s.p.home.path + "/Vorlane Documents/piano_flute.musicxml");
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+o"); })) << "Ctrl+O showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"type", "--delay", "60", "piano_flute"});
  const Image tape = s.AttendStable();
  if (!s.Change([&] { testsupport::Xdotool({"key", "Return"}); }, ouvert, 15000)) {
    s.Garde(tape, "musicxml-open-typed");
    s.Garde(*ouvert, "musicxml-open-return");
    FAIL() << "Return opened nothing";
  }
  s.AttendStable(15000);
  *ouvert = s.VueDefilee();
  ASSERT_FALSE(ouvert->pixels.empty()) << "Score > Page view changed nothing";
}

// File > Save as... under the name given (its extension picks the format), in the opened file's folder.
void EnregistreSousNatif(Seance& s, const std::string& vor) {
  ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, kItemEnregistrerSous)); })) << "Save as showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", fs::path(vor).filename().string()});
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return fs::exists(vor); });
  if (!fs::exists(vor)) s.Garde(s.AttendStable(), "musicxml-saved");
  ASSERT_TRUE(fs::exists(vor)) << "Save as wrote no " << vor;
}

TEST_F(Acceptance, AMusicXmlFileOpensThroughFileOpenAndSavesAsANativeScore) {
  Seance s;
  Image ouvert;
  OuvreParFichierOuvrir(s, &ouvert);
  if (HasFatalFailure()) return;
  VerifieFlute(ouvert, "opened");
  if (HasFailure()) s.Garde(ouvert, "musicxml-opened");
  const std::string vor = s.p.home.path + "/Vorlane Documents/piano.vor";
  EnregistreSousNatif(s, vor);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  // The native file read back holds the independent reader's notes on the right staves.
  const std::vector<std::vector<NoteLue>> attendues = NotesAttendues(s.travail.path);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Triees(testsupport::NotesPortee(vor, i)), attendues[static_cast<size_t>(i)]) << "staff " << i;

  // A second start on the saved file shows the same staves, and the flute's heads on the
  // same lines and spaces.
  Seance t;
  t.p.CopieDans(t.travail.path);
  ASSERT_TRUE(t.Demarre(true, {vor})) << t.p.TexteErreurs();
  t.AttendStable(15000);
  const Image revu = t.VueDefilee();
  const std::vector<PixelStaff> avant = Portees(ouvert, 300), apres = Portees(revu, 300);
  ASSERT_EQ(apres.size(), avant.size());
  for (size_t i = 0; i < avant.size(); ++i) EXPECT_NEAR(apres[i].Top(), avant[i].Top(), 1) << "staff " << i;
  VerifieFlute(revu, "reopened");
  if (HasFailure()) t.Garde(revu, "musicxml-reopened");
  t.QuitteSansSauver();
}

TEST_F(Acceptance, AScoreSavesAsMusicXmlAndAsAContainerThatOpensAgain) {
  Seance s;
  Image ouvert;
  OuvreParFichierOuvrir(s, &ouvert);
  if (HasFatalFailure()) return;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/";
  const std::string xml = dossier + "out.musicxml", mxl = dossier + "out.mxl";
  EnregistreSousNatif(s, xml);
  if (HasFatalFailure()) return;
  EnregistreSousNatif(s, mxl);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  // Well formed and valid; the container holds the same text, then its manifest, deflated at
  // the highest level with the program's comment.
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", xml}), 0);
  EXPECT_EQ(Validation(xml, s.travail.Sub("lint.txt")), "");
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", mxl}), 0);
  testsupport::RunProgram({"zipinfo", "-1", mxl}, s.travail.Sub("list.txt"));
  EXPECT_EQ(testsupport::ReadFileText(s.travail.Sub("list.txt")), "out.xml\nMETA-INF/container.xml\n");
  testsupport::RunProgram({"zipinfo", "-v", mxl}, s.travail.Sub("info.txt"));
  const std::string info = testsupport::ReadFileText(s.travail.Sub("info.txt"));
  for (const char* line : {"compression sub-type (deflation):               maximum", "Vorlane Music File"}) {
    size_t n = 0;
    for (size_t at = info.find(line); at != std::string::npos; at = info.find(line, at + 1)) ++n;
    EXPECT_EQ(n, 2u) << line;
  }
  testsupport::RunProgram({"unzip", "-p", mxl, "out.xml"}, s.travail.Sub("entry.xml"));
  EXPECT_EQ(testsupport::ReadFileText(s.travail.Sub("entry.xml")), testsupport::ReadFileText(xml));
  // The independent reader finds the fixture's notes in what the program wrote.
  EXPECT_EQ(NotesOracle(xml, s.travail.Sub("written.txt")), NotesOracle(kFixture, s.travail.Sub("fixture.txt")));

  // A second start on the container shows the same staves, and the flute's heads on the same
  // lines and spaces.
  Seance t;
  t.p.CopieDans(t.travail.path);
  ASSERT_TRUE(t.Demarre(true, {mxl})) << t.p.TexteErreurs();
  t.AttendStable(15000);
  const Image revu = t.VueDefilee();
  const std::vector<PixelStaff> avant = Portees(ouvert, 300), apres = Portees(revu, 300);
  ASSERT_EQ(apres.size(), avant.size());
  for (size_t i = 0; i < avant.size(); ++i) EXPECT_NEAR(apres[i].Top(), avant[i].Top(), 1) << "staff " << i;
  VerifieFlute(revu, "container reopened");
  if (HasFailure()) t.Garde(revu, "musicxml-container-reopened");
  t.QuitteSansSauver();
}

// A flute over a braced piano pair, 12 bars, written through the native writer: a title and a
// composer, two sharps then one flat from bar 5, a repeat with first and second endings over
// bars 9 to 11, piano chords, a tie and a slur on the flute, an f and a crescendo, one lyric
// line and chord symbols (bars parted by "/" in the texts). `notes` gets (part, staff, start, duration, pitch) of every note.
bool EcritChanson(const std::string& path, std::vector<std::array<int, 5>>* notes) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  if (d == nullptr) return false;
  PartitionHandle score = NouvellePartition(d);
  std::snprintf(d->fichier.titles[0].text, sizeof d->fichier.titles[0].text, "%s", "Export song");
  std::snprintf(d->fichier.titles[1].text, sizeof d->fichier.titles[1].text, "%s", "A. Composer");
  SuspendCalculs(score);
  AjouteMesuresFin(score, 12);
  (*score)->measureCount = 12;
  PorteeHandle flute = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle haut = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  auto ajoute = [&](PorteeHandle staff, int part, int n, int pitch, int32_t start, int32_t duration, bool chord) {
    const int32_t i = (*staff)->eventCount;
    if (!InsereEvenement(staff, i)) return false;
    EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i;
    InitSymbole(ev, static_cast<int8_t>(pitch), duration);
    if (chord) ev->flags |= EvtChaine;
    notes->push_back({part, n, start, duration, pitch});
    return true;
  };
  bool ok = flute != nullptr && haut != nullptr && bas != nullptr;
  const int melodie[8] = {74, 76, 78, 79, 81, 79, 78, 76};
  for (int m = 0; m < 12 && ok; ++m)
    for (int b = 0; b < 4 && ok; ++b) {
      const int32_t t = (4 * m + b) * kNoire;
      // Bar 2 ends on the note that the tie holds into bar 3.
      const int pitch = m == 2 && b == 0 ? 76 : melodie[(4 * m + b) % 8];
      ok = ajoute(flute, 0, 1, pitch, t, kNoire, false);
    }
  for (int m = 0; m < 12 && ok; ++m) {
    const int32_t t = 4 * m * kNoire;
    ok = ajoute(haut, 1, 1, 62, t, 2 * kNoire, true) && ajoute(haut, 1, 1, 66, t, 2 * kNoire, false) &&
         ajoute(haut, 1, 1, 67, t + 2 * kNoire, 2 * kNoire, true) && ajoute(haut, 1, 1, 71, t + 2 * kNoire, 2 * kNoire, false) &&
         ajoute(bas, 1, 2, 43 + (m % 3), t, 4 * kNoire, false);
  }
  ReprendCalculs(score);
  if (!ok) return false;
  ArmureRecord deux, bemol;
  InitArmureDefaut(&deux);
  InitArmure(2, ModeMajeur, &deux);
  InitArmureDefaut(&bemol);
  InitArmure(8, ModeMajeur, &bemol);
  for (PorteeHandle staff : {flute, haut, bas}) {
    ChangeArmurePortee(score, staff, 0, &deux, TranspositionAucune);
    ChangeArmurePortee(score, staff, 4, &bemol, TranspositionAucune);
    // Shown at its bar, as the program's own key tools leave it.
    AppliqueAuxPortees(score, staff, 4, 2, 2);
  }
  AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 1, 2, 0);
  AjouteActionMesureType(score, 3, 8, true, false);
  AjouteActionMesureType(score, 9, 9, true, false);
  AjouteActionMesureType(score, 4, 9, false, false);
  AjouteActionMesureType(score, 10, 9, false, false);
  AjouteActionMesureType(score, 9, 10, true, false);
  // The tie from the last note of bar 2 into bar 3, a slur over the first three notes.
  SetLiaisonDebut(flute, 7, 401, nullptr, JeuLiaisons);
  SetLiaisonFin(flute, 8, 401, nullptr, JeuLiaisons);
  FormeNouvelleLiaison(flute, 7, flute, 8);
  SetLiaisonDebut(flute, 0, 402, nullptr, JeuLiaisons);
  SetLiaisonFin(flute, 2, 402, nullptr, JeuLiaisons);
  // The slur tool's default shape, arched above the heads.
  SetLiaisonCouleeDefaut(flute, 0, JeuLiaisons);
  SetSensLiaison(flute, 0, true);
  // Drawn with the default thickness, as the link tools give it.
  SetValeurLiaisonCoulee(flute, 7, 10);
  SetValeurLiaisonCoulee(flute, 0, 10);
  (*flute)->lyricsFlag = 1;
  (*flute)->secondTextLine = 1;
  (*flute)->fichier.IsChord = 1;
  const std::string paroles = "la-la la_/lo", accords = "Cm7 G7/D";
  SetScoreTextElement(flute, 1, paroles.data(), static_cast<int32_t>(paroles.size()), nullptr, false);
  SetScoreTextElement(flute, 2, accords.data(), static_cast<int32_t>(accords.size()), nullptr, false);
  const int32_t nuances[2][3] = {{8, 0, kNoire}, {1, 4 * kNoire, 7 * kNoire}};
  for (const auto& n : nuances) {
    const int16_t k = AjouteNuance(flute);
    if (k < 0) return false;
    InitNuance(GetNuance(flute, k), n[0]);
    GetNuance(flute, k)->AreaLeft = n[1];
    GetNuance(flute, k)->AreaRight = n[2];
    // Under the staff, where the dynamics tool puts a click below it.
    GetNuance(flute, k)->AreaTop = 30;
    GetNuance(flute, k)->AreaBottom = 44;
  }
  std::sort(notes->begin(), notes->end());
  return testsupport::EcritEtLibereDocument(path, d);
}

// The steps of every staff's filled heads on the screen after its header, left to right.
std::vector<std::vector<int>> PasParPortee(const Image& ecran) {
  const std::vector<PixelStaff> staves = Portees(ecran, 300);
  std::vector<std::vector<PixelHead>> tetes(staves.size());
  // Blobs far below or above the lines are marks (the "f" under the flute), not heads.
  for (const PixelHead& h : testsupport::FindPixelHeads(ecran, staves))
    if (h.staff >= 0 && static_cast<size_t>(h.staff) < staves.size() && h.cx > staves[static_cast<size_t>(h.staff)].left + 8 * staves[static_cast<size_t>(h.staff)].space &&
        h.step >= -6 && h.step <= 14)
      tetes[static_cast<size_t>(h.staff)].push_back(h);
  std::vector<std::vector<int>> pas;
  for (auto& t : tetes) {
    std::sort(t.begin(), t.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx != b.cx ? a.cx < b.cx : a.step < b.step; });
    std::vector<int> v;
    for (const PixelHead& h : t) v.push_back(h.step);
    pas.push_back(v);
  }
  return pas;
}

TEST_F(Acceptance, AWrittenScoreSavesAsMusicXmlAndAContainerWithItsMarksAndOpensAgain) {
  Seance s;
  const std::string chanson = s.travail.path + "/Song.vor";
  std::vector<std::array<int, 5>> notes;
  ASSERT_TRUE(EcritChanson(chanson, &notes));
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre(true, {chanson})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const Image ouvert = s.VueDefilee();
  ASSERT_FALSE(ouvert.pixels.empty());
  // Save as starts in the opened file's folder.
  const std::string dossier = s.travail.path + "/";
  const std::string xml = dossier + "out.musicxml", mxl = dossier + "out.mxl";
  EnregistreSousNatif(s, xml);
  if (HasFatalFailure()) return;
  EnregistreSousNatif(s, mxl);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", xml}), 0);
  EXPECT_EQ(Validation(xml, s.travail.Sub("lint.txt")), "");
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", mxl}), 0);
  testsupport::RunProgram({"zipinfo", "-1", mxl}, s.travail.Sub("list.txt"));
  EXPECT_EQ(testsupport::ReadFileText(s.travail.Sub("list.txt")), "out.xml\nMETA-INF/container.xml\n");
  testsupport::RunProgram({"zipinfo", "-v", mxl}, s.travail.Sub("info.txt"));
  const std::string info = testsupport::ReadFileText(s.travail.Sub("info.txt"));
  for (const char* line : {"compression sub-type (deflation):               maximum", "Vorlane Music File"}) {
    size_t n = 0;
    for (size_t at = info.find(line); at != std::string::npos; at = info.find(line, at + 1)) ++n;
    EXPECT_EQ(n, 2u) << line;
  }
  testsupport::RunProgram({"unzip", "-p", mxl, "out.xml"}, s.travail.Sub("entry.xml"));
  EXPECT_EQ(Validation(s.travail.Sub("entry.xml"), s.travail.Sub("lint2.txt")), "");
  // The independent reader finds the written notes and marks.
  EXPECT_EQ(NotesOracle(xml, s.travail.Sub("written.txt")), notes);
  ASSERT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", "--marks", xml},
                                    s.travail.Sub("marks.txt")),
            0);
  std::vector<std::string> marques;
  std::istringstream in(testsupport::ReadFileText(s.travail.Sub("marks.txt")));
  for (std::string line; std::getline(in, line);)
    if (line.find_first_of("0123456789") != 0 && line.rfind("staves", 0) != 0) marques.push_back(line);
  const std::vector<std::string> attendues = {
      "dynamics 0 0 f",          "harmony 0 0 C minor-seventh -", "harmony 0 161280 D major -",      "harmony 0 40320 G dominant -",
      "lyric 0 0 begin la",      "lyric 0 161280 single lo",      "lyric 0 40320 end la",
      "lyric 0 80640 single la", "slur 0 0 start",                "slur 0 80640 stop",
      "tied 0 282240 start",     "tied 0 322560 stop"};
  std::sort(marques.begin(), marques.end());
  EXPECT_EQ(marques, attendues);
  const std::string texte = testsupport::ReadFileText(xml);
  EXPECT_NE(texte.find("<work-title>Export song</work-title>"), std::string::npos);
  EXPECT_NE(texte.find("<creator type=\"composer\">A. Composer</creator>"), std::string::npos);
  EXPECT_NE(texte.find("<wedge type=\"crescendo\""), std::string::npos);
  EXPECT_NE(texte.find("<fifths>2</fifths>"), std::string::npos);
  EXPECT_NE(texte.find("<fifths>-1</fifths>"), std::string::npos);
  EXPECT_NE(texte.find("<ending type=\"start\" number=\"2\"/>"), std::string::npos);
  EXPECT_NE(texte.find("<repeat direction=\"backward\" times=\"2\"/>"), std::string::npos);

  // A second start on the container shows the same staves with the same heads.
  Seance t;
  t.p.CopieDans(t.travail.path);
  ASSERT_TRUE(t.Demarre(true, {mxl})) << t.p.TexteErreurs();
  t.AttendStable(15000);
  const Image revu = t.VueDefilee();
  const std::vector<PixelStaff> avant = Portees(ouvert, 300), apres = Portees(revu, 300);
  EXPECT_EQ(apres.size(), avant.size());
  const std::vector<std::vector<int>> pasAvant = PasParPortee(ouvert), pasApres = PasParPortee(revu);
  ASSERT_EQ(pasApres.size(), pasAvant.size());
  // The flute's filled heads are found on both screens; the piano's hollow ones are not.
  ASSERT_FALSE(pasAvant.empty());
  EXPECT_GE(std::min(pasAvant[0].size(), pasApres[0].size()), 8u);
  for (size_t i = 0; i < pasAvant.size(); ++i) {
    const size_t n = std::min(pasAvant[i].size(), pasApres[i].size());
    EXPECT_EQ(std::vector<int>(pasApres[i].begin(), pasApres[i].begin() + static_cast<long>(n)),
              std::vector<int>(pasAvant[i].begin(), pasAvant[i].begin() + static_cast<long>(n)))
        << "staff " << i;
  }
  if (HasFailure()) s.Garde(ouvert, "song-opened"), t.Garde(revu, "song-reopened");
  t.QuitteSansSauver();
}

// Eight quarters and their words typed in the lyrics editor as a musician types them (a blank
// after each hyphen), saved as MusicXML: every syllable reaches the file on its note with its
// place in its word, and the file validates.
TEST_F(Acceptance, LyricsTypedInTheProgramAreSavedAsMusicXmlWithEverySyllable) {
  constexpr int16_t kMenuStaves = 1003, kItemLyrics = 7;
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f", "g", "a", "b", "c"});
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuStaves, kItemLyrics)) << "Staves > Lyrics... opened nothing";
  testsupport::Xdotool({"type", "--delay", "40", "Ev-en-ing falls,/the day/"});
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("KP_Enter"); })) << "Enter left the lyrics editor open";
  const Image ecran = s.AttendStable();
  const std::string xml = s.DossierMusique() + "words.musicxml";
  EnregistreSousNatif(s, xml);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_EQ(Validation(xml, s.travail.Sub("lint.txt")), "");
  ASSERT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", "--marks", xml},
                                    s.travail.Sub("marks.txt")),
            0);
  std::vector<std::string> syllables;
  std::istringstream in(testsupport::ReadFileText(s.travail.Sub("marks.txt")));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("lyric ", 0) == 0) syllables.push_back(line);
  std::sort(syllables.begin(), syllables.end(), [](const std::string& a, const std::string& b) {
    return std::stol(a.substr(a.find(' ', 6) + 1)) < std::stol(b.substr(b.find(' ', 6) + 1));
  });
  EXPECT_EQ(syllables, (std::vector<std::string>{"lyric 0 0 begin Ev", "lyric 0 40320 middle en", "lyric 0 80640 end ing",
                                                 "lyric 0 120960 single falls,", "lyric 0 161280 single the",
                                                 "lyric 0 201600 single day"}));
  if (HasFailure()) s.Garde(ecran, "typed-lyrics");
}

// Three eighths typed into the new piano score leave five eighths of the 4/4 bar: the saved
// MusicXML fills them with plain rests (an eighth up to the beat, then a half), as a musician
// writes them, and not with a whole rest in a tuplet the score does not have.
TEST_F(Acceptance, TheRestOfATypedBarIsSavedAsMusicXmlAsPlainRests) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Choisit("4");
  ASSERT_TRUE(s.Touches({"c", "d", "e"}));
  const std::string xml = s.DossierMusique() + "eighths.musicxml";
  EnregistreSousNatif(s, xml);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_EQ(Validation(xml, s.travail.Sub("lint.txt")), "");
  const std::string texte = testsupport::ReadFileText(xml);
  const size_t debut = texte.find("<measure number=\"1\""), fin = texte.find("</measure>", debut);
  ASSERT_NE(debut, std::string::npos);
  std::string mesure = texte.substr(debut, fin - debut);
  mesure.erase(std::remove(mesure.begin(), mesure.end(), '\t'), mesure.end());
  EXPECT_EQ(mesure.find("<time-modification>"), std::string::npos) << mesure;
  const size_t croche = mesure.find("<rest>"), blanche = mesure.find("<rest", croche + 1);
  ASSERT_NE(blanche, std::string::npos) << mesure;
  EXPECT_NE(mesure.find("<duration>3360</duration>\n<voice>1</voice>\n<type>eighth</type>", croche), std::string::npos) << mesure;
  EXPECT_NE(mesure.find("<duration>13440</duration>\n<voice>1</voice>\n<type>half</type>", blanche), std::string::npos) << mesure;
}

TEST_F(Acceptance, AnImportedScoreKeepsItsSpacingWhenSavedAndOpenedAgain) {
  Seance s;
  Image ouvert;
  OuvreParFichierOuvrir(s, &ouvert);
  if (HasFatalFailure()) return;
  const std::string vor = s.p.home.path + "/Vorlane Documents/piano.vor";
  EnregistreSousNatif(s, vor);
  if (HasFatalFailure()) return;
  s.Quitte();
  Seance t;
  t.p.CopieDans(t.travail.path);
  ASSERT_TRUE(t.Demarre(true, {vor})) << t.p.TexteErreurs();
  t.AttendStable(15000);
  const Image revu = t.VueDefilee();
  t.QuitteSansSauver();
  // The flute's heads stand where they stood after the import.
  const std::vector<PixelHead> avant = TetesFlute(ouvert), apres = TetesFlute(revu);
  EXPECT_EQ(apres.size(), avant.size());
  for (size_t i = 0; i < std::min(avant.size(), apres.size()); ++i)
    EXPECT_NEAR(apres[i].cx, avant[i].cx, 1) << "head " << i;
  if (HasFailure()) s.Garde(ouvert, "musicxml-imported"), t.Garde(revu, "musicxml-reopened");
}

TEST_F(Acceptance, AnMxlNamedOnTheCommandLineOpensThroughItsContainer) {
  Seance s;
  const std::string pack = s.travail.Sub("pack");
  fs::create_directories(pack + "/META-INF");
  fs::create_directories(pack + "/score");
  testsupport::WriteFileText(pack + "/META-INF/container.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container><rootfiles>"
                             "<rootfile full-path=\"score/piano.xml\"/></rootfiles></container>");
  fs::copy_file(kFixture, pack + "/score/piano.xml");
  const std::string mxl = s.travail.path + "/piano.mxl";
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd \"$0\" && zip -qr \"$1\" META-INF score", pack, mxl}), 0);
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre(true, {mxl})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const Image ecran = s.VueDefilee();
  VerifieFlute(ecran, "mxl");
  if (HasFailure()) s.Garde(ecran, "mxl-opened");
  s.QuitteSansSauver();
}

// An .mxl of an outside producer named on the command line: its two staves on the screen,
// the flute's first bar on C5, D5, E5 and F5, and, saved in the native format, the notes of
// the MIDI text it was made from.
TEST_F(Acceptance, AnOutsideProducersMxlNamedOnTheCommandLineGivesItsNotes) {
  Seance s;
  const std::string source = testsupport::SourceDir() + "/tests/corpus/musicxml/producer/duo";
  const std::string dossier = s.travail.path;
  const std::string mxl = dossier + "/duo.mxl";
  fs::copy_file(source + ".mxl", mxl);
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre(true, {mxl})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const Image ecran = s.VueDefilee();
  const std::vector<PixelStaff> staves = Portees(ecran, 300);
  EXPECT_EQ(staves.size(), 2u) << "the flute and the cello";
  const std::vector<PixelHead> tetes = TetesFlute(ecran);
  ASSERT_GE(tetes.size(), 4u);
  const int pas[] = {PasSolUt('c', 5, false), PasSolUt('d', 5, false), PasSolUt('e', 5, false), PasSolUt('f', 5, false)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tetes[static_cast<size_t>(i)].step, pas[i]) << "head " << i;
  if (HasFailure()) s.Garde(ecran, "producer-mxl-opened");
  // Save as starts in the opened file's folder.
  const std::string vor = dossier + "/duo.vor";
  EnregistreSousNatif(s, vor);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  // The notes of the CSV text (480 ticks a quarter there), track 2 on staff 0, track 3 on 1.
  std::vector<std::vector<NoteLue>> attendues(2);
  std::map<std::pair<int, int>, int> ouvertes;
  std::istringstream in(testsupport::ReadFileText(source + ".csv"));
  for (std::string line; std::getline(in, line);) {
    int track = 0, tick = 0, channel = 0, pitch = 0, velocity = 0;
    char kind[32] = {};
    if (std::sscanf(line.c_str(), "%d, %d, %31[A-Za-z_], %d, %d, %d", &track, &tick, kind, &channel, &pitch, &velocity) != 6 ||
        std::string(kind) != "Note_on_c")
      continue;
    if (velocity > 0) {
      ouvertes[{track, pitch}] = tick;
    } else {
      const int debut = ouvertes[{track, pitch}];
      attendues[static_cast<size_t>(track - 2)].push_back(NoteLue{debut * 84, pitch, (tick - debut) * 84});
    }
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(attendues[static_cast<size_t>(i)].size(), 50u);
    EXPECT_EQ(Triees(testsupport::NotesPortee(vor, i)), Triees(attendues[static_cast<size_t>(i)])) << "staff " << i;
  }
}

// Score > Zoom and its items "65 %" and "Whole page".
constexpr int16_t kItemZoom = 10, kMenuZoom = 134, kItemZoom65 = 9, kItemPageEntiere = 14;

// A page of the page view: its paper's extent in the capture, and whether the view's right
// edge cuts it.
struct PageVue {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool coupee = false;
};

bool Papier(const Image& image, int x, int y) {
  const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
  return ((p >> 16) & 0xFF) > 225 && ((p >> 8) & 0xFF) > 225 && (p & 0xFF) > 225;
}

// The pages shown, left to right: the runs of paper wider than 100 pixels on a row of their
// top margin (their frames and the desk part them), each down to the frame below it.
std::vector<PageVue> PagesVues(const Image& image) {
  auto runs = [&](int y) {
    std::vector<PageVue> v;
    for (int x = 0; x < image.width;) {
      if (!Papier(image, x, y)) {
        ++x;
        continue;
      }
      int fin = x;
      while (fin + 1 < image.width && Papier(image, fin + 1, y)) ++fin;
      if (fin - x >= 100) v.push_back(PageVue{x, fin, y, y, fin >= image.width - 25});
      x = fin + 1;
    }
    return v;
  };
  for (int y = 46; y + 8 < image.height - 40; ++y) {
    if (runs(y).empty()) continue;
    std::vector<PageVue> pages = runs(y + 8);
    for (PageVue& p : pages) {
      int bas = y;
      while (bas + 1 < image.height && Papier(image, p.left + 3, bas + 1)) ++bas;
      p.top = y;
      p.bottom = bas;
    }
    return pages;
  }
  return {};
}

Image DecoupePage(const Image& image, const PageVue& p) {
  return testsupport::Decoupe(image, p.left, p.top, p.right - p.left + 1, p.bottom - p.top + 1);
}

// The scenario's pages in the page view: at the whole-page zoom pages 1 and 2 stand whole (the
// window cuts the third) and match their goldens, and the view scrolls to the whole third, which
// matches its own;
// at 65 % the three pages stand side by side, no more.
void VerifiePagesNotation(Seance& s, const char* quand) {
  SCOPED_TRACE(quand);
  ASSERT_TRUE(s.SousMenu(kMenuPartition, kItemZoom, kMenuZoom, kItemPageEntiere)) << "Whole page changed nothing";
  Image entieres = s.AttendStable();
  std::vector<PageVue> pages = PagesVues(entieres);
  ASSERT_GE(pages.size(), 2u) << "the pages are not in view";
  // The ties over the system breaks (the violin's bars 2 to 3, the bass's bars 10 to 11) stand
  // in halves on both sides of the break.
  ASSERT_FALSE(pages[0].coupee) << "page 1";
  ASSERT_FALSE(pages[1].coupee) << "page 2";
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/notation_page1", DecoupePage(entieres, pages[0]), 40, 300));
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/notation_page2", DecoupePage(entieres, pages[1]), 40, 300));
  // A click in the scroll bar's track right of its thumb scrolls towards the end.
  const Image debut = entieres;
  for (int clic = 0; clic < 6 && !pages.empty() && pages.back().coupee; ++clic) {
    s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Point{static_cast<int16_t>(entieres.height - 13), static_cast<int16_t>(entieres.width - 60)}); });
    entieres = s.AttendStable();
    pages = PagesVues(entieres);
  }
  ASSERT_FALSE(pages.empty());
  ASSERT_FALSE(pages.back().coupee) << "the view does not scroll to the last page";
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/notation_page3", DecoupePage(entieres, pages.back()), 40, 300));
  ASSERT_TRUE(s.SousMenu(kMenuPartition, kItemZoom, kMenuZoom, kItemZoom65)) << "65 % changed nothing";
  const Image trois = s.AttendStable();
  const std::vector<PageVue> toutes = PagesVues(trois);
  EXPECT_EQ(toutes.size(), 3u) << "the page count";
  EXPECT_TRUE(!toutes.empty() && !toutes.back().coupee) << "a fourth page would follow the third";
  if (::testing::Test::HasFailure())
    s.Garde(debut, std::string("notation-pages-") + quand), s.Garde(entieres, std::string("notation-pages-end-") + quand),
        s.Garde(trois, std::string("notation-pages-65-") + quand);
}

// What a score holds, one line each, to compare two readings of it: staves, ties and slurs,
// both verses of the first bar, dynamics kinds, chord names and diagrams, the page texts and the
// titles.
std::string ResumePartition(DocumentPartition* d) {
  std::ostringstream o;
  PartitionHandle score = d->currentScore;
  o << "staves " << (*score)->staffCount << "\n";
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    int ties = 0, slurs = 0;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      BlocLiaison b;
      if (GetDonneesLiaison(staff, i, &b)) (b.typeLien == 2 ? ties : slurs)++;
    }
    o << "staff " << p << " ties " << ties << " slurs " << slurs << " dynamics";
    std::map<int, int> kinds;
    for (int32_t k = 0; k < NbNuances(staff); ++k) kinds[GetNuance(staff, k)->Type]++;
    for (const auto& [kind, n] : kinds) o << " " << kind << "x" << n;
    o << " diagrams " << NbDiagrammes(staff) << "\n";
    for (int16_t verse = 0; verse < 2 && (*staff)->lyricsFlag; ++verse)
      if (const char* t = GetTextBlockData(staff, BlocTexteParoles, 0, verse, nullptr))
        o << "  verse " << verse << " [" << StyledTextPlainPart(t) << "]\n";
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(staff, n); ++n)
      if (b->type == BlocTexteAccords && b->texte != nullptr) o << "  chords [" << StyledTextPlainPart(*b->texte) << "]\n";
  }
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i)
    if (const ObjetGraphiquePage* g = GetObjetGraphique(score, i); g->kind == 0 && g->data != nullptr)
      o << "page text " << g->pageNumber << " [" << StyledTextPlainPart(reinterpret_cast<const char*>(*g->data)) << "]\n";
  for (int t = 0; t < 3; ++t) o << "title " << t << " [" << d->fichier.titles[t].text << "]\n";
  return o.str();
}

// The scenario file named on the command line: saved in the native format, the score keeps its ties, slurs, grace note, marks, two verses, dynamics, hairpins,
// octave line, pedals, tempo mark, chord names and diagram, figured bass, paper and the credits
// as the document's title, subtitle and composer. A second start on it saves it as a
// container, and a third start on that gives the same staves, ties, slurs,
// verses, dynamics, chord names, titles and page texts.
TEST_F(Acceptance, AnImportedScoreIsTiedSlurredSungAndShadedOnTheFilesPagesWithItsTitle) {
  Seance s;
  const std::string xml = s.travail.path + "/notation.musicxml";
  fs::copy_file(testsupport::SourceDir() + "/tests/corpus/musicxml/scenario/notation.musicxml", xml);
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre(true, {xml})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  VerifiePagesNotation(s, "imported");
  if (HasFatalFailure()) return;
  const std::string vor = s.travail.Sub("notation.vor");  // the opened file's folder
  EnregistreSousNatif(s, vor);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  std::string resume;
  const bool lu = testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) {
    resume = ResumePartition(d);
    EXPECT_STREQ(d->fichier.titles[0].text, "Morning Song");
    EXPECT_STREQ(d->fichier.titles[1].text, "Ada Example");
    EXPECT_STREQ(d->fichier.titles[2].text, "for violin and piano");
    EXPECT_NE(d->fichier.PaperMode, 0);
    EXPECT_EQ(d->fichier.paper[0].right, 595);
    EXPECT_EQ(d->fichier.paper[0].bottom, 841);
    PorteeHandle violon = (*d->currentScore)->staves[0];
    int ties = 0, slurs = 0, graces = 0, marks = 0;
    for (int32_t i = 0; i < (*violon)->eventCount; ++i) {
      BlocLiaison b;
      if (GetDonneesLiaison(violon, i, &b)) (b.typeLien == 2 ? ties : slurs)++;
      const ObjetPortee* o = GetObjetSymbole(violon, i);
      if (o == nullptr) continue;
      for (const Appogiature& a : std::span(AppogiaturesLues(o), kAppogiaturesObjet)) graces += a.used;
      marks += NbMarquesObjet(o);
    }
    EXPECT_EQ(ties, 1);
    EXPECT_EQ(slurs, 6);
    EXPECT_EQ(graces, 1);
    EXPECT_EQ(marks, 12);  // a staccato and an accent in each odd bar
    EXPECT_EQ((*violon)->lyricsFlag, 1);
    EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(violon, BlocTexteParoles, 0, 0, nullptr)), "Sing a song of ");
    EXPECT_STREQ(StyledTextPlainPart(GetTextBlockData(violon, BlocTexteParoles, 0, 1, nullptr)), "Lift your voice in ");
    std::map<int, int> kinds;
    for (int32_t k = 0; k < NbNuances(violon); ++k) kinds[GetNuance(violon, k)->Type]++;
    EXPECT_EQ(kinds, (std::map<int, int>{{1, 1}, {2, 1}, {5, 1}, {8, 1}, {18, 1}, {22, 1}}));
    // The frame over bar 9 is a C diagram; the other chords are in the violin's chord-name line.
    ASSERT_EQ(NbDiagrammes(violon), 1);
    EXPECT_STREQ(GetDiagrammePorteeObjet(violon, 0)->chord.name, "C");
    std::string accords;
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(violon, n); ++n)
      if (b->type == BlocTexteAccords && b->texte != nullptr) accords += std::string(StyledTextPlainPart(*b->texte)) + "|";
    EXPECT_EQ(accords, "Am|Dm7|G7|");
    int pedales = 0, chiffrages = 0;
    for (int16_t p = 1; p < (*d->currentScore)->staffCount; ++p) {
      PorteeHandle staff = (*d->currentScore)->staves[p];
      for (int32_t k = 0; k < NbNuances(staff); ++k) pedales += GetNuance(staff, k)->Type >= 23;
      for (int32_t i = 0; i < (*staff)->eventCount; ++i)
        if (const ObjetPortee* o = GetObjetSymbole(staff, i)) chiffrages += NbMarquesObjet(o);
    }
    EXPECT_EQ(pedales, 2);
    EXPECT_EQ(chiffrages, 2 + 1);  // two figured basses and the last bar's fermata
  });
  EXPECT_TRUE(lu);

  // A second start on the native file, saved from there as a container.
  Seance t;
  t.p.CopieDans(t.travail.path);
  ASSERT_TRUE(t.Demarre(true, {vor})) << t.p.TexteErreurs();
  t.AttendStable(15000);
  VerifiePagesNotation(t, "reopened");
  if (HasFatalFailure()) return;
  // Save as offers the opened file's own folder.
  const std::string mxl = fs::path(vor).parent_path().string() + "/notation.mxl";
  EnregistreSousNatif(t, mxl);
  if (HasFatalFailure()) return;
  t.Quitte();
  EXPECT_EQ(t.p.status, 0) << t.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(t.p.TexteErreurs())) << t.p.TexteErreurs();

  // A third start on the container, saved again in the native format: what it holds reads as
  // the first save does (both verses, the three titles, no page text beside the footer the
  // document prints, the chord diagram).
  Seance u;
  u.p.CopieDans(u.travail.path);
  ASSERT_TRUE(u.Demarre(true, {mxl})) << u.p.TexteErreurs();
  u.AttendStable(15000);
  const std::string vor2 = fs::path(mxl).parent_path().string() + "/notation2.vor";
  EnregistreSousNatif(u, vor2);
  if (HasFatalFailure()) return;
  u.Quitte();
  EXPECT_EQ(u.p.status, 0) << u.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(u.p.TexteErreurs())) << u.p.TexteErreurs();
  std::string resume2;
  EXPECT_TRUE(testsupport::AvecDocumentDuFichier(vor2, [&](DocumentPartition* d) { resume2 = ResumePartition(d); }));
  EXPECT_EQ(resume2, resume);
}

// An imported bar whose beams join a stem up to a stem down (C4 up to A5 down, then A5 down to
// C4 up, the stems as the file gives them), then a plain beamed pair and a quarter, at 200 %:
// every stem keeps its plain length of about 3.5 spaces, on the file's side, and the kneed
// beams stand between the heads.
TEST_F(Acceptance, BeamsBetweenStemsUpAndDownOfAnImportedBarStandBetweenTheHeads) {
  Seance s;
  const std::string chemin = s.travail.path + "/Knees.musicxml";
  auto note = [](const char* step, int octave, const char* stem, const char* beam, int duree, const char* type) {
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duree) + "</duration><voice>1</voice><type>" + type +
           "</type><stem>" + stem + "</stem>" + (*beam ? std::string("<beam number=\"1\">") + beam + "</beam>" : "") +
           "</note>";
  };
  std::string texte =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
      "<part-name>Flute</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes>"
      "<divisions>2</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
      "<clef><sign>G</sign><line>2</line></clef></attributes>";
  texte += note("C", 4, "up", "begin", 1, "eighth") + note("A", 5, "down", "end", 1, "eighth") +
           note("A", 5, "down", "begin", 1, "eighth") + note("C", 4, "up", "end", 1, "eighth") +
           note("G", 4, "up", "begin", 1, "eighth") + note("G", 4, "up", "end", 1, "eighth") +
           note("C", 5, "down", "", 2, "quarter");
  texte += "</measure></part></score-partwise>";
  ASSERT_TRUE(testsupport::WriteFileText(chemin, texte));
  ASSERT_GT(OuvreEtAgrandit(s, chemin).width, 0) << s.p.TexteErreurs();
  ASSERT_TRUE(s.SousMenu(kMenuPartition, kItemZoom, kMenuZoom, 4)) << "200 % changed nothing";
  // The pointer in the margin (no insertion preview), the view back at the bar's start.
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "5", "300"});
  s.Touche("Home");
  const Image vue = s.AttendStable();
  const std::vector<PixelStaff> portees = Portees(vue);
  ASSERT_GE(portees.size(), 1u);
  const PixelStaff& p = portees[0];
  std::vector<PixelHead> tetes;
  for (const PixelHead& h : testsupport::FindPixelHeads(vue, portees))
    if (h.staff == 0 && h.stem != 0 && std::abs(h.cy - (p.Top() + p.Bottom()) / 2) < 5 * p.space) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  // The notes are the last heads with a stem (the clef's blobs come first).
  if (tetes.size() < 7u) s.Garde(vue, "kneed-beams");
  ASSERT_GE(tetes.size(), 7u);
  tetes.erase(tetes.begin(), tetes.end() - 7);
  const struct {
    int step, stem;
  } attendu[] = {{-2, 1}, {10, -1}, {10, -1}, {-2, 1}, {2, 1}, {2, 1}, {5, -1}};
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tetes[i].step, attendu[i].step);
    EXPECT_EQ(tetes[i].stem, attendu[i].stem);
    EXPECT_GT(tetes[i].stemSpaces, 2.8);
    EXPECT_LT(tetes[i].stemSpaces, 4.5);
  }
  const int x0 = p.left - 8, y0 = static_cast<int>(p.Top() - 2.5 * p.space);
  const Image mesure = testsupport::Decoupe(vue, x0, y0, static_cast<int>(tetes[6].right + 3 * p.space) - x0,
                                            static_cast<int>(9.5 * p.space));
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/kneed_beams", mesure, 40, 200));
  if (HasFailure()) s.Garde(vue, "kneed-beams");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
