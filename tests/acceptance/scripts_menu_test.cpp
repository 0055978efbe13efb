// Scripts put in the user's script folder, found in the Scripts menu and run from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "acceptance/Seance.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/menus/IxelMenus.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuScripts = 1010;
constexpr int16_t kToolsSubmenu = 20000;

// The Scripts menu as the catalogue fills it for the given top-level scripts and one folder
// "Tools" of one script, laid out as the program lays it out: the points of its title and of
// each of its items (index 0 unused), and of the folder's first script.
struct MenuScripts {
  Point titre{};
  std::vector<Point> items;
  Point outil{};
  Rect pane{};  // the items of the open menu, in the window
  bool ok = false;
  MenuScripts(int16_t largeur, const std::vector<std::string>& scripts, int hauteurFenetre) {
    testsupport::BarreMenusHorsEcran barre(largeur);
    MenuRef menu = GetMenuHandle(kMenuScripts);
    if (!barre.ok || menu == nullptr) return;
    AppendMenuItemTextUTF8(menu, "-");
    for (const std::string& s : scripts) AppendMenuItemTextUTF8(menu, s.c_str());
    MenuRef sous = NewMenu(kToolsSubmenu, "Tools");
    AppendMenuItemTextUTF8(sous, "Count");
    InsertMenu(sous, -1);
    AppendMenuItemTextUTF8(menu, "Tools");
    SetMenuItemHierarchicalID(menu, CountMenuItems(menu), kToolsSubmenu);
    CalcMenuSize(menu);
    CalcMenuSize(sous);
    const int16_t haut = GetMBarHeight();
    const int16_t gauche = menu->titleRect.left;
    titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((gauche + menu->titleRect.right) / 2)};
    items.push_back(Point{});
    for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
      const Rect r = GetMenuItemRecord(menu, i)->itemRect;
      items.push_back(Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(gauche + 24)});
    }
    const Rect rangee = GetMenuItemRecord(menu, CountMenuItems(menu))->itemRect;
    const Rect premier = GetMenuItemRecord(sous, 1)->itemRect;
    const int bas = GetMenuItemRecord(sous, 1)->itemRect.bottom;
    const int y = std::min(haut + rangee.top, hauteurFenetre - bas);
    outil = Point{static_cast<int16_t>(y + (premier.top + premier.bottom) / 2), static_cast<int16_t>(gauche + rangee.right + 24)};
    pane = Rect{haut, gauche, static_cast<int16_t>(haut + rangee.bottom), static_cast<int16_t>(gauche + rangee.right)};
    ok = true;
  }
};

bool Contient(const std::string& texte, const std::string& partie) { return texte.find(partie) != std::string::npos; }

// The pixels that differ outside the script log window (its background, with its frame around),
// which a script's logged lines open behind the front window.
int DifferentsHorsJournal(const Image& apres, const Image& avant) {
  const uint32_t fond = 0xFF000000u | (0xFFu << 16) | (0xE2u << 8) | 0xE2u;  // 65535, 58000, 58000
  int gauche = apres.width, haut = apres.height, droite = -1, bas = -1;
  for (int y = 0; y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x)
      if (apres.At(x, y) == fond && avant.At(x, y) != fond) {
        gauche = std::min(gauche, x), haut = std::min(haut, y), droite = std::max(droite, x), bas = std::max(bas, y);
      }
  int n = 0;
  for (int y = 0; y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x) {
      const bool journal = droite >= 0 && x >= gauche - 30 && x <= droite + 30 && y >= haut - 40 && y <= bas + 30;
      n += !journal && apres.At(x, y) != avant.At(x, y);
    }
  return n;
}

}  // namespace

