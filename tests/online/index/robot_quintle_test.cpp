// The indexing robot against the loopback HTTPS server: the fetch reply's forms, the names
// files are written under, an ABC file tune by tune, a zip inside a zip, a MIDI file, the idle
// hook's pauses and statuses, a stop during loading and an untrusted server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/ModeRecherche.h"
#include "engine/prefs/Interruption.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/abc/FichiersAbc.h"
#include "formats/midi/FichiersMidi.h"
#include "online/index/RobotQuintle.h"
#include "support/FichiersMidiCsv.h"
#include "tests/engine/drawing/PagesFixture.h"
#include "support/FilesAndPrograms.h"
#include "support/ModelObservers.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace robot_quintle_test {

// Each tune opens with its own X: line and a blank line parts it from the next, so the file must
// come back as three records and not one.
const char* const kTroisAirs =
    "X:1\nT:One\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n\n"
    "X:2\nT:Two\nM:3/4\nL:1/4\nK:G\nGAB|d3|\n\n"
    "X:3\nT:Three\nM:2/4\nL:1/8\nK:D\nDFAd|d4|\n";

// The search restarts one character after each match, so overlapping matches would count too.
// "drel" cannot overlap itself, which keeps the halving in Records exact.
size_t Compte(const std::string& texte, const std::string& motif) {
  size_t n = 0;
  for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
  return n;
}

// The application's resources and drawing services, as the program has them: the records'
// thumbnails are drawn pages.
class RobotQuintle : public drawingtest::PagesFixture {
 protected:
  testsupport::TempFolder dir;
  // Built anew for each test, so request numbers start again at 1. The number given to Reponse,
  // Chemin, Corps and Recue is the rank of the request: in a full run the fetch is 1 and the
  // sending back is 2.
  std::unique_ptr<testsupport::ServeurHttps> serveur;
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InstallePages();
    InstalleFichiersAbc();
    InstalleFichiersMidi();
    serveur = std::make_unique<testsupport::ServeurHttps>();
    ASSERT_NE(serveur->port, 0);
  }
  // The mode and the interruption are global and outlive the fixture. They are reset here so that
  // a test that ends early on an ASSERT does not hand a pending stop to the next one.
  void TearDown() override {
    SetModeQuintle(false);
    ResetInterruption();
    serveur.reset();
    RetirePages();
  }
  // An index record starts and ends with "drel".
  static size_t Records(const std::string& body) { return Compte(body, "drel") / 2; }
  // One track with a single note 60 that lasts 480 ticks at 480 ticks a quarter, so one quarter
  // note.
  std::vector<uint8_t> Midi() {
    return testsupport::MidiDepuisCsv(dir, "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n"
                                           "1, 480, Note_off_c, 0, 60, 0\n1, 480, End_track\n0, 0, End_of_file\n");
  }
  // The archive stays in dir under its name as well as being returned as bytes, which lets one
  // archive become an entry of another. An entry's name is independent of the file it is read
  // from.
  std::string Zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string path = dir.Sub(name);
    ArchiveZip* z = CreeArchiveZip(path.c_str());
    EXPECT_NE(z, nullptr);
    for (const auto& [entry, file] : entries) EXPECT_TRUE(AjouteFichierArchiveZip(z, file.c_str(), entry.c_str()));
    EXPECT_TRUE(FermeArchiveZip(z));
    return testsupport::ReadFileText(path);
  }
};

TEST(NomFichierQuintle, TheLastComponentWithOtherCharactersAsUnderscores) {
  // Slash, backslash and colon all end a component, and a trailing separator is dropped first.
  // Parentheses, dots and the tilde are kept. The replacement works by bytes: the accented letter
  // takes two in UTF-8 and gives two underscores.
  const std::pair<const char*, const char*> cas[] = {
      {"scores/old:Air (2).mid", "Air_(2).mid"}, {"a\\b\\c.abc", "c.abc"}, {"dir/sub/", "sub"},
      {"..", "_"},  {"", "_"}, {"t\xC3\xA9st~1.vor", "t__st~1.vor"}, {"a b;c$.xml", "a_b_c_.xml"},
  };
  for (const auto& [recu, ecrit] : cas) EXPECT_EQ(NomFichierQuintle(recu), ecrit) << recu;
}

