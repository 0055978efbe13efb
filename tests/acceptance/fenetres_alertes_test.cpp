// Windows and alerts as a new user meets them: each new score opens beside the one before it,
// and alerts answer the keyboard and keep their click to themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "app/shell/TableCommandes.h"

namespace acceptance {
namespace {

// Ctrl+N twice: each new score's staves show whole, down and right of the window before it
// by the same step, the older window's staves covered.
TEST_F(Acceptance, EachNewScoreOpensDownAndRightOfTheOneBefore) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  std::vector<Image> ecrans = {s.AttendStable()};
  for (int i = 0; i < 2; ++i) {
    Image apres;
    ASSERT_TRUE(s.NouvellePartition(&apres)) << "Ctrl+N " << i + 1 << " and the model chooser changed nothing";
    ecrans.push_back(apres);
  }
  std::vector<PixelStaff> premieres;
  for (size_t i = 0; i < ecrans.size(); ++i) {
    SCOPED_TRACE("window " + std::to_string(i + 1));
    const std::vector<PixelStaff> staves = Portees(ecrans[i]);
    if (staves.size() != 2) s.Garde(ecrans[i], "new-window-" + std::to_string(i + 1));
    ASSERT_EQ(staves.size(), 2u) << "the front window's piano staves, whole in view";
    premieres.push_back(staves[0]);
  }
  const double dx = premieres[1].left - premieres[0].left, dy = premieres[1].Top() - premieres[0].Top();
  EXPECT_GE(dx, 16) << "the second window is not right of the first";
  EXPECT_GE(dy, 16) << "the second window is not below the first";
  EXPECT_NEAR(premieres[2].left - premieres[1].left, dx, 1.5);
  EXPECT_NEAR(premieres[2].Top() - premieres[1].Top(), dy, 1.5);
  s.Quitte();
}

// Two scores written without a window (the shipped piano staff model, copied twice), opened one
// after the other through File > Open: the second window opens down and right of the first
// instead of exactly over it.
TEST_F(Acceptance, AScoreOpenedWithoutAStoredPlaceOpensBesideTheWindowBefore) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string documents = s.p.home.path + "/Vorlane Documents";
  ASSERT_TRUE(fs::is_directory(documents));
  for (const char* nom : {"alpha.mus", "beta.mus"})
    fs::copy_file(testsupport::BinaryDir() + "/resources/Staves/Keyboards/Piano.mus", documents + "/" + nom);
  std::vector<PixelStaff> premieres;
  for (const char* nom : {"alpha.mus", "beta.mus"}) {
    SCOPED_TRACE(nom);
    ASSERT_TRUE(s.Menu(kMenuFichier, kItemOuvrir)) << "File > Open showed nothing";
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
    s.AttendStable();
    testsupport::Xdotool({"type", "--delay", "60", nom});
    s.AttendStable();
    const Image avant = s.Ecran();
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return s.Ecran().pixels != avant.pixels; });
    s.AttendStable();
    const Image ouvert = s.VueDefilee();
    const std::vector<PixelStaff> staves = Portees(ouvert);
    if (staves.size() != 2) s.Garde(ouvert, std::string("opened-") + nom);
    ASSERT_EQ(staves.size(), 2u) << "the opened window's piano staves, whole in view";
    premieres.push_back(staves[0]);
  }
  EXPECT_GE(premieres[1].left - premieres[0].left, 16) << "the second window is not right of the first";
  EXPECT_GE(premieres[1].Top() - premieres[0].Top(), 16) << "the second window is not below the first";
  s.QuitteSansSauver();
}

