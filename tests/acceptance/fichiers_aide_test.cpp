// Files a new user opens by mistake and the help search: a damaged score and a text file named
// like a score are refused by name, never half read; the help search draws every row it
// counts, and the opener it starts for a page is waited for.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

inline constexpr int16_t kMenuAideBarre = 1011, kItemChercheAide = 2, kItemForum = 11;

// The children of the process whose state is `etat` ('Z': ended and not waited for), or in any
// state when it is 0, and whose command is `nom` when one is given.
int Enfants(pid_t parent, char etat, const char* nom = nullptr) {
  int n = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  while (dirent* e = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string ligne;
    if (!std::getline(stat, ligne)) continue;
    // "pid (name) state ppid ...": the name may hold blanks, the state follows its ')'.
    const size_t debut = ligne.find('('), fin = ligne.rfind(')');
    if (debut == std::string::npos || fin == std::string::npos || fin + 4 > ligne.size()) continue;
    char lu = 0;
    long ppid = 0;
    if (std::sscanf(ligne.c_str() + fin + 1, " %c %ld", &lu, &ppid) != 2 || ppid != parent) continue;
    if ((etat == 0 || lu == etat) && (nom == nullptr || ligne.substr(debut + 1, fin - debut - 1) == nom)) n++;
  }
  closedir(proc);
  return n;
}

int Zombies(pid_t parent) { return Enfants(parent, 'Z'); }

// A score whose end mark is gone, a score cut short inside its staves and a text file named
// like a score, all opened from the command line: each is refused with one message of its own
// (the cut score's names the file and holds the reader's report), answered by Return, and none
// opens: no note of the damaged scores shows, only the start's empty new score.
TEST_F(Acceptance, ADamagedScoreAndATextFileAreRefusedEachWithItsMessage) {
  Seance s;
  const std::string entier = s.travail.Sub("whole.vor"), abime = s.travail.Sub("damaged.vor"),
                    coupe = s.travail.Sub("cut.vor"), texte = s.travail.Sub("notes.vor");
  ASSERT_TRUE(testsupport::EcritPartitionPiano(entier, 8));
  fs::copy_file(entier, abime);
  fs::copy_file(entier, coupe);
  fs::resize_file(coupe, fs::file_size(entier) / 2);
  {
    std::fstream f(abime, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(-4, std::ios::end);
    f.write("XXXX", 4);
  }
  ASSERT_TRUE(testsupport::WriteFileText(texte, "Shopping: bread, milk, a new violin string.\n"));
  s.p.Prepare();
  // The pointer out of the window: no insertion preview for a note of the new score.
  testsupport::Xdotool({"mousemove", "10000", "10000"});
  s.p.Lance({abime, coupe, texte});
  s.w = s.p.Fenetre();
  ASSERT_NE(s.w, 0u) << s.p.TexteErreurs();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  XGetWindowAttributes(testsupport::OutsideDisplay(), s.w, &s.a);
  for (const char* fichier : {"damaged.vor", "cut.vor", "notes.vor"}) {
    Image message;
    const bool vu = testsupport::AttendQue([&] { return CentreBoutonParDefaut(message = s.AttendStable(2000)).h >= 0; });
    ASSERT_TRUE(vu) << "no message for " << fichier << "\n" << s.p.TexteErreurs();
    ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the message of " << fichier;
  }
  ASSERT_TRUE(s.p.AttendFinDemarrage()) << s.p.TexteErreurs();
  const Image ecran = s.Ecarte();
  EXPECT_EQ(CentreBoutonParDefaut(ecran).h, -1) << "a fourth message";
  const std::vector<PixelStaff> staves = Portees(ecran);
  EXPECT_EQ(staves.size(), 2u) << "the start's new piano score";
  int notes = 0;
  for (const PixelHead& h : testsupport::FindPixelHeads(ecran, staves)) {
    const PixelStaff& portee = staves[static_cast<size_t>(h.staff)];
    notes += h.cx > portee.left + 6 * portee.space && h.cx < portee.right;  // past the clef and the metre
  }
  EXPECT_EQ(notes, 0) << "the damaged score's notes show";
  if (HasFailure()) s.Garde(ecran, "refused-files");
  s.Quitte();
}

// The rows of the list of results below the selected (green) first one that hold text, up to
// ten: the band of each row as high as the selected one, over its width.
int LignesEcrites(const Image& image, int* selection) {
  int haut = -1, bas = -1, gauche = image.width, droite = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (g < 200 || r > 180 || b > 120) continue;
      if (haut < 0) haut = y;
      bas = y;
      gauche = std::min(gauche, x);
      droite = std::max(droite, x);
    }
  *selection = haut;
  if (haut < 0) return 0;
  const int h = bas - haut + 1;
  int n = 0;
  for (int k = 1; k <= 10; ++k) {
    bool encre = false;
    for (int y = haut + k * h; y < haut + (k + 1) * h && y < image.height && !encre; ++y)
      for (int x = gauche; x <= droite && !encre; ++x)
        encre = testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x]);
    if (!encre) break;
    n++;
  }
  return n;
}

