// Help > Video tutorials: the window lists the tutorials of the index in the user's Video
// folder, plays one in the window until it ends and keeps the video's seen mark at the quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/Seance.h"
#include "acceptance/SuiviPages.h"
#include "support/FilmsTutoriels.h"
#include "support/ServeurHttps.h"

namespace acceptance {
namespace {

inline constexpr int16_t kMenuAideTuto = 1011, kItemTutoriels = 3;
// The height of a row of the tutorials list.
inline constexpr int kRangee = 48;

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
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 248, 0, 0) >= 2000; }))
      << "the red frame does not show";
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 0, 248, 0) >= 2000; }))
      << "the green frame does not show";
  if (HasFailure()) s.Garde(film, "tutorials-movie");
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(s.Ecran(), 0, 248, 0) == 0; })) << "the movie never ends";
  s.Quitte();
  const std::string cfg = testsupport::ReadFileText(s.p.DossierUtilisateur() + "/Tutorials.cfg");
  EXPECT_NE(cfg.find("Visualise \"intro.vot\""), std::string::npos) << cfg;
}

// The box of the pixels of the colour (within a few levels), and the centre of the black
// pixels inside it (-1 when none).
struct BoiteCurseur {
  int top = -1, left = -1, bottom = -1, right = -1, x = -1, y = -1;
};
BoiteCurseur CurseurDans(const Image& image, int r, int g, int b) {
  BoiteCurseur c;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (std::abs(int((p >> 16) & 0xFF) - r) < 12 && std::abs(int((p >> 8) & 0xFF) - g) < 12 && std::abs(int(p & 0xFF) - b) < 12) {
        if (c.top < 0) c.top = y, c.left = x, c.bottom = y, c.right = x;
        c.top = std::min(c.top, y), c.left = std::min(c.left, x), c.bottom = std::max(c.bottom, y), c.right = std::max(c.right, x);
      }
    }
  if (c.top < 0) return c;
  int64_t sx = 0, sy = 0, n = 0;
  for (int y = c.top; y <= c.bottom; ++y)
    for (int x = c.left; x <= c.right; ++x)
      if ((image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF) == 0) sx += x, sy += y, ++n;
  if (n > 0) c.x = static_cast<int>(sx / n), c.y = static_cast<int>(sy / n);
  return c;
}

// A movie whose first frame plays a score and whose cursor goes from the left of the first
// frame to the right of the second: the notes are heard in the MIDI capture and the cursor
// is seen at each frame's place.
TEST_F(Acceptance, ATutorialFramePlaysItsScoreAndItsCursorMovesOn) {
  Seance s;
  s.p.instrumentsGardes = true;
  const std::string capture = s.travail.path + "/capture.txt";
  const std::string video = s.p.Maison() + "/Vorlane Documents/Video";
  fs::create_directories(video + "/english");
  ASSERT_TRUE(testsupport::WriteFileText(video + "/tutorials.htm",
                                         "<html><body>$LANGUE:GB$SECTION:First steps$:score.vot|2|1|Start|"
                                         "Hearing a score$FIN:</body></html>"));
  const std::string partition = s.travail.path + "/air.vor";
  ASSERT_TRUE(EcritLongDuo(partition, 4, 240.0f));
  const std::string octets = testsupport::ReadFileText(partition);
  ASSERT_FALSE(octets.empty());
  ASSERT_TRUE(testsupport::EcritFilmTutoriel(
      video + "/english/score.vot", 320, 160,
      {testsupport::ImageFilmTest{0x7C00, 3000, Rect{20, 20, 36, 36}, octets},
       testsupport::ImageFilmTest{0x03E0, 3000, Rect{20, 260, 36, 276}, ""}}));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture})) << s.p.TexteErreurs();
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuAideTuto, kItemTutoriels)) << "Help > Video tutorials changed nothing";
  s.AttendStable();
  std::remove(capture.c_str());
  s.Touche("Return");
  Image film;
  BoiteCurseur rouge, vert;
  // A cursor read twice alike: a capture taken while the frame or the cursor is being drawn
  // would place it wrong.
  auto curseurFixe = [&](int r, int g, int b, BoiteCurseur* c) {
    const BoiteCurseur avant = CurseurDans(s.Ecran(), r, g, b);
    *c = CurseurDans(film = s.Ecran(), r, g, b);
    return c->x >= 0 && c->x == avant.x && c->y == avant.y && c->left == avant.left && c->top == avant.top;
  };
  EXPECT_TRUE(testsupport::AttendQue([&] { return curseurFixe(248, 0, 0, &rouge); }))
      << "no cursor over the red frame";
  if (HasFailure()) s.Garde(film, "tutorials-score-red");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::exists(capture) && NotesJouees(capture) > 0; }))
      << "the frame's score is not heard";
  EXPECT_TRUE(testsupport::AttendQue([&] { return curseurFixe(0, 248, 0, &vert); }))
      << "no cursor over the green frame";
  if (HasFailure()) s.Garde(film, "tutorials-score-green");
  // The frames' places: 28 pixels in from the left, then 268 (the movie is shown at its size).
  EXPECT_NEAR(rouge.x - rouge.left, 28, 3);
  EXPECT_NEAR(rouge.y - rouge.top, 28, 3);
  EXPECT_NEAR(vert.x - vert.left, 268, 3);
  EXPECT_NEAR(vert.y - vert.top, 28, 3);
  s.Quitte();
}