// Hello includes Greet from the user's Includes, puts a line to the clipboard and alerts;
// Broken stops on its line 3; Later, added while the program runs, comes with Script
// catalogue.
TEST_F(Acceptance, ScriptsOfTheUserFolderRunFromTheScriptsMenu) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier + "/Includes");
  fs::create_directories(dossier + "/Tools");
  auto ecrit = [&](const std::string& nom, const std::string& texte) {
    ASSERT_TRUE(testsupport::WriteFileText(dossier + "/" + nom, texte)) << nom;
  };
  ecrit("Hello.vos",
        "Include(\"Greet\")\n"
        "Application.PutStringToScrap(Greeting() .. \" \" .. Application.VorScriptVersion .. \" \" .. Application.Computer)\n"
        "Alert(\"Count:\", 3, nil)\n");
  ecrit("Includes/Greet.vos", "function Greeting()\n  return \"Hello\"\nend\n");
  ecrit("Tools/Count.vos", "Alert(\"Counting\", 1, 2, 3)\n");
  ecrit("Broken.vos", "local a = 1\nlocal b = a + 1\nApplication.Computer = \"Mac\"\nAlert(\"not reached\")\n");
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string journal = s.p.DossierUtilisateur() + "/TS-log.txt";

  MenuScripts menu(static_cast<int16_t>(s.a.width), {"Broken", "Hello"}, s.a.height);
  ASSERT_TRUE(menu.ok);
  ASSERT_EQ(menu.items.size(), 8u);  // Script catalogue, the two new interfaces, the line, Broken, Hello, Tools
  ASSERT_TRUE(s.OuvreMenuBarre(menu.titre)) << "the Scripts menu did not open";
  // The open menu: every item readable, Tools with its submenu arrow.
  const Rect r = menu.pane;
  Image capture = testsupport::Capture(s.w, r.left, r.top, r.right - r.left, r.bottom - r.top);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/scripts_menu_open", capture, 8, 40));
  testsupport::Xdotool({"key", "--window", std::to_string(s.w), "Escape"});
  s.AttendStable();

  // A script chosen in the menu shows its alert over the screen; Return closes it and the
  // screen is as it was (but for the note preview under the pointer).
  auto choisit = [&](Point item, const char* nom) {
    const Image avant = s.AttendStable();
    ASSERT_TRUE(s.OuvreMenuBarre(menu.titre)) << nom;
    Image alerte;
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, item); }, &alerte)) << "choosing " << nom << " showed nothing";
    EXPECT_GT(testsupport::NbPixelsDifferents(alerte, avant), 20000) << "no alert for " << nom;
    Image apres;
    ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, &apres)) << "Return did not close the alert of " << nom;
    EXPECT_LT(DifferentsHorsJournal(apres, avant), 3000) << "the alert of " << nom << " stayed";
  };

  // Hello: the alert, and the clipboard holds the line.
  choisit(menu.items[6], "Hello");
  EXPECT_EQ(testsupport::AttendPressePapiers(s.p.home.path, "Hello 1.7.1 Linux"), "Hello 1.7.1 Linux");

  // Broken: the alert names the script and its line (the debug log holds the report); the
  // program goes on.
  choisit(menu.items[5], "Broken");
  std::string log;
  testsupport::AttendQue([&] { return Contient(log = testsupport::ReadFileText(journal), "Broken.vos:3:"); });
  EXPECT_TRUE(Contient(log, dossier + "/Broken.vos:3: SetValue : Field 'Computer' unknown in Application")) << log;
  EXPECT_TRUE(Contient(log, "What happened at")) << log;
  EXPECT_FALSE(Contient(log, "not reached"));

  // Tools > Count runs from its folder's submenu.
  {
    const Image avant = s.AttendStable();
    ASSERT_TRUE(s.OuvreMenuBarre(menu.titre));
    const std::string fenetre = std::to_string(s.w);
    auto va = [&](Point p) {
      testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(p.h), std::to_string(p.v)});
      s.AttendStable(2000);
    };
    va(menu.items[7]);
    va(Point{menu.items[7].v, menu.outil.h});
    va(menu.outil);
    Image alerte;
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, menu.outil); }, &alerte)) << "choosing Tools > Count showed nothing";
    EXPECT_GT(testsupport::NbPixelsDifferents(alerte, avant), 20000);
    ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }));
  }

  // Later, written now, comes into the menu with Script catalogue.
  ecrit("Later.vos", "Alert(\"Later\")\n");
  ASSERT_TRUE(s.OuvreMenuBarre(menu.titre));
  testsupport::Clique(s.w, menu.items[1]);
  s.AttendStable();
  MenuScripts nouveau(static_cast<int16_t>(s.a.width), {"Broken", "Hello", "Later"}, s.a.height);
  ASSERT_TRUE(nouveau.ok);
  choisit(nouveau.items[7], "Later");
  s.Quitte();
  EXPECT_TRUE(Contient(testsupport::ReadFileText(journal), "What happened at"));
}

}  // namespace acceptance
