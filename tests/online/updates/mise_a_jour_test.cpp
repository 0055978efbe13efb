// The update check and the data-file updates against the loopback server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "online/updates/MiseAJour.h"
#include "support/FilesAndPrograms.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/digest/EmpreinteSha256.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/resources/IxelResources.h"

namespace mise_a_jour_test {

using testsupport::ReadFileText;
using testsupport::WriteFileText;

// Checks the update code at two levels. Plain functions (the due rule, the two parsers, the
// digest) are called directly, while the fixture's tests run whole checks against a loopback
// server that answers from a script and logs each request in a journal. These tests judge by the
// journal, by the last warning shown and by the files left on disk. The stamp file and the fixed
// clock outlive a single call, so the tests that set them put the clock back to 0 and remove the
// stamp at the end.
TEST(MiseAJour, StampRules) {
  struct Cas {
    bool present;
    uint32_t stamp, now;
    // An age of 259199 is still too young and 259200 is the first that is due. With no stamp the
    // check is due at once. A stamp of 0 that is present is not due, yet it must be rewritten.
    bool due, rewrite;
  } const cas[] = {{false, 0, 1000000, true, true},
                   {true, 1000000 - 259199, 1000000, false, false},
                   {true, 1000000 - 259200, 1000000, true, true},
                   {true, 0, 1000000, false, true}};
  for (const Cas& c : cas) {
    // Starts as the opposite of the expected value, so the test fails if the function leaves the
    // output untouched.
    bool rewrite = !c.rewrite;
    EXPECT_EQ(VerificationDue(c.present, c.stamp, c.now, &rewrite), c.due) << c.stamp;
    EXPECT_EQ(rewrite, c.rewrite) << c.stamp;
  }
  EXPECT_STREQ(NomFichierVerification(0), "CheckUpdateTesso.dat");
  EXPECT_STREQ(CleVersionEdition(2), "PLXS-VERS=");
  // An edition code outside the known ones gives an empty string, not a null pointer, which this
  // comparison would reject.
  EXPECT_STREQ(NomFichierVerification(9), "");
}

TEST(MiseAJour, AnswersAndManifests) {
  ReponseVersion r;
  // The first line ends in CR LF and the others in LF alone. Both must parse, with no CR left to
  // spoil the value.
  const char* t = "newer=1\r\nversion=10.2\nmessage=Faster\nerror=0\n";
  ASSERT_TRUE(LitReponseVersion(t, std::strlen(t), &r));
  EXPECT_TRUE(r.newer);
  EXPECT_EQ(r.version, "10.2");
  EXPECT_EQ(r.message, "Faster");
  // A server's error page has none of the expected keys, so it must be refused rather than read as
  // "nothing newer".
  EXPECT_FALSE(LitReponseVersion("<html>404</html>", 16, &r));
  ManifesteFichier m;
  const std::string digest(64, 'a');
  const std::string ok = "name=a.html\nsize=12\nsha256=" + digest + "\n";
  EXPECT_TRUE(LitManifeste(ok.data(), ok.size(), &m));
  EXPECT_EQ(m.size, 12);
  // Each text breaks one rule: a size that is not a number, a digest of 3 characters instead of
  // 64, no name, and a negative size.
  for (const std::string& bad : {std::string("name=a\nsize=x\nsha256=") + digest, std::string("name=a\nsize=1\nsha256=abc"),
                                 std::string("size=1\nsha256=") + digest, std::string("name=a\nsize=-1\nsha256=") + digest})
    EXPECT_FALSE(LitManifeste(bad.data(), bad.size(), &m)) << bad;
  // The digest agrees with coreutils.
  testsupport::TempFolder d;
  // 100000 bytes plus the 3 of "end" give the size of 100003 expected below.
  WriteFileText(d.File("f"), std::string(100000, 'z') + "end");
  ASSERT_EQ(testsupport::RunProgram({"sha256sum", d.File("f")}, d.File("out"), d.File("err")), 0);
  int64_t size = 0;
  // sha256sum prints the 64 hexadecimal digits first and the file name after them, so only the
  // first 64 characters are compared.
  EXPECT_EQ(Sha256File(d.File("f").c_str(), &size), ReadFileText(d.File("out")).substr(0, 64));
  EXPECT_EQ(size, 100003);
  EXPECT_EQ(Sha256Text("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

class MiseAJourServeur : public ::testing::Test {
 protected:
  // The resource file stays open for the whole test, and its reference is kept for TearDown. The
  // dialog services are reset so that a warning from an earlier test cannot satisfy a comparison
  // here.
  void SetUp() override {
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ResetServicesDialogues();
  }
  void TearDown() override { CloseResFile(ref); }
  // Finds the user folder by making it current and reading the current path back. The push and pop
  // around it restore the caller's folder.
  static std::string DossierUtilisateur() {
    char p[4096] = {};
    PushPath("test");
    VaDossierUtilisateur();
    GetCurrentFolderPath(p);
    PopPath("test");
    // Trailing slashes are cut so that callers can append "/Updates", but a path that is just "/"
    // keeps its one character.
    std::string s = p;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  }
  testsupport::ServeurHttps serveur;
  testsupport::TempFolder data;
  int16_t ref = 0;
};

// Three fetches run over the same data folder and only the server's script changes between them,
// so what is kept depends on the answers alone.
TEST_F(MiseAJourServeur, FilesAreAskedByNameAndKeptOnlyWhenVerified) {
  std::filesystem::create_directories(data.File("sub"));
  WriteFileText(data.File("sub/vorweb_template.html"), "old");
  WriteFileText(data.File("other.txt"), "x");
  ASSERT_EQ(symlink(data.File("other.txt").c_str(), data.File("link.txt").c_str()), 0);
  // This text is 16 bytes long, which is the size given in the scripted manifest. Changing it
  // means changing that number too.
  const std::string neuf = "<html>new</html>";
  serveur.Fichier("new.html", neuf);
  // The rules go from narrow to wide: the download request carrying "&get=1", then the manifest
  // for the same name, then an empty answer for any other file.
  auto script = [&](const std::string& digest, const std::string& download) {
    serveur.Script(R"([{"path": "/cgi-bin/getvers/getvers.pl?file=vorweb_template.html", "contains": "&get=1", "file": ")" +
                   download + R"("},
                       {"path": "/cgi-bin/getvers/getvers.pl?file=vorweb_template.html", "body": "name=vorweb_template.html\nsize=16\nsha256=)" +
                   digest + R"("},
                       {"path": "/cgi-bin/getvers/getvers.pl", "body": ""}])");
  };
  // A wrong digest keeps nothing.
  script(std::string(64, '0'), "new.html");
  // True here means that the round of requests was made, not that a file was kept: the digest is
  // wrong and the result is still true.
  EXPECT_TRUE(FetchFileUpdates(data.path.c_str()));
  ASSERT_FALSE(CheminMisesAJour().empty());
  const std::string garde = CheminMisesAJour() + "/vorweb_template.html";
  EXPECT_FALSE(FileExists(garde.c_str()));
  // Asked by the name alone, links not followed.
  const std::string journal = serveur.Journal();
  EXPECT_NE(journal.find("GET /cgi-bin/getvers/getvers.pl?file=vorweb_template.html&time="), std::string::npos);
  // This file is asked for as well, but gets the empty answer, so it adds nothing to the file
  // count at the end.
  EXPECT_NE(journal.find("file=other.txt"), std::string::npos);
  EXPECT_EQ(journal.find("link.txt"), std::string::npos);
  EXPECT_EQ(journal.find("sub"), std::string::npos);
  // The right digest keeps it; a 404 for the download keeps nothing.
  script(Sha256Text(neuf.data(), neuf.size()), "absent.html");
  EXPECT_TRUE(FetchFileUpdates(data.path.c_str()));
  EXPECT_FALSE(FileExists(garde.c_str()));
  script(Sha256Text(neuf.data(), neuf.size()), "new.html");
  EXPECT_TRUE(FetchFileUpdates(data.path.c_str()));
  EXPECT_EQ(ReadFileText(garde), neuf);
  EXPECT_EQ(std::filesystem::directory_iterator(CheminMisesAJour()) != std::filesystem::directory_iterator(), true);
  int fichiers = 0;
  // Counts regular files. A leftover from either failed round would raise the count above one.
  for (const auto& e : std::filesystem::directory_iterator(CheminMisesAJour())) fichiers += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(fichiers, 1);  // no temp file left
}

TEST_F(MiseAJourServeur, ManualAndAutomaticChecks) {
  serveur.Script(R"([{"path": "/cgi-bin/getvers/checkversion.pl", "body": "newer=0\nerror=0\n"},
                     {"path": "/cgi-bin/getvers/getvers.pl", "body": ""}])");
  // Manual, nothing newer: string 20.
  CheckForUpdate(false);
  // The key ends in an equals sign, which has to travel as %3D inside the query string.
  EXPECT_NE(serveur.Journal().find("checkversion.pl?edition=" + std::string(GetCodeCourtEdition()) + "&key=TS-VERS%3D&version="),
            std::string::npos)
      << serveur.Journal();
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineListe1004(20));
  // Automatic: the stamp decides.
  const char* stamp = NomFichierVerification(GetCodeEdition());
  // This time is above 2147483647, so a stamp read or compared as a signed 32-bit number would
  // fail the cases below.
  const uint32_t now = 4000000000u;
  SetFixedDateTime(now);
  struct Cas {
    const char* contenu;
    // The ages are 259199 and 259200, one on each side of the limit, then the special stamp 0,
    // which asks for nothing.
    bool verifie;
  } const cas[] = {{"3999740801\n", false}, {"3999740800\n", true}, {"0\n", false}};
  for (const Cas& c : cas) {
    FILE* f = OuvreFichierApplication(stamp, "wb");
    std::fputs(c.contenu, f);
    std::fclose(f);
    // The journal only grows, so its length before the call marks where this case's requests
    // begin.
    const size_t avant = serveur.Journal().size();
    CheckForUpdate(true);
    EXPECT_EQ(serveur.Journal().substr(avant).find("checkversion.pl") != std::string::npos, c.verifie) << c.contenu;
    f = OuvreFichierApplication(stamp, "rb");
    char relu[32] = {};
    std::fread(relu, 1, sizeof relu - 1, f);
    std::fclose(f);
    // The file holds the current time after a check or after a stamp of 0. Otherwise its text must
    // be unchanged.
    EXPECT_EQ(std::string(relu), c.verifie || std::string(c.contenu) == "0\n" ? "4000000000\n" : c.contenu) << c.contenu;
  }
  SetFixedDateTime(0);
  SupprimeFichierApplication(stamp);
}

