// Internet > Publish to the user space against the loopback user-space peer: the account and
// its password typed, the front score uploaded as a VorWeb page that xmllint accepts and whose
// data holds the score's native copy; a wrong password is refused by the peer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "jukebox/VorWebReader.h"
#include "support/Attente.h"
#include "support/DocumentNatif.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/PairDrel.h"
#include "support/PartitionPiano.h"
#include "online/userspace/Drel.h"
#include "online/userspace/DrelActions.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuTessaro = 1000, kRangeeInternet = 4, kMenuInternet = 142, kItemPublier = 14, kItemBibliotheque = 19;

struct EspaceUtilisateur : Acceptance {
  testsupport::PairDrel peer;
  Seance s;
  std::string partition;
  void Prepare() {
    ASSERT_NE(peer.port, 0);
    peer.Comptes(R"({"alice": {"password": "opensesame", "spaceMaxSize": 10}})");
    partition = s.travail.File("Evening song.vor");
    ASSERT_TRUE(testsupport::EcritEtLibereDocument(partition, testsupport::GenerePartitionPiano(2)));
    s.p.CopieDans(s.travail.path);
    const std::string prefs = s.p.Config() + "/IXELPREF";
    fs::create_directories(prefs);
    ASSERT_TRUE(testsupport::WriteFileText(prefs + "/wixel.ini", "UserSpace|Server=" + peer.Hote() +
                                                                     "\nUserSpace|Domain=espace.test\nSupport|CAFile=" +
                                                                     peer.Fichier("cert.pem") + "\n"));
    ASSERT_TRUE(s.Demarre(true, {partition})) << s.p.TexteErreurs();
  }
  // Text typed into the dialog that the last action brought up, then Return.
  void TapeDansDialogue(const Image& avant, const std::string& texte) {
    testsupport::AttendQue([&] { return s.Ecran().pixels != avant.pixels; });
    s.AttendStable(4000);
    testsupport::Xdotool({"type", "--delay", "60", texte});
    testsupport::Xdotool({"key", "Return"});
  }
  // The Internet menu's item, then the account and its password typed.
  void ConnectePar(int16_t item, const char* password) {
    Image avant = s.AttendStable();
    ASSERT_TRUE(s.SousMenu(kMenuTessaro, kRangeeInternet, kMenuInternet, item));
    TapeDansDialogue(avant, "alice");
    avant = s.Ecran();
    TapeDansDialogue(avant, password);
  }
  bool Envoyee(const std::string& action) const {
    for (const std::string& r : peer.Requetes())
      if (r.find("\"action\": \"" + action + "\"") != std::string::npos) return true;
    return false;
  }
};

TEST_F(EspaceUtilisateur, PublishLogsInAndUploadsTheFrontScore) {
  Prepare();
  ConnectePar(kItemPublier, "opensesame");
  ASSERT_TRUE(testsupport::AttendQue(
      [&] { return peer.Espace("alice").find("\"html\": true") != std::string::npos; }, 60000))
      << peer.Espace("alice") << s.p.TexteErreurs();
  // The message that says so, answered.
  s.AttendStable();
  testsupport::Xdotool({"key", "Return"});
  const std::string page = peer.Fichier("space/alice/Evening song.vorweb");
  ASSERT_TRUE(fs::exists(page)) << peer.Espace("alice");
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--html", "--nonet", "--noout", page}), 0);
  char nom[256] = "";
  Handle copie = ExtractFileFromVorWeb(page.c_str(), "vor,mus,xml", nom, sizeof nom);
  ASSERT_NE(copie, nullptr);
  const std::string original = testsupport::ReadFileText(partition);
  ASSERT_GE(GetHandleSize(copie), 16);
  EXPECT_EQ(std::string(*copie, 8), original.substr(0, 8)) << "the data holds a native copy";
  DisposeHandle(copie);
  // The session the login gave came with every later request; the password went once.
  const std::vector<std::string> r = peer.Requetes();
  int avecMotDePasse = 0;
  for (const std::string& l : r) avecMotDePasse += l.find("opensesame") != std::string::npos ? 1 : 0;
  EXPECT_EQ(avecMotDePasse, 1);
  EXPECT_EQ(s.p.TexteSortie().find("opensesame"), std::string::npos);
  EXPECT_EQ(s.p.TexteErreurs().find("opensesame"), std::string::npos);
  s.QuitteSansSauver();
}

