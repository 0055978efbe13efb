// Internet > Search scores online against the loopback HTTPS server: the request of the typed
// words, the three results, the first one's thumbnail, a double click that fetches the MIDI
// file and opens it; the support mail and the update check of the same server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "online/search/VignetteRecherche.h"
#include "toolkit/digest/EmpreinteSha256.h"
#include "support/Attente.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "support/ServeurHttps.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuTessaro = 1000, kRangeeInternet = 4, kMenuInternet = 142;
constexpr int16_t kItemRecherche = 1, kItemSupport = 7, kItemMisesAJour = 9;
constexpr char kHorodatage[] = "CheckUpdateTesso.dat";

// A checkerboard of grey levels 3 and 12, 16 columns by 12 rows.
std::vector<uint8_t> NiveauxVignette() {
  std::vector<uint8_t> v(16 * 12);
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 16; x++) v[static_cast<size_t>(y * 16 + x)] = ((x / 4 + y / 4) % 2) ? 12 : 3;
  return v;
}

struct Recherche : Acceptance {
  testsupport::ServeurHttps serveur;
  Seance s;
  // checkAtStart false: a stamp of 0 keeps the start-up check from asking the server.
  void Prepare(bool checkAtStart = false) {
    ASSERT_NE(serveur.port, 0);
    testsupport::TempFolder fab;
    const std::vector<uint8_t> midi = testsupport::MidiDepuisCsv(
        fab, "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n1, 480, Note_off_c, 0, 60, 0\n"
             "1, 480, End_track\n0, 0, End_of_file\n");
    const std::string bytes(midi.begin(), midi.end());
    serveur.Fichier("files/a.mid", bytes);
    testsupport::WriteFileText(fab.File("b.mid"), bytes);
    ASSERT_EQ(testsupport::RunProgram({"python3", "-m", "zipfile", "-c", fab.File("b.zip"), fab.File("b.mid")}), 0);
    serveur.Fichier("files/b.zip", testsupport::ReadFileText(fab.File("b.zip")));
    const std::vector<uint8_t> vignette = CodeVignetteNiveaux(NiveauxVignette(), 12, 16);
    serveur.Fichier("thumb1", std::string(vignette.begin(), vignette.end()));
    const std::string hote = "127.0.0.1:" + std::to_string(serveur.port);
    const std::string reponse = "#OK 3\\n1|90|" + hote + "/files/a.mid|" + hote + "/page|a.mid|-1|1|Fugue in A\\n2|80|" + hote +
                                "/files/b.zip|" + hote + "/page|b.mid|-1|1|Fugue in B\\n3|70|" + hote +
                                "/files/c.abc|" + hote + "/page|c.abc|0|10|Fugue in C\\n";
    serveur.Script(R"([{"path": "/cgi-bin/quintle/search.pl", "body": ")" + reponse + R"("},
                       {"path": "/cgi-bin/quintle/preview.pl?1", "file": "thumb1"},
                       {"path": "/cgi-bin/quintle/jump.pl", "body": "ok"},
                       {"path": "/cgi-bin/getvers/checkversion.pl", "body": "newer=0\nerror=0\n"},
                       {"path": "/cgi-bin/getvers/getvers.pl", "body": ""}])");
    s.p.CopieDans(s.travail.path);
    const std::string prefs = s.p.Config() + "/IXELPREF";
    fs::create_directories(prefs);
    ASSERT_TRUE(testsupport::WriteFileText(prefs + "/wixel.ini", "Support|Server=" + serveur.Adresse() + "\nSupport|CAFile=" +
                                                                     serveur.Certificat() + "\nSupport|SearchServer=" +
                                                                     serveur.Hote() + "\n"));
    // The site column (which shows the server's changing port) hidden in the window's settings.
    fs::create_directories(s.p.DossierUtilisateur());
    if (!checkAtStart) {
      ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/" + kHorodatage, "0\n"));
    }
    ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/TessaroQuintle.cfg",
                                           "DebutQuintle\n\tDebutMenu 3 \n\t\tActive 0 \n\t\tType 3 \n\t\tSize 120 \n"
                                           "\tFinMenu\nFinQuintle\n"));
    ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  }
};

// The search window's origin on the screen: the header's red end, which starts 338 pixels
// right of the window's left (the site column hidden) and 258 below its top.
Point OrigineFenetre(const Image& e) {
  for (int y = 0; y < e.height; y++)
    for (int x = 0; x < e.width; x++)
      if ((e.pixels[static_cast<size_t>(y) * e.width + x] & 0xFFFFFF) == 0xD00000)
        return Point{static_cast<int16_t>(y - 258), static_cast<int16_t>(x - 338)};
  return Point{-1, -1};
}

