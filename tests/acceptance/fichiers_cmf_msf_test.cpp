// A CMF file and a tagged score document (msf) opened in the real program: the CMF file's
// channels become staves that save as a native score and as a CMF file again, which the
// outside FM player plays; the msf document's notes save on their steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Seance.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

// Each test puts an input into the session's work folder, starts the program on it and saves
// through the Save as dialog. The results are read from disk only after the program has quit, so
// its exit status and error output are checked first. Pitches are compared as one sorted list, and
// the CMF test also renders its second save to a WAV file to prove that it sounds.
constexpr int16_t kItemEnregistrerSousCmf = 7;

// Types only the file name of chemin, so the path must lie in the folder the dialog offers. The
// extension differs by call: .vor for a native score, .cmf for a CMF file. A failed ASSERT here
// returns from this helper alone, so callers test HasFatalFailure before going on.
void EnregistreSousCmf(Seance& s, const std::string& chemin) {
  ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, kItemEnregistrerSousCmf)); })) << "Save as showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  // Selects the name already in the field, so that the typed one replaces it.
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", fs::path(chemin).filename().string()});
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return fs::exists(chemin) && fs::file_size(chemin) > 0; });
  if (!fs::exists(chemin)) s.Garde(s.AttendStable(), "saved");
  ASSERT_TRUE(fs::exists(chemin)) << "Save as wrote no " << chemin;
}

// Pools the first staves of the score; events with a negative pitch are left out and repeated
// pitches stay. Sorting makes the result independent of which staff holds a note.
std::vector<int> HauteursLues(const std::string& vor, int staves) {
  std::vector<int> r;
  for (int i = 0; i < staves; ++i)
    for (const NoteLue& n : testsupport::NotesPortee(vor, i))
      if (n.pitch >= 0) r.push_back(n.pitch);
  std::sort(r.begin(), r.end());
  return r;
}

TEST_F(Acceptance, ACmfFileOpensAndIsWrittenAgainForAnFmPlayer) {
  Seance s;
  s.p.CopieDans(s.travail.path);
  const std::string source = s.travail.Sub("tune.cmf");
  fs::copy_file(testsupport::SourceDir() + "/tests/corpus/cmf_file/two_channels.cmf", source);
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  // Save as offers the opened file's own folder.
  const std::string dossier = s.travail.path + "/";
  const std::string vor = dossier + "tune.vor", cmf = dossier + "again.cmf";
  EnregistreSousCmf(s, vor);
  if (HasFatalFailure()) return;
  EnregistreSousCmf(s, cmf);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  EXPECT_EQ(HauteursLues(vor, 2), (std::vector<int>{60, 64}));
  const std::string b = testsupport::ReadFileText(cmf);
  ASSERT_GE(b.size(), 40u);
  EXPECT_EQ(b.substr(0, 4), "CTMF");
  // The skip comes after the checks on both saved files, which therefore run without the player
  // too.
  if (!fs::exists("/usr/bin/adplay")) GTEST_SKIP() << "adplay is not installed";
  const std::string wav = s.travail.Sub("again.wav");
  ASSERT_EQ(testsupport::RunProgram({"adplay", "-O", "disk", "-d", wav, "-o", "--mono", "--16bit", "-f", "22050", cmf},
                                    s.travail.Sub("adplay.out"), s.travail.Sub("adplay.err")),
            0);
  const std::string w = testsupport::ReadFileText(wav);
  const size_t data = w.find("data");
  ASSERT_NE(data, std::string::npos);
  int crete = 0;
  // Skips the 4-byte tag and 4-byte length, then reads little-endian 16-bit samples: bytes 18 FC
  // give 0xFC18, which is -1000, so a peak of 1000.
  for (size_t k = data + 8; k + 1 < w.size(); k += 2)
    crete = std::max(crete, std::abs(static_cast<int>(static_cast<int16_t>(static_cast<uint8_t>(w[k]) | static_cast<uint8_t>(w[k + 1]) << 8))));
  EXPECT_GT(crete, 1000);
}

// Two quarters of 40320 ticks, the second starting where the first ends. Interligne counts staff
// steps from the bottom line: 0 is E4 (64), 2 is G4 (67), which Diese raises to 68.
const char* kDocumentMsf =
    "DebutDocument\n"
    "\tNomDocument \"Air.mid\"\n"
    "\tDebutPortee\n"
    "\t\tDebutMesure\n"
    "\t\t\tDebutNote\n\t\t\t\tDureeNote 40320\n\t\t\t\tPosNote 0\n\t\t\t\tInterligne 0\n\t\t\tFinNote\n"
    "\t\t\tDebutNote\n\t\t\t\tDureeNote 40320\n\t\t\t\tPosNote 40320\n\t\t\t\tInterligne 2\n\t\t\t\tDiese\n\t\t\tFinNote\n"
    "\t\tFinMesure\n"
    "\tFinPortee\n"
    "FinDocument\n";

TEST_F(Acceptance, AnMsfDocumentOpensWithItsNotesOnTheirSteps) {
  Seance s;
  s.p.CopieDans(s.travail.path);
  const std::string source = s.travail.Sub("air.msf");
  ASSERT_TRUE(testsupport::WriteFileText(source, kDocumentMsf));
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  s.AttendStable(15000);
  const std::string vor = s.travail.Sub("air.vor");  // the opened file's folder
  EnregistreSousCmf(s, vor);
  if (HasFatalFailure()) return;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  // E4 on the bottom line, G sharp 4 on the second.
  EXPECT_EQ(HauteursLues(vor, 1), (std::vector<int>{64, 68}));
}

}  // namespace
}  // namespace acceptance