// Ctrl+Q on a changed score asks first; its Cancel button, clicked with the mouse over the score
// area, closes the question and the click goes nowhere else: the score behind it gets no note, and
// the program runs on.
TEST_F(Acceptance, AQuestionClosedByAClickKeepsTheClickToItself) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  s.Noires({"g"});
  const Image avant = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(avant);
  ASSERT_EQ(staves.size(), 2u);
  ASSERT_EQ(NouvellesTetes(vide, avant, staves).size(), 1u) << "the typed note";
  Image question;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+q"); }, &question)) << "Ctrl+Q asked nothing";
  // Cancel stands 76 pixels left of Save, the default button.
  const Point save = CentreBoutonParDefaut(question);
  ASSERT_GT(save.h, 76) << "no default button in the question";
  const Point annule{save.v, static_cast<int16_t>(save.h - 76)};
  Image apres;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, annule); }, &apres)) << "Cancel closed nothing";
  EXPECT_FALSE(s.p.Attend(300)) << "Cancel ended the program";
  // The pointer left over the staves shows the note a click would insert: it goes out of the way.
  apres = s.Ecarte();
  EXPECT_EQ(NouvellesTetes(vide, apres, staves).size(), 1u) << "the click went on into the score";
  if (HasFailure()) s.Garde(question, "question"), s.Garde(apres, "question-cancelled");
  s.QuitteSansSauver();
}

// An item of a menu of the bar as the program lays it out: its window row band, the x where
// its text starts, whether it is a separator or opens a submenu, and its text.
struct ItemPose {
  int16_t menu = 0, item = 0;
  int top = 0, bottom = 0, left = 0, right = 0;
  bool separateur = false, sousMenu = false;
  std::string texte;
};

// The items of every menu of the bar, from the English menus laid out on a bar of the width
// (the program's own construction, the Windows menu's included); the title points by menu.
std::vector<ItemPose> ItemsDeLaBarre(int16_t largeur, std::vector<std::pair<int16_t, Point>>* titres) {
  std::vector<ItemPose> items;
  testsupport::BarreMenusHorsEcran barre(largeur);
  if (!barre.ok) return items;
  const int16_t haut = GetMBarHeight();
  for (int16_t id = kMenuTessaro; id <= kMenuViews; id++) {
    MenuRef menu = GetMenuHandle(id);
    if (menu == nullptr) continue;
    CalcMenuSize(menu);
    titres->push_back({id, Point{static_cast<int16_t>(haut / 2),
                                 static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)}});
    for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
      const MenuItemRecord* r = GetMenuItemRecord(menu, i);
      ItemPose p;
      p.menu = id;
      p.item = i;
      p.top = haut + r->itemRect.top;
      p.bottom = haut + r->itemRect.bottom;
      p.left = menu->titleRect.left + r->itemRect.left;
      p.right = menu->titleRect.left + r->itemRect.right;
      char t[256] = "";
      GetMenuItemTextUTF8(menu, i, t, sizeof t);
      p.texte = t;
      p.separateur = p.texte.empty() || p.texte == "-";
      p.sousMenu = r->itemCmd == 27;
      items.push_back(p);
    }
  }
  return items;
}

