// The help text and its balloon: the balloon's timing on a fake clock, its lines and its
// place on the screen, and the item setters that skip an item set twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/TexteAide.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/language/Messages.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

uint32_t gTicksAide = 0;
uint32_t HorlogeBulle() { return gTicksAide; }

class BulleAide : public ::testing::Test {
 protected:
  void SetUp() override {
    ReglagesGeneraux().BulleAideActive = 1;
    SetHorlogeAide(HorlogeBulle);
    gTicksAide = 1000;
  }
  void TearDown() override {
    FermeBulleAide();
    SetHorlogeAide(nullptr);
  }
};

TEST_F(BulleAide, ANewTextShowsAfterASecondStaysWithItsLengthAndAnEmptyTextClosesIt) {
  AfficheAideTexte("", true, false);
  EXPECT_EQ(GetEtatBulleAide().etat, 0) << "an empty text with no balloon up";
  AfficheAideTexte("Sharp", true, false);
  EXPECT_EQ(GetEtatBulleAide().etat, 1);
  EXPECT_EQ(GetEtatBulleAide().echeance, 1060u);
  gTicksAide = 1030;
  AfficheAideTexte("Sharp", true, false);  // the same text does not restart the delay
  EXPECT_EQ(GetEtatBulleAide().echeance, 1060u);
  gTicksAide = 1060;
  AfficheBulleAide();
  EXPECT_EQ(GetEtatBulleAide().fenetre, nullptr) << "not before the delay has passed";
  gTicksAide = 1061;
  AfficheBulleAide();
  ASSERT_NE(GetEtatBulleAide().fenetre, nullptr);
  EXPECT_EQ(GetEtatBulleAide().etat, 2);
  EXPECT_EQ(GetEtatBulleAide().echeance, 1061u + 60 + 2 * 5);

  // A balloon is up: the next text replaces it at the next idle step.
  gTicksAide = 1070;
  AfficheAideTexte("Flat", true, false);
  EXPECT_EQ(GetEtatBulleAide().echeance, 0u);
  AfficheBulleAide();
  EXPECT_EQ(GetEtatBulleAide().etat, 2);
  EXPECT_EQ(GetEtatBulleAide().echeance, 1070u + 60 + 2 * 4);

  AfficheAideTexte("", true, false);
  EXPECT_EQ(GetEtatBulleAide().etat, 2);
  EXPECT_EQ(GetEtatBulleAide().echeance, 1100u);
  gTicksAide = 1101;
  AfficheBulleAide();
  EXPECT_EQ(GetEtatBulleAide().etat, 0);
  EXPECT_EQ(GetEtatBulleAide().fenetre, nullptr);

  // A shown balloon closes by itself once its time is over.
  AfficheAideTexte("Natural", true, false);
  gTicksAide = 1162;
  AfficheBulleAide();
  ASSERT_NE(GetEtatBulleAide().fenetre, nullptr);
  gTicksAide += 60 + 2 * 7 + 1;
  AfficheBulleAide();
  EXPECT_EQ(GetEtatBulleAide().fenetre, nullptr);
}

TEST_F(BulleAide, ALongTextIsCutAndAnItemSetTwiceIsSkipped) {
  const std::string long5000(5000, 'x');
  AfficheAideTexte(long5000.c_str(), true, false);
  EXPECT_EQ(std::string(GetTexteAide()).size(), 4499u);

  RessourcesApplication modeles;
  const std::string item = GetChaineListe(1026, 132);
  ASSERT_FALSE(item.empty());
  AfficheAideItem(132);
  EXPECT_EQ(GetTexteAide(), item);
  AfficheAideTexte("", true, false);
  AfficheAideItem(132);
  EXPECT_EQ(GetTexteAide(), item) << "a free text in between: the item is shown again";
  // The same item straight again does nothing, even once the text was changed underneath.
  AfficheAideListe(1026, 133);
  const std::string t133 = GetTexteAide();
  AfficheAideListe(1026, 133);
  EXPECT_EQ(GetTexteAide(), t133);

  ReglagesGeneraux().BulleAideActive = 0;
  AfficheAideItem(131);
  EXPECT_EQ(GetTexteAide(), t133) << "nobody shows the help";
}