// The tutorials host is the loopback server, which serves the index and the videos; the Video
// folder starts empty.
struct TutorielsEnLigne : Acceptance {
  testsupport::ServeurHttps serveur;
  Seance s;
  testsupport::TempFolder fab;
  std::string video;
  void Prepare(const std::string& index, const std::vector<std::string>& films) {
    ASSERT_NE(serveur.port, 0);
    ASSERT_TRUE(testsupport::EcritFilmTutoriel(fab.File("film.vot"), 64, 32, {0x7C00, 0x03E0}, 1500));
    serveur.Fichier("video/tutorials.htm", index);
    for (const std::string& f : films) serveur.Fichier("video/english/" + f, testsupport::ReadFileText(fab.File("film.vot")));
    s.p.CopieDans(s.travail.path);
    const std::string prefs = s.p.Config() + "/IXELPREF";
    fs::create_directories(prefs);
    ASSERT_TRUE(testsupport::WriteFileText(prefs + "/wixel.ini", "Support|Server=" + serveur.Adresse() + "\nSupport|CAFile=" +
                                                                     serveur.Certificat() + "\n"));
    fs::create_directories(s.p.DossierUtilisateur());
    ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/CheckUpdateTesso.dat", "0\n"));
    video = s.p.Maison() + "/Vorlane Documents/Video";
    ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
    s.AttendStable();
  }
  // Plays the movie the download question leads to, then waits for its end.
  void RepondEtRegarde(const char* nom) {
    Image film;
    EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 248, 0, 0) >= 2000; }))
        << "the red frame of the downloaded video does not show";
    EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(film = s.Ecran(), 0, 248, 0) >= 2000; }))
        << "the green frame does not show";
    if (HasFailure()) s.Garde(film, std::string("tutorials-downloaded-") + nom);
    EXPECT_EQ(testsupport::ReadFileText(video + "/english/" + nom), testsupport::ReadFileText(fab.File("film.vot")));
    EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsDe(s.Ecran(), 0, 248, 0) == 0; })) << "the movie never ends";
  }
};

// The rows of the image whose pixel at column x is the colour, as bands of at least 40 rows
// (first row, last row).
std::vector<std::pair<int, int>> BandesDe(const Image& image, int x, int r, int g, int b) {
  std::vector<std::pair<int, int>> bandes;
  int debut = -1;
  for (int y = 0; y <= image.height; ++y) {
    bool oui = false;
    if (y < image.height) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      oui = std::abs(int((p >> 16) & 0xFF) - r) < 4 && std::abs(int((p >> 8) & 0xFF) - g) < 4 && std::abs(int(p & 0xFF) - b) < 4;
    }
    if (oui && debut < 0) debut = y;
    if (!oui && debut >= 0) {
      if (y - debut >= 40) bandes.push_back({debut, y - 1});
      debut = -1;
    }
  }
  return bandes;
}

// The centre of the pixels of the colour (within a few levels) between rows top and bottom.
Point CentreDe(const Image& image, int top, int bottom, int r, int g, int b, int tol = 12) {
  int64_t sx = 0, sy = 0, n = 0;
  for (int y = std::max(0, top); y < std::min(bottom, image.height); ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (std::abs(int((p >> 16) & 0xFF) - r) < tol && std::abs(int((p >> 8) & 0xFF) - g) < tol &&
          std::abs(int(p & 0xFF) - b) < tol)
        sx += x, sy += y, ++n;
    }
  if (n == 0) return Point{-1, -1};
  return Point{static_cast<int16_t>(sy / n), static_cast<int16_t>(sx / n)};
}

