// An ABC file of several tunes opened in the real program: the tune dialog lists them, the
// chosen one opens as a score, which saves as a native score and as an ABC file that the
// outside ABC player reads with the same notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "Seance.h"
#include "engine/score/Document.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

constexpr int16_t kItemEnregistrerSousAbc = 7;

const char* kTrois =
    "X:1\nT:First tune\nM:4/4\nL:1/8\nK:G\nGABc d2e2|d2B2 G4|]\n\n"
    "X:2\nT:Second tune\nM:3/4\nL:1/4\nK:D\nd f a|(3gfe d2|]\n\n"
    "X:3\nT:Third tune\nM:2/4\nL:1/8\nK:C\nCDEF|G4|]\n";

// The notes the outside player plays for an ABC file: (start, pitch, duration) in our ticks,
// rounded to the 2520-tick grid (it starts each note a little late and ends it a little early).
std::vector<NoteLue> NotesAbc2midi(const testsupport::TempFolder& dir, const std::string& abc) {
  const std::string mid = dir.Sub("oracle.mid");
  if (testsupport::RunProgram({"abc2midi", abc, "1", "-o", mid}, dir.Sub("abc2midi.out"), dir.Sub("abc2midi.err")) != 0)
    return {};
  std::istringstream lignes(testsupport::CsvDepuisMidi(dir, mid));
  int division = 480;
  std::map<int, long> ouvertes;
  std::vector<NoteLue> r;
  auto grille = [](long t) { return static_cast<int32_t>((t + 1260) / 2520 * 2520); };
  for (std::string l; std::getline(lignes, l);) {
    std::vector<std::string> c;
    std::stringstream ss(l);
    for (std::string x; std::getline(ss, x, ',');) c.push_back(x.substr(x.find_first_not_of(' ')));
    if (c.size() >= 6 && c[2] == "Header") division = std::stoi(c[5]);
    if (c.size() < 6 || (c[2] != "Note_on_c" && c[2] != "Note_off_c")) continue;
    const long t = std::stol(c[1]) * 40320 / division;
    const int pitch = std::stoi(c[4]);
    if (c[2] == "Note_on_c" && std::stoi(c[5]) > 0) {
      ouvertes[pitch] = t;
    } else if (ouvertes.count(pitch)) {
      r.push_back({grille(ouvertes[pitch]), pitch, grille(t) - grille(ouvertes[pitch])});
      ouvertes.erase(pitch);
    }
  }
  std::sort(r.begin(), r.end(), [](const NoteLue& a, const NoteLue& b) { return a.start != b.start ? a.start < b.start : a.pitch < b.pitch; });
  return r;
}

// The files of that extension under the folder, for a message.
std::string Trouves(const std::string& dossier, const std::string& ext) {
  std::string r;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dossier, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ext) r += it->path().string() + " ";
  return r;
}

void EnregistreSous(Seance& s, const std::string& chemin) {
  ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, kItemEnregistrerSousAbc)); })) << "Save as showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", fs::path(chemin).filename().string()});
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return fs::exists(chemin); });
  if (!fs::exists(chemin)) s.Garde(s.AttendStable(), "abc-saved");
  ASSERT_TRUE(fs::exists(chemin)) << "Save as wrote no " << chemin << "; found: "
                                   << Trouves(s.travail.path, fs::path(chemin).extension().string())
                                   << Trouves(s.p.home.path, fs::path(chemin).extension().string());
}

