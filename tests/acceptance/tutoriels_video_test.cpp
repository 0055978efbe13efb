// Help > Video tutorials: the window lists the tutorials of the index in the user's Video
// folder, plays one in the window until it ends and keeps the video's seen mark at the quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "acceptance/Seance.h"
#include "support/FilmsTutoriels.h"
#include "support/ServeurHttps.h"

namespace acceptance {
namespace {

inline constexpr int16_t kMenuAideTuto = 1011, kItemTutoriels = 3;

// The pixels of the colour (within a few levels) in the image.
int PixelsDe(const Image& image, int r, int g, int b) {
  int n = 0;
  for (uint32_t p : image.pixels) {
    const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
    n += std::abs(pr - r) < 12 && std::abs(pg - g) < 12 && std::abs(pb - b) < 12;
  }
  return n;
}

TEST_F(Acceptance, TheVideoTutorialsWindowListsAndPlaysATutorial) {
  Seance s;
  const std::string video = s.p.Maison() + "/Vorlane Documents/Video";
  fs::create_directories(video + "/english");
  ASSERT_TRUE(testsupport::WriteFileText(video + "/tutorials.htm",
                                         "<html><body>$LANGUE:GB$SECTION:First steps$:intro.vot|2|1|Start|"
                                         "Writing the first notes$FIN:</body></html>"));
  // A red frame then a green one, 64 x 32, a second and a half each.
  ASSERT_TRUE(testsupport::EcritFilmTutoriel(video + "/english/intro.vot", 64, 32, {0x7C00, 0x03E0}, 1500));
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuAideTuto, kItemTutoriels)) << "Help > Video tutorials changed nothing";
  const Image liste = s.AttendStable();
  // The language header's row carries its flag: the red cross on blue.
  EXPECT_GT(PixelsDe(liste, 200, 20, 40), 20) << "no language row";
  if (HasFailure()) s.Garde(liste, "tutorials-list");
  // Return plays the first video of the language: its frames show in turn, then the list comes back.
  s.Touche("Return");
  Image film;
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 248, 0, 0) >= 2000; }, 10000))
      << "the red frame does not show";
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 0, 248, 0) >= 2000; }, 10000))
      << "the green frame does not show";
  if (HasFailure()) s.Garde(film, "tutorials-movie");
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(s.Ecran(), 0, 248, 0) == 0; }, 10000)) << "the movie never ends";
  s.Quitte();
  const std::string cfg = testsupport::ReadFileText(s.p.DossierUtilisateur() + "/Tutorials.cfg");
  EXPECT_NE(cfg.find("Visualise \"intro.vot\""), std::string::npos) << cfg;
}

// The tutorials host is the loopback server: the window fetches the index, and a video not yet
// on disk is fetched after the download question, then played.
TEST_F(Acceptance, TheVideoTutorialsWindowDownloadsTheIndexAndAVideo) {
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  Seance s;
  testsupport::TempFolder fab;
  ASSERT_TRUE(testsupport::EcritFilmTutoriel(fab.File("intro.vot"), 64, 32, {0x7C00, 0x03E0}, 1500));
  serveur.Fichier("video/tutorials.htm",
                  "<html><body>$LANGUE:GB$SECTION:First steps$:intro.vot|2|1|Start|Writing the first notes$FIN:</body></html>");
  serveur.Fichier("video/english/intro.vot", testsupport::ReadFileText(fab.File("intro.vot")));
  s.p.CopieDans(s.travail.path);
  const std::string prefs = s.p.Config() + "/IXELPREF";
  fs::create_directories(prefs);
  ASSERT_TRUE(testsupport::WriteFileText(prefs + "/wixel.ini", "Support|Server=" + serveur.Adresse() + "\nSupport|CAFile=" +
                                                                   serveur.Certificat() + "\n"));
  fs::create_directories(s.p.DossierUtilisateur());
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/CheckUpdateTesso.dat", "0\n"));
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuAideTuto, kItemTutoriels)) << "Help > Video tutorials changed nothing";
  const Image liste = s.AttendStable();
  EXPECT_NE(serveur.Journal().find("GET /video/tutorials.htm"), std::string::npos) << serveur.Journal();
  const std::string video = s.p.Maison() + "/Vorlane Documents/Video";
  EXPECT_NE(testsupport::ReadFileText(video + "/tutorials.htm").find("$FIN:"), std::string::npos) << "the index is not kept";
  EXPECT_FALSE(fs::exists(video + "/download.tmp"));
  EXPECT_GT(PixelsDe(liste, 200, 20, 40), 20) << "no language row";
  if (HasFailure()) s.Garde(liste, "tutorials-downloaded-list");
  // Return plays the first video: it is not on disk, so the download question comes first.
  Image question;
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, &question)) << "no download question";
  s.Touche("Return");
  Image film;
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 248, 0, 0) >= 2000; }, 15000))
      << "the red frame of the downloaded video does not show";
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 0, 248, 0) >= 2000; }, 10000))
      << "the green frame does not show";
  if (HasFailure()) s.Garde(film, "tutorials-downloaded-movie");
  EXPECT_NE(serveur.Journal().find("GET /cgi-bin/videocount.pl?f=english&t=intro.vot"), std::string::npos)
      << serveur.Journal();
  EXPECT_EQ(testsupport::ReadFileText(video + "/english/intro.vot"), testsupport::ReadFileText(fab.File("intro.vot")));
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(s.Ecran(), 0, 248, 0) == 0; }, 10000)) << "the movie never ends";
  s.Quitte();
  const std::string cfg = testsupport::ReadFileText(s.p.DossierUtilisateur() + "/Tutorials.cfg");
  EXPECT_NE(cfg.find("Visualise \"intro.vot\""), std::string::npos) << cfg;
}

}  // namespace
}  // namespace acceptance