TEST(LignesBulleAide, AFullStopAndASpaceEndALineUnlessTheTextEndsThere) {
  struct Cas {
    const char* texte;
    std::vector<std::string> lignes;
  } const cas[] = {
      {"Sharp. Click again", {"Sharp.", "Click again"}},
      {"One. ", {"One. "}},
      {"a\rb", {"a", "b"}},
      {"3.5 beats", {"3.5 beats"}},
      {"", {""}},
  };
  for (const Cas& c : cas) EXPECT_EQ(LignesBulleAide(c.texte), c.lignes) << c.texte;
}

TEST(PlaceBulleAide, TheBalloonStaysInsideTheScreenAndOffTheMouse) {
  const Rect ecran{0, 0, 800, 1280};
  const ParamsBulleAide p{16, 2, false, false};
  struct Cas {
    Point souris;
    Rect attendu;
  } const cas[] = {
      {{100, 100}, {116, 102, 156, 202}},
      // Bottom-right: 4 inside both edges, which covers the mouse: to its left.
      {{790, 1270}, {756, 1166, 796, 1266}},
      // Near the top: 19 below it.
      {{-10, 500}, {19, 502, 59, 602}},
  };
  for (const Cas& c : cas) {
    const Rect r = PlaceBulleAide(100, 40, c.souris, p, ecran);
    EXPECT_EQ(r.top, c.attendu.top) << c.souris.h;
    EXPECT_EQ(r.left, c.attendu.left) << c.souris.h;
    EXPECT_EQ(r.bottom, c.attendu.bottom) << c.souris.h;
    EXPECT_EQ(r.right, c.attendu.right) << c.souris.h;
  }
}

// The menu help puts the balloon right of the mouse without open menus, else beside the
// menus on the roomier side, above the mouse for an item that opens a submenu.
TEST(PlaceAideMenus, TheBalloonGoesBesideTheOpenMenusOnTheRoomierSide) {
  const Rect ecran{0, 0, 800, 1280};
  struct Cas {
    Rect menus;
    Point souris;
    bool sousMenu;
    ParamsBulleAide attendu;
  } const cas[] = {
      {{0, 0, 0, 0}, {100, 100}, false, {24, 64, false, false}},
      {{20, 10, 300, 210}, {100, 50}, false, {0, 160, false, false}},
      {{20, 1000, 300, 1200}, {100, 1100}, true, {0, -100, true, true}},
  };
  for (const Cas& c : cas) {
    const ParamsBulleAide p = PlaceAideMenus(c.menus, ecran, c.souris, c.sousMenu);
    EXPECT_EQ(p.dv, c.attendu.dv) << c.menus.left;
    EXPECT_EQ(p.dh, c.attendu.dh) << c.menus.left;
    EXPECT_EQ(p.left, c.attendu.left) << c.menus.left;
    EXPECT_EQ(p.above, c.attendu.above) << c.menus.left;
  }
}

// The menu help: entry 1 of list menu + 10000 describes the menu, entry n + 1 its item n; a
// separator has none, and a hook set while a pop-up is tracked may point an item elsewhere.
TEST_F(BulleAide, TheMenuHelpDescribesEachMenuAndItemAndAPopupsHookRemapsIt) {
  RessourcesApplication modeles;
  AideMenu(1001 << 16);
  EXPECT_EQ(std::string(GetTexteAide()), GetChaineListe(11001, 1));
  AideMenu((1001 << 16) | 2);
  EXPECT_EQ(std::string(GetTexteAide()), GetChaineListe(11001, 3));
  EXPECT_NE(std::string(GetTexteAide()).find("Opens"), std::string::npos) << GetTexteAide();
  // Every shown item of every menu has its help: Menus.EveryShownItemOfEveryMenuHasItsHelpAndNoSeparatorHasOne.
  // A pop-up's hook: the staff pop-up's first item of its kind reads the kind's list.
  SetHookAideMenu([](int16_t* menu, int16_t* item) {
    if (*menu != 301 || *item < 16) return;
    *menu = static_cast<int16_t>(314 - 10000);
    *item = static_cast<int16_t>(*item - 16);
  });
  AideMenu((301 << 16) | 16);
  EXPECT_EQ(std::string(GetTexteAide()), GetChaineListe(314, 1));
  AideMenu((301 << 16) | 2);
  EXPECT_EQ(std::string(GetTexteAide()), GetChaineListe(10301, 3)) << "left as it is";
  SetHookAideMenu(nullptr);
  AideMenu((301 << 16) | 16);
  EXPECT_EQ(std::string(GetTexteAide()), "") << "list 10301 has no entry 17";
}

}  // namespace
