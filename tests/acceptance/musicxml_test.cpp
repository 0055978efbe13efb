// MusicXML files from another program opened in the real program: through File > Open and
// from the command line, then saved in the native format, saved as MusicXML and as a MusicXML
// container, and opened again.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "Seance.h"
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
  testsupport::AttendQue([&] { return fs::exists(vor); }, 10000);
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

}  // namespace
}  // namespace acceptance