TEST_F(TutorielsEnLigne, TheWindowDownloadsTheIndexAndReturnFetchesAVideo) {
  Prepare("<html><body>$LANGUE:GB$SECTION:First steps$:intro.vot|2|1|Start|Writing the first notes$FIN:</body></html>",
          {"intro.vot"});
  ASSERT_TRUE(s.Menu(kMenuAideTuto, kItemTutoriels)) << "Help > Video tutorials changed nothing";
  const Image liste = s.AttendStable();
  EXPECT_NE(serveur.Journal().find("GET /video/tutorials.htm"), std::string::npos) << serveur.Journal();
  EXPECT_NE(testsupport::ReadFileText(video + "/tutorials.htm").find("$FIN:"), std::string::npos) << "the index is not kept";
  EXPECT_FALSE(fs::exists(video + "/download.tmp"));
  EXPECT_GT(PixelsDe(liste, 200, 20, 40), 20) << "no language row";
  if (HasFailure()) s.Garde(liste, "tutorials-downloaded-list");
  // Return plays the first video: it is not on disk, so the download question comes first.
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "no download question";
  s.Touche("Return");
  RepondEtRegarde("intro.vot");
  EXPECT_NE(serveur.Journal().find("GET /cgi-bin/videocount.pl?f=english&t=intro.vot"), std::string::npos)
      << serveur.Journal();
  s.Quitte();
  const std::string cfg = testsupport::ReadFileText(s.p.DossierUtilisateur() + "/Tutorials.cfg");
  EXPECT_NE(cfg.find("Visualise \"intro.vot\""), std::string::npos) << cfg;
}

// A click opens the language and a section; a double click on a video asks, downloads and
// plays it; the close box saves the seen marks.
TEST_F(TutorielsEnLigne, SectionsOpenByClicksAndADoubleClickFetchesAVideo) {
  const std::string longTitre(85, 'W');
  Prepare("<html><body>$LANGUE:GB$SECTION:First steps$:intro.vot|2|1|Start|" + longTitre +
              "$SECTION:Playing$:play.vot|1|3|Play|Listening$FIN:</body></html>",
          {"intro.vot", "play.vot"});
  ASSERT_TRUE(s.Menu(kMenuAideTuto, kItemTutoriels)) << "Help > Video tutorials changed nothing";
  Image e = s.AttendStable();
  const Point drapeau = CentreDe(e, 0, e.height, 200, 20, 40);
  ASSERT_GE(drapeau.h, 0) << "no language row";
  const int colonne = drapeau.h + 300;
  EXPECT_TRUE(BandesDe(e, colonne, 240, 240, 240).empty()) << "sections shown before the language opens";
  ASSERT_TRUE(s.Clic(Point{drapeau.v, static_cast<int16_t>(drapeau.h + 100)}));
  e = s.AttendStable();
  // The two closed sections touch: one grey band two rows high.
  const std::vector<std::pair<int, int>> sections = BandesDe(e, colonne, 240, 240, 240);
  ASSERT_EQ(sections.size(), 1u) << "no section listed";
  EXPECT_EQ((sections[0].second - sections[0].first + 1 + kRangee / 2) / kRangee, 2) << "the two sections are not listed";
  EXPECT_GT(sections[0].first, drapeau.v);
  if (HasFailure()) s.Garde(e, "tutorials-language-open");
  const int16_t ySection = static_cast<int16_t>(sections[0].first + kRangee / 2);
  ASSERT_TRUE(s.Clic(Point{ySection, static_cast<int16_t>(colonne)}));
  e = s.AttendStable();
  const std::vector<std::pair<int, int>> ouvertes = BandesDe(e, colonne, 240, 240, 240);
  ASSERT_EQ(ouvertes.size(), 2u);
  // The video row sits between the two sections.
  EXPECT_EQ(ouvertes[1].first - ouvertes[0].second - 1, kRangee) << "the first section's video is not listed";
  if (HasFailure()) s.Garde(e, "tutorials-sections");
  const Point ligne{static_cast<int16_t>(ouvertes[0].second + kRangee / 2), static_cast<int16_t>(colonne)};
  ASSERT_TRUE(s.Change([&] {
    testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(ligne.h), std::to_string(ligne.v),
                          "click", "--repeat", "2", "--delay", "80", "1"});
  })) << "no download question";
  EXPECT_TRUE(fs::exists(video + "/tutorials.htm"));
  EXPECT_FALSE(fs::exists(video + "/english/intro.vot")) << "downloaded before the answer";
  s.Touche("Return");
  RepondEtRegarde("intro.vot");
  EXPECT_FALSE(fs::exists(video + "/english/play.vot"));
  // The close box, red at the right end of the title bar above the list.
  e = s.AttendStable();
  const Point fermer = CentreDe(e, drapeau.v - 80, drapeau.v - 30, 230, 70, 40, 40);
  ASSERT_GE(fermer.h, 0) << "no close box";
  const std::string cfg = s.p.DossierUtilisateur() + "/Tutorials.cfg";
  EXPECT_FALSE(fs::exists(cfg)) << "saved before the window closes";
  ASSERT_TRUE(s.Clic(fermer));
  EXPECT_EQ(PixelsDe(s.AttendStable(), 200, 20, 40), 0) << "the window is still open";
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::ReadFileText(cfg).find("Visualise \"intro.vot\"") != std::string::npos; }))
      << testsupport::ReadFileText(cfg);
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