TEST_F(RobotQuintle, AnAbcFileOfThreeTunesGivesThreeRecordsSentBack) {
  serveur->Reponse(std::string("three.abc/") + kTroisAirs, 1);
  EXPECT_EQ(TraiteFichierQuintle(), 1);
  EXPECT_EQ(serveur->Chemin(1), std::string("/") + kCheminLectureQuintle);
  EXPECT_EQ(serveur->Corps(1).rfind("p=TES&v=", 0), 0u);
  // The second request must exist before its path and body are read below.
  ASSERT_TRUE(serveur->Recue(2));
  EXPECT_EQ(serveur->Chemin(2), std::string("/") + kCheminEnvoiQuintle);
  const std::string corps = serveur->Corps(2);
  EXPECT_EQ(corps.rfind("three.abc/drel", 0), 0u) << "the received name, then the records";
  EXPECT_EQ(Records(corps), 3u);
  EXPECT_EQ(GetNbPartitionsQuintle(), 3);
  // Each record's thumbnail: the first page at 300 dpi reduced to 220 pixels high, white paper
  // with the ink of the music on it (its staff lines grey at that size).
  size_t vignettes = 0;
  // A chunk is its four-byte tag, a four-byte length with the high byte first, then here one grey
  // byte a pixel.
  for (size_t at = corps.find("Pict"); at != std::string::npos; at = corps.find("Pict", at + 4)) {
    ASSERT_LE(at + 8, corps.size());
    const auto octet = [&](size_t i) { return static_cast<uint8_t>(corps[at + 4 + i]); };
    const size_t taille = (size_t{octet(0)} << 24) | (size_t{octet(1)} << 16) | (size_t{octet(2)} << 8) | octet(3);
    // The integer division comes first: 2480 * 220 / 3507 gives 155 columns, and 155 * 220 makes
    // 34100 bytes.
    EXPECT_EQ(taille, size_t{2480 * 220 / 3507} * 220);
    ASSERT_LE(at + 8 + taille, corps.size());
    size_t encre = 0, blanc = 0;
    // Greys from 230 to 240 count as neither ink nor paper, so soft edges do not sway either
    // total.
    for (size_t i = 0; i < taille; ++i) {
      const uint8_t g = static_cast<uint8_t>(corps[at + 8 + i]);
      encre += g < 230;
      blanc += g > 240;
    }
    EXPECT_GT(encre, 20u) << "no music on the thumbnail";
    EXPECT_GT(blanc, taille * 3 / 4) << "not a white page";
    ++vignettes;
  }
  // Without this count a body with no thumbnail would pass, since the loop would never run.
  EXPECT_EQ(vignettes, 3u);
}

TEST_F(RobotQuintle, AZipInsideAZipHasItsEntriesIndexed) {
  dir.MakeFile("air.abc", "X:1\nT:Air\nM:4/4\nL:1/4\nK:C\nCDEF|\n");
  const std::vector<uint8_t> midi = Midi();
  ASSERT_FALSE(midi.empty());
  testsupport::WriteFile(dir.Sub("one.mid"), midi);
  dir.MakeFile("notes.txt", "not music");
  // The text goes in under another extension, so the archive holds an entry that must yield no
  // record.
  Zip("inner.zip", {{"deep/one.mid", dir.Sub("one.mid")}, {"notes.sh", dir.Sub("notes.txt")}});
  const std::string outer =
      Zip("outer.zip", {{"scores/old:Air (2).abc", dir.Sub("air.abc")}, {"inner.zip", dir.Sub("inner.zip")}});
  serveur->Reponse("pack.zip/" + outer, 1);
  EXPECT_EQ(TraiteFichierQuintle(), 1);
  const std::string corps = serveur->Corps(2);
  EXPECT_EQ(corps.rfind("pack.zip/", 0), 0u);
  EXPECT_EQ(Records(corps), 2u) << "the ABC tune and the MIDI file of the inner zip, not the text";
  // The entry's folder and the part before the colon are gone and its space is an underscore, as
  // NomFichierQuintle gives it.
  EXPECT_NE(corps.find("Air_(2).abc"), std::string::npos);
  EXPECT_NE(corps.find("one.mid"), std::string::npos);
}