// At start: the setting on runs the silent automatic check; off, the asked-for check (its
// answer shown) runs only when the stamp is due. Either way the stamp is then written.
TEST_F(MiseAJourServeur, TheStartUpCheckFollowsTheSettingAndTheStamp) {
  serveur.Script(R"([{"path": "/cgi-bin/getvers/checkversion.pl", "body": "newer=0\nerror=0\n"},
                     {"path": "/cgi-bin/getvers/getvers.pl", "body": ""}])");
  const char* stamp = NomFichierVerification(GetCodeEdition());
  SetFixedDateTime(4000000000u);
  // 3999999000 is 1000 old and so too recent, while 3999740800 is exactly 259200 old and due. A
  // stamp of 0 prevents the check even with the setting off.
  struct Cas {
    bool reglage;
    const char* contenu;  // nullptr: no stamp
    bool verifie, alerte;
  } const cas[] = {{true, nullptr, true, false},
                   {true, "3999999000\n", false, false},
                   {false, nullptr, true, true},
                   {false, "3999740800\n", true, true},
                   {false, "3999999000\n", false, false},
                   {false, "0\n", false, false}};
  for (const Cas& c : cas) {
    // Removed first, so that a case without a stamp does not inherit the file written by the case
    // before it.
    SupprimeFichierApplication(stamp);
    if (c.contenu) {
      FILE* f = OuvreFichierApplication(stamp, "wb");
      std::fputs(c.contenu, f);
      std::fclose(f);
    }
    // Clears the last warning, so that the alert tested below can only come from this case.
    ResetServicesDialogues();
    const size_t avant = serveur.Journal().size();
    VerificationDemarrage(c.reglage);
    const std::string nouveau = serveur.Journal().substr(avant);
    EXPECT_EQ(nouveau.find("checkversion.pl") != std::string::npos, c.verifie) << c.reglage << " " << (c.contenu ? c.contenu : "-");
    EXPECT_EQ(std::string(GetDernierAvertissement()) == GetChaineListe1004(20), c.alerte) << c.reglage;
    uint32_t relu = 0;
    FILE* f = OuvreFichierApplication(stamp, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fscanf(f, "%u", &relu), 1);
    std::fclose(f);
    // Just the recent stamp survives. A missing, due or zero stamp is replaced by the fixed time.
    EXPECT_EQ(relu, c.verifie || (c.contenu && std::string(c.contenu) == "0\n") || !c.contenu ? 4000000000u : 3999999000u);
  }
  SetFixedDateTime(0);
  SupprimeFichierApplication(stamp);
}

TEST_F(MiseAJourServeur, AnUpdatesFolderThatCannotBeMadeStopsTheRequests) {
  const std::string updates = DossierUtilisateur() + "/Updates";
  // An earlier test may have left a real folder here, and a plain file cannot be written in its
  // place until it is gone.
  std::filesystem::remove_all(updates);
  WriteFileText(updates, "not a folder");
  WriteFileText(data.File("a.txt"), "x");
  EXPECT_FALSE(FetchFileUpdates(data.path.c_str()));
  // The second call must fail like the first: one failure may not leave a state in which requests
  // go out.
  EXPECT_FALSE(FetchFileUpdates(data.path.c_str()));
  EXPECT_EQ(serveur.Journal(), "");
  // Takes the blocking file away so that later fetches can create the folder.
  std::filesystem::remove(updates);
}

}  // namespace mise_a_jour_test