// Whether the picture holds a square of that colour at least n pixels wide.
bool CarreDeCouleur(const Image& e, uint32_t rgb, int n) {
  for (int y = 0; y + n < e.height; y += 2)
    for (int x = 0; x + n < e.width; x += 2) {
      bool tout = true;
      for (int k = 0; k < n && tout; k++)
        tout = (e.pixels[static_cast<size_t>(y + k) * e.width + x + k] & 0xFFFFFF) == rgb &&
               (e.pixels[static_cast<size_t>(y) * e.width + x + k] & 0xFFFFFF) == rgb;
      if (tout) return true;
    }
  return false;
}

void DoubleClic(Window w, Point p) {
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(p.h), std::to_string(p.v), "click",
                        "--repeat", "2", "--delay", "80", "1"});
  testsupport::Pause(testsupport::kApresDoubleClicMs);
}

TEST_F(Recherche, AScoreIsFoundFetchedOverHttpsAndOpened) {
  Prepare();
  ASSERT_TRUE(s.SousMenu(kMenuTessaro, kRangeeInternet, kMenuInternet, kItemRecherche)) << "the search window did not open";
  s.AttendStable();
  for (const char* k : {"b", "a", "c", "h", "space", "f", "u", "g", "u", "e"}) s.Touche(k);
  s.AttendStable();
  s.Touche("Return");
  ASSERT_TRUE(testsupport::AttendQue([&] { return serveur.Journal().find("preview.pl?1") != std::string::npos; }, 30000))
      << serveur.Journal() << s.p.TexteErreurs();
  // The request on the wire: every value percent-encoded.
  EXPECT_EQ(serveur.Chemin(1).rfind("/cgi-bin/quintle/search.pl?w=bach%20fugue%20&s=pe-&p=S%3A0%3BD%3A0%3BP%3A0%3BH%3A1"
                                    "%3BR%3A0%3BL%3A0%3B&t=p&textoutput=100&prog=TSW&vers=",
                                    0),
            0u)
      << serveur.Chemin(1);
  const Image ecran = s.AttendStable();
  const Point o = OrigineFenetre(ecran);
  ASSERT_GE(o.h, 0) << "no column header on the screen";
  // The thumbnail's two levels as the decoder gives them (3 and 12 as grey 0x33 and 0xCC).
  const Image apercu = testsupport::Decoupe(ecran, o.h + 484, o.v + 278, 168, 204);
  EXPECT_TRUE(CarreDeCouleur(apercu, 0x333333, 20));
  EXPECT_TRUE(CarreDeCouleur(apercu, 0xCCCCCC, 20));
  // The window with its three results, drawn as the golden shows (below the words' field and
  // its blinking caret).
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/search_window_results",
                                         testsupport::Decoupe(ecran, o.h, o.v + 34, 660, 496)));
  // A double click on the first row fetches the MIDI file and opens it: the jump request
  // follows an open only.
  DoubleClic(s.w, Point{static_cast<int16_t>(o.v + 290), static_cast<int16_t>(o.h + 100)});
  ASSERT_TRUE(testsupport::AttendQue([&] { return serveur.Journal().find("jump.pl?id=1&inc=1") != std::string::npos; }, 30000))
      << serveur.Journal() << s.p.TexteErreurs();
  EXPECT_NE(serveur.Journal().find("GET /files/a.mid"), std::string::npos);
  bool garde = false;
  for (const auto& e : fs::recursive_directory_iterator(s.p.Maison()))
    garde = garde || (e.path().filename() == "a.mid" && e.path().parent_path().filename() == "Quintle");
  EXPECT_TRUE(garde) << "the file is kept in the save folder\n" << serveur.Journal();
  testsupport::WritePng("/tmp/on1_after_open.png", s.Ecran());
  s.Quitte();
}