// The darkest luminance of the item's text: the first 100 pixels of its row band, inside the pane.
int EncreTexte(const Image& image, const ItemPose& p) {
  int sombre = 255;
  for (int y = p.top + 2; y < p.bottom - 2 && y < image.height; y++)
    for (int x = std::max(0, p.left + 6); x < std::min(p.left + 106, p.right - 2) && x < image.width; x++) {
      const uint32_t c = image.pixels[static_cast<size_t>(y) * image.width + x];
      sombre = std::min(sombre, static_cast<int>((((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100));
    }
  return sombre;
}

// Every menu of the bar opened by the mouse in the program as it starts, with its new piano
// score in front: no item whose command waits for its subsystem is drawn as one to choose
// (its text grey, not black), the Windows menu offers none of the palettes' items before its
// listed windows, and most commands are at hand.
TEST_F(Acceptance, NoMenuItemOffersACommandThatDoesNothing) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  std::vector<std::pair<int16_t, Point>> titres;
  const std::vector<ItemPose> items = ItemsDeLaBarre(static_cast<int16_t>(s.a.width), &titres);
  ASSERT_GT(items.size(), 100u);
  int noirs = 0, ouverts = 0;
  for (const auto& [menu, titre] : titres) {
    SCOPED_TRACE("menu " + std::to_string(menu));
    Image pane;
    // A menu disabled as a whole (Views, with no view) does not open.
    if (!s.OuvreMenuBarre(titre, &pane)) continue;
    ouverts++;
    bool garde = false;
    for (const ItemPose& p : items) {
      if (p.menu != menu || p.separateur || p.sousMenu) continue;
      // The Windows menu breaks into columns by the program's own screen: only the items of
      // its first column in any layout, the palettes' first ones, are read.
      if (menu == kMenuWindows && p.item > 20) continue;
      const int encre = EncreTexte(pane, p);
      const bool offert = encre < 90;
      noirs += offert;
      // Before the listed windows only the dock, the jukebox, the album, the video tutorials and
      // the palettes built so far are offered.
      const bool palette = p.item == 1 || p.item == 5 || p.item == 6 || p.item == 7 || p.item == 9 || p.item == 10 || p.item == 11 || p.item == 12 || p.item == 13 || p.item == 14 || p.item == 16 || p.item == 17 || p.item == 18 || p.item == 19 || p.item == 20 || p.item == 33 ||
                           p.item == 34 || p.item == 35 || p.item == 40;
      const bool attend = menu == kMenuWindows ? p.item < 44 && !palette : CommandeEnAttente(ItemMenu{menu, p.item});
      if (attend && offert) {
        ADD_FAILURE() << p.texte << " (" << menu << "/" << p.item << ") waits for its subsystem but is offered";
        garde = true;
      }
    }
    if (garde) s.Garde(pane, "menu-" + std::to_string(menu));
    s.Change([&] { s.Touche("Escape"); });
    ASSERT_FALSE(s.p.Attend(0)) << "the program ended\n" << s.p.TexteErreurs();
  }
  EXPECT_GE(ouverts, 12);
  EXPECT_GT(noirs, 50) << "too few items offered: the reading of the menus is off";
  s.Quitte();
}

// The bands of rows that hold text in a column of the capture from top down, each at least two
// rows high and parted by blank rows: the lines of text there.
int LignesDeTexte(const Image& image, int x0, int x1, int y0, int y1) {
  int lignes = 0, hauteur = 0;
  for (int y = y0; y <= y1 && y < image.height; ++y) {
    bool encre = false;
    for (int x = std::max(0, x0); x < std::min(x1, image.width) && !encre; ++x)
      encre = testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x], 90);
    hauteur = encre ? hauteur + 1 : 0;
    lignes += hauteur == 2;
  }
  return lignes;
}

// Two new scores, then the Windows menu opened by the mouse: its pane holds the dock item, the
// jukebox, the album, the video tutorials, the palettes built so far, the user palettes' submenu and the two windows' names, and
// nothing else (no window placeholder of the resources, greyed or not).
TEST_F(Acceptance, TheWindowsMenuListsOnlyTheWindowsThatExist) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.NouvellePartition()) << "Ctrl+N and the model chooser changed nothing";
  Point titre{}, point{};
  ASSERT_TRUE(testsupport::PointItemMenu(static_cast<int16_t>(s.a.width), kMenuWindows, 1, &titre, &point));
  const Image avant = s.AttendStable();
  Image pane;
  ASSERT_TRUE(s.OuvreMenuBarre(titre, &pane)) << "the Windows menu did not open";
  // The pane: the rows below the bar where the screen changed, from the title's left edge.
  int gauche = pane.width, droite = -1, bas = -1;
  for (int y = GetMBarHeight(); y < pane.height; ++y)
    for (int x = 0; x < pane.width; ++x) {
      const size_t i = static_cast<size_t>(y) * pane.width + x;
      if (pane.pixels[i] == avant.pixels[i]) continue;
      gauche = std::min(gauche, x);
      droite = std::max(droite, x);
      bas = std::max(bas, y);
    }
  ASSERT_GT(droite, gauche) << "no pane";
  EXPECT_EQ(LignesDeTexte(pane, gauche + 4, droite - 4, GetMBarHeight() + 2, bas - 2), 35)
      << "the pane holds other items than the dock, the jukebox, the album, the video tutorials, the mixer, the "
         "twenty-six palettes, "
         "the MIDI meter, "
         "the user palettes and the two windows";
  if (HasFailure()) s.Garde(pane, "windows-menu");
  s.Change([&] { s.Touche("Escape"); });
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
