/*
 * Checks a staff menu's chord section and the text lines of a staff against a live menu and score.
 * The fixture puts one foreign item first, so the section starts at menu position 2, and it routes
 * the chord-line command into a vector that the tests share and that is emptied before each. The
 * tests then compare item states, the command numbers taken or passed on, and the visible and
 * clickable answers for combinations of staff flags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/stafftypes/LigneAccordsPortee.h"
#include "support/ScoreFixture.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

std::vector<int32_t> gCommandesAccords;

class SectionAccords : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  MenuRef menu = nullptr;
  void SetUp() override {
    InitMenus();
    MakeScore(2);
    staff = AddStaff();
    menu = NewMenu(131, "Portee");
    AppendMenu(menu, "Avant");  // the items of the sections before this one
    gCommandesAccords.clear();
    EngineHooks h{};
    h.commandeLigneAccords = [](PorteeHandle, int32_t n) { gCommandesAccords.push_back(n); };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    DisposeMenu(menu);
    ScoreFixture::TearDown();
  }
  // Enabled state of the section's items 1 to 10, then whether item 9 is checked.
  std::vector<int> Etat() {
    std::vector<int> v;
    // Section item k sits at menu position k + 1, so positions 2 to 11 are items 1 to 10, and
    // position 10 is item 9.
    for (int16_t i = 2; i <= 11; ++i) v.push_back(IsMenuItemEnabled(menu, i) ? 1 : 0);
    v.push_back(IsItemChecked(menu, 10) ? 1 : 0);
    return v;
  }
};

TEST_F(SectionAccords, ItemsFollowTheChordLineAndItsPlayback) {
  struct Cas {
    uint8_t ligne, jeu;
    std::vector<int> etat;
  } cas[] = {
      {0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {1, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0}},
      {1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
  };
  // Stripping the menu back to the foreign item keeps the positions fixed; otherwise the section
  // would be appended behind the previous case's items.
  for (const Cas& c : cas) {
    while (CountMenuItems(menu) > 1) DeleteMenuItem(menu, 2);
    (*staff)->fichier.IsChord = c.ligne;
    (*staff)->fichier.IsPlayChord = c.jeu;
    AjouteItemsMenuAccords(staff, menu);
    EXPECT_EQ(CountMenuItems(menu), 1 + kItemsMenuAccords);
    EXPECT_EQ(Etat(), c.etat) << int(c.ligne) << int(c.jeu);
  }
}

TEST_F(SectionAccords, CommandsOneToNineAreTakenAndLaterItemsPassOn) {
  struct Cas {
    int32_t item;
    bool pris;
    int32_t reste;
  } cas[] = {{1, true, 1}, {9, true, 9}, {10, false, 0}, {13, false, 3}};
  for (const Cas& c : cas) {
    int32_t item = c.item;
    EXPECT_EQ(CommandeMenuAccords(staff, &item), c.pris) << c.item;
    // A refused number comes back less the section's ten items, so 13 becomes 3 for whatever
    // follows. Item 10 is refused too and leaves 0.
    if (!c.pris) {
      EXPECT_EQ(item, c.reste) << c.item;
    }
  }
  EXPECT_EQ(gCommandesAccords, (std::vector<int32_t>{1, 9}));
}

TEST_F(SectionAccords, TextLinesAreVisibleAndClickableByTheirFlags) {
  struct Cas {
    uint8_t paroles, cacheParoles, accords, cacheAccords, auto_;
    uint8_t visible1, visible2, cliquable2;
  } cas[] = {
      {1, 0, 1, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Cas& c : cas) {
    (*staff)->lyricsFlag = c.paroles;
    (*staff)->fichier.IsHideLyric = c.cacheParoles;
    (*staff)->fichier.IsChord = c.accords;
    (*staff)->fichier.IsHideChord = c.cacheAccords;
    (*staff)->fichier.IsAutoChord = c.auto_;
    EXPECT_EQ(LigneTexteVisible(staff, 1), c.visible1);
    EXPECT_EQ(LigneTexteCliquable(staff, 1), c.visible1);
    EXPECT_EQ(LigneTexteVisible(staff, 2), c.visible2);
    // An automatic chord line shows but takes no clicks: the third case expects visible 1 and
    // clickable 0.
    EXPECT_EQ(LigneTexteCliquable(staff, 2), c.cliquable2);
    EXPECT_EQ(LigneTexteVisible(staff, 3), 0);
  }
  EXPECT_EQ(LigneTexteVisible(nullptr, 1), 0);
}

}  // namespace