// Check for updates: nothing newer (string 20), then a verified copy of a data file kept in
// the version's updates folder, and one with a wrong digest kept nowhere.
TEST_F(Recherche, TheUpdateCheckKeepsOnlyVerifiedFiles) {
  Prepare();
  const std::string neuf = "# a newer font replacement list\n";
  serveur.Fichier("FontReplace.txt", neuf);
  serveur.Fichier("Palettes.cfg", "tampered");
  const std::string bon = Sha256Text(neuf.data(), neuf.size());
  serveur.Script(R"([{"path": "/cgi-bin/getvers/checkversion.pl", "body": "newer=0\nerror=0\n"},
                     {"path": "/cgi-bin/getvers/getvers.pl", "body": ""}])");
  ASSERT_TRUE(s.SousMenu(kMenuTessaro, kRangeeInternet, kMenuInternet, kItemMisesAJour));
  ASSERT_TRUE(testsupport::AttendQue([&] { return serveur.Journal().find("file=Styles.dat") != std::string::npos; }, 30000))
      << serveur.Journal();
  // String 20 in a message alert, answered with Return.
  const Image alerte = s.AttendStable();
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/update_check_up_to_date", testsupport::Decoupe(alerte, 336, 180, 608, 140)));
  s.Touche("Return");
  s.AttendStable();
  EXPECT_NE(serveur.Journal().find("getvers.pl?file=FontReplace.txt&time="), std::string::npos);
  serveur.Script(R"([{"path": "/cgi-bin/getvers/getvers.pl?file=FontReplace.txt", "contains": "&get=1", "file": "FontReplace.txt"},
                     {"path": "/cgi-bin/getvers/getvers.pl?file=FontReplace.txt", "body": "name=FontReplace.txt\nsize=)" +
                 std::to_string(neuf.size()) + "\\nsha256=" + bon + R"("},
                     {"path": "/cgi-bin/getvers/getvers.pl?file=Palettes.cfg", "contains": "&get=1", "file": "Palettes.cfg"},
                     {"path": "/cgi-bin/getvers/getvers.pl?file=Palettes.cfg", "body": "name=Palettes.cfg\nsize=8\nsha256=)" +
                 std::string(64, '0') + R"("},
                     {"path": "/cgi-bin/getvers/checkversion.pl", "body": "newer=0\nerror=0\n"},
                     {"path": "/cgi-bin/getvers/getvers.pl", "body": ""}])");
  const size_t avant = serveur.Journal().size();
  ASSERT_TRUE(s.SousMenu(kMenuTessaro, kRangeeInternet, kMenuInternet, kItemMisesAJour));
  // Each offered file is asked about: Return accepts; the last question is string 20's alert.
  auto fini = [&] { return serveur.Journal().substr(avant).find("file=Styles.dat") != std::string::npos; };
  for (int i = 0; i < 6; i++) {
    s.AttendStable();
    s.Touche("Return");
    if (fini()) break;
  }
  ASSERT_TRUE(testsupport::AttendQue(fini, 30000)) << serveur.Journal();
  s.AttendStable();
  s.Touche("Return");
  s.AttendStable();
  EXPECT_NE(serveur.Journal().substr(avant).find("file=Palettes.cfg&time="), std::string::npos);
  std::string garde, mauvais;
  for (const auto& e : fs::recursive_directory_iterator(s.p.DossierUtilisateur() + "/Updates")) {
    if (e.path().filename() == "FontReplace.txt") garde = e.path().string();
    if (e.path().filename() == "Palettes.cfg") mauvais = e.path().string();
  }
  ASSERT_FALSE(garde.empty()) << serveur.Journal() << s.p.TexteErreurs();
  EXPECT_EQ(testsupport::ReadFileText(garde), neuf);
  EXPECT_TRUE(mauvais.empty()) << mauvais;
  s.Quitte();
}

// A first start with the shipped "check at start" on asks the server for a newer version and
// newer data files, without a word to the user.
TEST_F(Recherche, AFirstStartChecksForUpdatesSilently) {
  Prepare(true);
  ASSERT_TRUE(testsupport::AttendQue([&] { return serveur.Journal().find("file=Styles.dat") != std::string::npos; }, 30000))
      << serveur.Journal() << s.p.TexteErreurs();
  EXPECT_EQ(serveur.Chemin(1).rfind("/cgi-bin/getvers/checkversion.pl?edition=", 0), 0u) << serveur.Chemin(1);
  // The version's updates folder is made (and the stamp dropped with it, so that the next start
  // checks again).
  bool dossier = false;
  for (const auto& e : fs::directory_iterator(s.p.DossierUtilisateur() + "/Updates")) dossier = dossier || e.is_directory();
  EXPECT_TRUE(dossier);
  // No alert: the menus answer at once.
  ASSERT_TRUE(s.SousMenu(kMenuTessaro, kRangeeInternet, kMenuInternet, kItemRecherche)) << "an alert holds the program";
  s.Quitte();
}

// Contact support: the shell's form (dialog 1117), a typed message sent to the loopback mailer
// and its "#00 OK" confirmed.
TEST_F(Recherche, TheSupportFormPostsToTheMailer) {
  Prepare();
  serveur.Reponse("#00 OK");
  ASSERT_TRUE(s.SousMenu(kMenuTessaro, kRangeeInternet, kMenuInternet, kItemSupport)) << "the support form did not open";
  s.AttendStable();
  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "--delay", "40", "me@example.org"});
  s.Touche("Tab");
  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "--delay", "40", "Question"});
  s.Touche("Tab");
  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "--delay", "40", "A short message for you"});
  const Image formulaire = s.AttendStable();
  const Point envoi = CentreBoutonParDefautBas(formulaire, 30);
  ASSERT_GE(envoi.h, 0) << "no Send button";
  s.Clic(envoi);
  ASSERT_TRUE(testsupport::AttendQue([&] { return serveur.Recue(1); }, 60000)) << s.p.TexteErreurs();
  EXPECT_EQ(serveur.Chemin(1).rfind("/cgi-bin/mailer3.pl?", 0), 0u) << serveur.Chemin(1);
  const std::string corps = serveur.Corps(1);
  EXPECT_NE(corps.find("me@example.org"), std::string::npos);
  EXPECT_NE(corps.find("A short message for you"), std::string::npos);
  // The accepted message is confirmed: an alert to answer before quitting.
  s.AttendStable();
  s.Touche("Return");
  s.AttendStable();
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