// A stand-in for the desktop's opener first on the program's PATH, which writes each address it
// gets into the file whose path it returns.
std::string OuvreurFactice(Seance& s, const testsupport::TempFolder& programmes) {
  const std::string ouverts = programmes.Sub("opened.txt");
  EXPECT_TRUE(testsupport::WriteFileText(programmes.Sub("xdg-open"), "#!/bin/sh\necho \"$1\" >> " + ouverts + "\n"));
  fs::permissions(programmes.Sub("xdg-open"), fs::perms::owner_all);
  s.p.chemins = programmes.path + ":" + s.p.chemins;
  return ouverts;
}

// Help > Search the help, a word of many pages typed: the rows beyond the first show as they
// are found, not only once clicked. Return opens the first page with the desktop's opener (a
// stand-in that ends at once), which is then waited for: no zombie of it stays.
TEST_F(Acceptance, TheHelpSearchDrawsEveryRowAndWaitsForItsOpener) {
  Seance s;
  testsupport::TempFolder programmes;
  const std::string ouverts = OuvreurFactice(s, programmes);
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuAideBarre, kItemChercheAide)) << "Help > Search the help changed nothing";
  testsupport::Xdotool({"type", "--window", std::to_string(s.w), "--delay", "60", "staff"});
  // The search runs in idle time: on a busy machine its rows come later than the screen settles.
  Image liste;
  int selection = -1, lignes = 0;
  testsupport::AttendQue([&] {
    liste = s.AttendStable();
    lignes = LignesEcrites(liste, &selection);
    return selection >= 0 && lignes >= 2;
  }, 30000);
  EXPECT_GE(selection, 0) << "no row is selected";
  EXPECT_GE(lignes, 2) << "the rows after the first are not drawn";
  if (HasFailure()) s.Garde(liste, "help-search");
  s.Touche("Return");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::exists(ouverts); })) << "Open started no opener";
  EXPECT_TRUE(testsupport::AttendQue([&] { return Zombies(s.p.pid) == 0; }))
      << Zombies(s.p.pid) << " ended child left unwaited";
  // Escape closes the window: the score is seen again as it was.
  s.Touche("Escape");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), avant) < 2000; }))
      << "Escape left the help search open";
  s.Quitte();
}

// Help > Forum starts the desktop's opener, and Ctrl+N opens the New score dialog while it
// runs: the opener that ends while the dialog waits for the musician is waited for then, not
// left a zombie until the dialog closes.
TEST_F(Acceptance, AnOpenerEndingWhileADialogIsOpenIsWaitedFor) {
  Seance s;
  testsupport::TempFolder programmes;
  const std::string ouverts = programmes.Sub("opened.txt"), fin = programmes.Sub("end");
  ASSERT_TRUE(testsupport::WriteFileText(
      programmes.Sub("xdg-open"),
      "#!/bin/sh\necho \"$1\" >> " + ouverts + "\nwhile [ ! -e " + fin + " ]; do sleep 0.05; done\n"));
  fs::permissions(programmes.Sub("xdg-open"), fs::perms::owner_all);
  s.p.chemins = programmes.path + ":" + s.p.chemins;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.AttendStable();
  s.Menu(kMenuAideBarre, kItemForum);  // opens no window of the program's own
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(ouverts); })) << "Help > Forum started no opener";
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+n"); })) << "Ctrl+N opened no dialog";
  ASSERT_EQ(Enfants(s.p.pid, 0, "xdg-open"), 1);
  ASSERT_TRUE(testsupport::WriteFileText(fin, ""));
  EXPECT_TRUE(testsupport::AttendQue([&] { return Enfants(s.p.pid, 0, "xdg-open") == 0; }))
      << "the opener that ended stayed a zombie while the dialog was open";
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape left the New score dialog open";
  s.Quitte();
}

// Help > Help index opens the index page that the program cut from the installed
// printable.htm into a copy of the manual: the page exists, holds the template's menu and
// passes xmllint's HTML reader.
TEST_F(Acceptance, TheHelpIndexOpensAPageCutFromThePrintableManual) {
  Seance s;
  testsupport::TempFolder programmes;
  const std::string ouverts = OuvreurFactice(s, programmes);
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.AttendStable();
  s.Menu(kMenuAideBarre, 1);  // opens no window of the program's own
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(ouverts); })) << "Help index started no opener";
  std::string adresse = testsupport::ReadFileText(ouverts);
  while (!adresse.empty() && (adresse.back() == '\n' || adresse.back() == '\r')) adresse.pop_back();
  ASSERT_TRUE(fs::is_regular_file(adresse)) << adresse;
  EXPECT_EQ(fs::path(adresse).filename(), "index.htm");
  EXPECT_TRUE(fs::exists(fs::path(adresse).parent_path() / "printable.htm")) << adresse;
  const std::string page = testsupport::ReadFileText(adresse);
  EXPECT_NE(page.find("<td class=\"menu\"><br>"), std::string::npos) << page.substr(0, 600);
  EXPECT_NE(page.find("src='../pictures/closed.gif'"), std::string::npos) << page.substr(0, 600);
  EXPECT_EQ(page.find("$$CONTENT$$"), std::string::npos);
  const std::string erreurs = programmes.Sub("xmllint.txt");
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--html", "--noout", adresse}, "", erreurs), 0);
  EXPECT_EQ(testsupport::ReadFileText(erreurs), "");
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