TEST_F(RobotQuintle, TheReplysSlashMustComeWithinItsFirst200Bytes) {
  testsupport::TempFolder courant;
  PushPath("test");
  // The fetched file is written to the current folder, so the test moves to one of its own and
  // comes back with PopPath.
  ASSERT_TRUE(ChangeToFolderPath(courant.path.c_str()));
  std::string nom, fichier;
  // With 199 letters the slash is the 200th byte, the last place accepted. With 200 letters,
  // below, it is the 201st and the reply is refused.
  serveur->Reponse(std::string(199, 'a') + "/X:1\n", 1);
  EXPECT_EQ(RecupereFichierQuintle(&nom, &fichier), 1);
  EXPECT_EQ(fichier, courant.Sub(nom));
  EXPECT_EQ(testsupport::ReadFileText(fichier), "X:1\n");
  std::filesystem::remove(fichier);
  serveur->Reponse(std::string(200, 'a') + "/X:1\n", 2);
  EXPECT_EQ(RecupereFichierQuintle(&nom, &fichier), -1);
  serveur->Reponse("", 3);
  EXPECT_EQ(RecupereFichierQuintle(&nom, &fichier), -1);
  // Backslashes separate components too, so the climb out of the folder is dropped and the file
  // lands in the current one.
  serveur->Reponse("..\\..\\escape.abc/X:1\n", 4);
  EXPECT_EQ(RecupereFichierQuintle(&nom, &fichier), 1);
  EXPECT_EQ(fichier, courant.Sub("escape.abc"));
  EXPECT_TRUE(std::filesystem::exists(courant.Sub("escape.abc")));
  PopPath("test");
}

TEST_F(RobotQuintle, TheIdleHookPausesAMinuteWithoutAFile) {
  SetModeQuintle(true);
  SetIntervalleQuintle(2);
  serveur->Reponse("", 1);
  const uint32_t avant = TickCount();
  TacheRobotQuintle();
  EXPECT_NE(DernierStatutQuintle().find(" Quintle : No file to process"), std::string::npos) << DernierStatutQuintle();
  // 3600 ticks are one minute at 60 a second. The clock was read before the call, so the bound
  // holds however long the request took.
  EXPECT_GE(GetProchainTourQuintle(), avant + 3600);
  // A turn without a file still sends its answer: an empty name, the slash and no records.
  EXPECT_EQ(serveur->Corps(2), "/");
  EXPECT_TRUE(EstModeQuintle());
  // Not yet time: nothing asked.
  TacheRobotQuintle();
  EXPECT_FALSE(serveur->Recue(3));
}

TEST_F(RobotQuintle, ANestedRunIsRefused) {
  SetModeQuintle(true);
  SetIntervalleQuintle(1);
  // Stands for a turn still running when the idle hook is called again.
  SetTourQuintleEnCours(true);
  const uint32_t avant = TickCount();
  TacheRobotQuintle();
  EXPECT_EQ(DernierStatutQuintle(), "Quintle : Unwanted re-entry");
  EXPECT_FALSE(serveur->Recue(1));
  // The refused call still moves the next turn on, so the hook does not try again at once.
  EXPECT_GE(GetProchainTourQuintle(), avant + 65);
  EXPECT_TRUE(EstModeQuintle());
}

TEST_F(RobotQuintle, AStopDuringLoadingEndsTheModeAndAnUntrustedServerGivesNothing) {
  SetModeQuintle(true);
  serveur->Reponse("broken.mid/MThd garbage", 1);
  // The stop is already pending when the turn starts, so it takes effect once the fetched file is
  // being loaded.
  SimuleDemandeArret(1);
  TacheRobotQuintle();
  EXPECT_FALSE(EstModeQuintle());
  EXPECT_NE(DernierStatutQuintle().find(" Quintle : Disconnected"), std::string::npos) << DernierStatutQuintle();
  EXPECT_FALSE(serveur->Recue(2)) << "nothing sent";
  // The stop is cleared so that the failures below come from the certificate alone.
  ResetInterruption();
  // The system's certificates do not vouch for the test's throwaway authority.
  SetPrefString("Support", "CAFile", "");
  serveur->Reponse("tune.abc/X:1\nK:C\nC|\n", 2);
  std::string nom, fichier;
  EXPECT_EQ(RecupereFichierQuintle(&nom, &fichier), -1);
  // The connection fails before a request gets through, so the reply prepared as number 2 is never
  // asked for.
  EXPECT_FALSE(serveur->Recue(2));
  EXPECT_EQ(TraiteFichierQuintle(), -2);
}

}  // namespace robot_quintle_test