TEST_F(Acceptance, AnAbcFileOfSeveralTunesOpensTheChosenTuneAndSavesAsAbc) {
  if (!fs::exists("/usr/bin/abc2midi")) GTEST_SKIP() << "abc2midi is not installed";
  Seance s;
  s.p.CopieDans(s.travail.path);
  const std::string source = s.travail.Sub("tunes.abc");
  ASSERT_TRUE(testsupport::WriteFileText(source, kTrois));
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  // The tune dialog waits with the first tune selected: Return chooses it.
  const Image dialogue = s.AttendStable(15000);
  Image ouvert;
  if (!s.Change([&] { testsupport::Xdotool({"key", "Return"}); }, &ouvert, 15000)) {
    s.Garde(dialogue, "abc-dialog");
    FAIL() << "Return in the tune dialog opened nothing";
  }
  s.AttendStable(15000);
  // The save dialog opens in the folder of the file read.
  const std::string dossier = s.travail.path + "/";
  const std::string vor = dossier + "first.vor", abc = dossier + "first.abc";
  EnregistreSous(s, vor);
  if (HasFatalFailure()) return;
  EnregistreSous(s, abc);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  // The first tune's notes, as the outside player plays them, in the native score and in the
  // ABC file written.
  std::vector<NoteLue> notes = testsupport::NotesPortee(vor, 0);
  notes.erase(std::remove_if(notes.begin(), notes.end(), [](const NoteLue& n) { return n.pitch < 0; }), notes.end());
  std::sort(notes.begin(), notes.end(), [](const NoteLue& a, const NoteLue& b) { return a.start != b.start ? a.start < b.start : a.pitch < b.pitch; });
  const std::string premier = s.travail.Sub("first_only.abc");
  testsupport::WriteFileText(premier, std::string(kTrois).substr(0, std::string(kTrois).find("X:2")));
  const std::vector<NoteLue> attendues = NotesAbc2midi(s.travail, premier);
  ASSERT_EQ(attendues.size(), 9u);
  EXPECT_EQ(notes, attendues);
  EXPECT_EQ(NotesAbc2midi(s.travail, abc), attendues) << testsupport::ReadFileText(abc);
}

// The program, started on the text as the file `nom`, saves it as `sortie`; *ecrit receives
// the file written.
void OuvreEtEnregistre(const std::string& texte, const std::string& nom, const std::string& sortie, std::string* ecrit) {
  Seance s;
  s.p.CopieDans(s.travail.path);
  const std::string source = s.travail.Sub(nom);
  ASSERT_TRUE(testsupport::WriteFileText(source, texte));
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const std::string chemin = s.travail.path + "/" + sortie;
  EnregistreSous(s, chemin);
  if (::testing::Test::HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  *ecrit = testsupport::ReadFileText(chemin);
}

// A two-voice tune whose first voice is shorter, saved as ABC by the program and opened again:
// the first voice ends on a plain bar line, so the score read back has no final bar before its
// end and keeps every bar of the second voice.
TEST_F(Acceptance, AShorterFirstVoiceSavedAsAbcKeepsTheOtherVoicesBars) {
  const std::string duo = "X:1\nT:Duo\nM:4/4\nL:1/4\nK:C\nV:1\nC D E F|G4|\nV:2\nC, D, E, F,|G, A, B, C|c B A G|F E D C|\n";
  std::string ecrit, natif;
  OuvreEtEnregistre(duo, "duo.abc", "duo-saved.abc", &ecrit);
  if (HasFatalFailure()) return;
  const size_t v1 = ecrit.find("V:1"), v2 = ecrit.find("V:2");
  ASSERT_NE(v1, std::string::npos) << ecrit;
  ASSERT_NE(v2, std::string::npos) << ecrit;
  EXPECT_EQ(ecrit.substr(v1, v2 - v1).find("|]"), std::string::npos) << ecrit;
  OuvreEtEnregistre(ecrit, "duo-saved.abc", "duo-saved.vor", &natif);
  if (HasFatalFailure()) return;
  testsupport::TempFolder dossier;
  const std::string vor = dossier.Sub("duo-saved.vor");
  ASSERT_TRUE(testsupport::WriteFileText(vor, natif));
  int16_t mesures = 0;
  std::vector<int> finales;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    mesures = (*score)->measureCount;
    for (int k = 0; k < (*score)->barActionCount; ++k) {
      const ActionMesure& x = reinterpret_cast<ActionMesure*>(*(*score)->barActions)[k];
      if (x.Action == 10 && x.BarlinePosition == 3) finales.push_back(x.Bar);
    }
  }));
  EXPECT_EQ(mesures, 4) << ecrit;
  EXPECT_TRUE(finales.empty()) << ecrit;
  std::vector<NoteLue> basses = testsupport::NotesPortee(vor, 1);
  basses.erase(std::remove_if(basses.begin(), basses.end(), [](const NoteLue& n) { return n.pitch < 0; }), basses.end());
  EXPECT_EQ(basses.size(), 16u) << ecrit;
}

}  // namespace
}  // namespace acceptance
