// The program started in the online search mode with the service's server at the loopback
// test server: its idle task fetches the served ABC file, posts the records of its tunes,
// then finds no file, says so with a lone "/" and waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Seance.h"
#include "support/Attente.h"
#include "support/FilesAndPrograms.h"
#include "support/ServeurHttps.h"

namespace acceptance {
namespace {

TEST_F(Acceptance, TheSearchModeIndexesTheServedFileAndPostsItsRecords) {
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  serveur.Reponse("two.abc/X:1\nT:One\nM:4/4\nL:1/4\nK:C\nCDEF|\n\nX:2\nT:Two\nM:3/4\nL:1/4\nK:G\nGAB|\n", 1);
  serveur.Reponse("", 3);
  Seance s;
  s.p.CopieDans(s.travail.path);
  // The service's settings in the program's own preferences.
  const std::string prefs = s.p.Config() + "/IXELPREF";
  fs::create_directories(prefs);
  ASSERT_TRUE(testsupport::WriteFileText(prefs + "/wixel.ini", "Support|Server=" + serveur.Adresse() +
                                                                   "\nSupport|CAFile=" + serveur.dossier.File("cert.pem") + "\n"));
  // A stamp of 0: the start-up update check asks nothing of the same server.
  fs::create_directories(s.p.DossierUtilisateur());
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/CheckUpdateTesso.dat", "0\n"));
  ASSERT_TRUE(s.Demarre(true, {"-quintle", "0"})) << s.p.TexteErreurs();
  ASSERT_TRUE(testsupport::AttendQue([&] { return serveur.Recue(4); }, 30000)) << s.p.TexteErreurs();
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/quintle/getfile.pl");
  const std::string envoi = serveur.Corps(2);
  EXPECT_EQ(serveur.Chemin(2), "/cgi-bin/quintle/putfile.pl");
  EXPECT_EQ(envoi.rfind("two.abc/drel", 0), 0u);
  size_t records = 0;
  for (size_t p = envoi.find("drel"); p != std::string::npos; p = envoi.find("drel", p + 1)) ++records;
  EXPECT_EQ(records, 4u) << "two records, each opened and closed by drel";
  EXPECT_EQ(serveur.Chemin(3), "/cgi-bin/quintle/getfile.pl");
  EXPECT_EQ(serveur.Corps(4), "/") << "no file: a lone slash";
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