TEST_F(EspaceUtilisateur, AWrongPasswordIsRefusedAndNothingIsSent) {
  Prepare();
  ConnectePar(kItemPublier, "guess");
  ASSERT_TRUE(testsupport::AttendQue([&] { return Envoyee("login"); }, 30000)) << s.p.TexteErreurs();
  // The refusal's warning, answered.
  Image avant = s.Ecran();
  testsupport::AttendQue([&] { return s.Ecran().pixels != avant.pixels; });
  s.AttendStable();
  testsupport::Xdotool({"key", "Return"});
  s.AttendStable();
  EXPECT_FALSE(Envoyee("uploadfile"));
  EXPECT_FALSE(Envoyee("getuserdescription"));
  s.QuitteSansSauver();
}

// The first pixel, row by row, of the colour: the library list's first folder row on the
// odd place (the file row above it is white); -1 -1 when none.
Point PremiereLigneDossier(const Image& e) {
  for (int y = 0; y < e.height; y++)
    for (int x = 0; x < e.width; x++)
      if ((e.pixels[static_cast<size_t>(y) * e.width + x] & 0xFFFFFF) == 0xFFC060)
        return Point{static_cast<int16_t>(y), static_cast<int16_t>(x)};
  return Point{-1, -1};
}

TEST_F(EspaceUtilisateur, TheLibraryWindowShowsTheSpacesFoldersAndPicture) {
  ASSERT_NE(peer.port, 0);
  peer.Comptes(R"({"alice": {"password": "opensesame", "spaceMaxSize": 10}})");
  ASSERT_EQ(DrelLoginAs("alice", "opensesame"), kDrelOui);
  for (const char* f : {"/Songs", "/Old"}) ASSERT_TRUE(DrelCreateFolder(0, f, true));
  int16_t status = 0;
  // Sent on 20 November 2026 at 18:30 (seconds since 1904).
  Ptr r = DrelRequest(&status, 0, "uploadfile", "path", "/Evening", "ext", "vorweb", "data", "eA==", "time", "3878044200",
                      nullptr);
  if (r) DisposePtr(r);
  ASSERT_EQ(status, 1);
  // The account's picture: a wide gradient with a white disc, made by ImageMagick.
  const std::string image = s.travail.File("face.png");
  ASSERT_EQ(testsupport::RunProgram({"convert", "-size", "240x160", "gradient:#3060c0-#f0c040", "-fill", "white", "-draw",
                                     "circle 120,80 120,40", "-depth", "8", "-define", "png:exclude-chunks=date,time",
                                     image}),
            0);
  const std::string octets = testsupport::ReadFileText(image);
  DrelUserDescription description{};
  ASSERT_EQ(DrelGetUserDescription(&description, 0), 1);
  description.pictureIcon = IxelNewHandle(static_cast<int32_t>(octets.size()), FourCC("pict"));
  std::memcpy(*description.pictureIcon, octets.data(), octets.size());
  ASSERT_TRUE(DrelSetUserDescription(&description));
  DrelDisposeUserDescription(&description);
  Prepare();
  ConnectePar(kItemBibliotheque, "opensesame");
  // The space has a password: the window asks it before any page.
  Image avant = s.Ecran();
  TapeDansDialogue(avant, "opensesame");
  const bool arbre = testsupport::AttendQue([&] { return Envoyee("getusertree"); }, 30000);
  std::string demandes;
  for (const std::string& l : peer.Requetes()) demandes += l.substr(0, 120) + "\n";
  ASSERT_TRUE(arbre) << demandes << s.p.TexteErreurs();
  // The Files page: the score at the root, the two folders, the space line.
  const Image fichiers = s.AttendStable();
  const Point ligne = PremiereLigneDossier(fichiers);
  ASSERT_GE(ligne.h, 0) << "no folder row on the screen";
  // The dialog from its title bar: the row's top left is 13 pixels into the list's frame,
  // the list 10 and 40 into the dialog.
  const int x0 = ligne.h - 12, y0 = ligne.v - 57 - 22;
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/library_files_page", testsupport::Decoupe(fichiers, x0, y0, 560, 438)));
  // The Identity tab: the picture the space keeps, fitted with its proportions (the column
  // beside the fields, whose caret blinks).
  testsupport::Clique(s.w, Point{static_cast<int16_t>(y0 + 22 + 15), static_cast<int16_t>(x0 + 60)});
  ASSERT_TRUE(testsupport::AttendQue([&] { return s.Ecran().pixels != fichiers.pixels; }));
  const Image identite = s.AttendStable();
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/library_identity_page", testsupport::Decoupe(identite, x0 + 392, y0 + 22 + 34, 150, 200)));
  // OK with nothing changed ends the session without a question.
  testsupport::Xdotool({"key", "Return"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return Envoyee("endsession"); }, 30000)) << s.p.TexteErreurs();
  s.AttendStable();
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
