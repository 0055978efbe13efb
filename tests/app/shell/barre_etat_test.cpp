/*
 * Tests the command popup and the page counter through what they leave behind. For the popup, a
 * script plays the user: it notes the menu's entries in a PopupVu and answers an item number, and
 * the tests then compare the last command run. The counter is drawn into a test port and judged by
 * the drawing log.
 */
#include "app/shell/BarreEtat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Menus.h"
#include "engine/score/Evenements.h"
#include "support/DocumentsShell.h"
#include "support/DrawingPort.h"
#include "support/MenuBarReset.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

struct PopupVu {
  int32_t reponse = 0;
  int16_t left = -1;
  std::vector<std::string> textes;
  std::vector<int16_t> marques;
};

// The preset answer is returned unchecked, so a test can also choose an item the menu does not
// have.
int32_t RegardePopup(MenuRef menu, int16_t, int16_t left, int16_t, void* user) {
  PopupVu* vu = static_cast<PopupVu*>(user);
  vu->left = left;
  for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
    char t[256];
    GetMenuItemTextUTF8(menu, i, t, sizeof t);
    vu->textes.emplace_back(t);
    int16_t m = 0;
    GetItemMark(menu, i, &m);
    vu->marques.push_back(m);
  }
  return vu->reponse;
}

class BarreEtat : public ::testing::Test {
 protected:
  int16_t langue = -1;
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
  }
  void TearDown() override {
    // The script's user pointer refers to a PopupVu local to the test body, which is gone by now.
    SetPopupScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
};

TEST_F(BarreEtat, PopupCopiesTextsAndMarksAndRunsTheChosenPair) {
  // Pairs of menu and item, ended by two zeros. Answer 2 picks the second pair, so item 1 of menu
  // 1005 must run, which flips EditeMesureStrict.
  const int16_t paires[] = {1002, 11, 1005, 1, 0, 0};
  PopupVu vu;
  vu.reponse = 2;  // the second entry
  SetPopupScript(RegardePopup, &vu);
  const bool strict = EditeMesureStrict();
  PopupCommandes(Point{300, 120}, paires);
  char t[256];
  GetMenuItemTextUTF8(GetMenuHandle(1002), 11, t, sizeof t);
  ASSERT_EQ(vu.textes.size(), 2u);
  EXPECT_EQ(vu.textes[0], t);
  GetMenuItemTextUTF8(GetMenuHandle(1005), 1, t, sizeof t);
  EXPECT_EQ(vu.textes[1], t);
  int16_t marque = 0;
  GetItemMark(GetMenuHandle(1005), 1, &marque);
  EXPECT_EQ(vu.marques[1], marque);
  EXPECT_EQ(vu.left, 120);
  EXPECT_EQ(GetDerniereCommandeExecutee(), (1005 << 16) | 1);
  EXPECT_NE(EditeMesureStrict(), strict);
}

TEST_F(BarreEtat, EmptyListGivesAnEmptyPopupAndRunsNothing) {
  const int16_t paires[] = {0, 0};
  PopupVu vu;
  vu.reponse = 1;  // a choice the empty popup cannot hold
  SetPopupScript(RegardePopup, &vu);
  const int32_t avant = GetDerniereCommandeExecutee();
  PopupCommandes(Point{300, 120}, paires);
  EXPECT_TRUE(vu.textes.empty());
  EXPECT_EQ(vu.left, 120);
  EXPECT_EQ(GetDerniereCommandeExecutee(), avant);
}

TEST(BarreEtatDessin, PageCounterFramesTheNumberAndEngravesTheTotal) {
  testsupport::CurrentDrawingPort port;
  IxelDrawLogClear();
  const Rect r{10, 20, 30, 120};
  DessineCompteurPages(&r, 7, 12, 40, true);
  const std::string log = IxelDrawLogText();
  // the box (left top right bottom), the black number, then the three passes of the total
  const char* attendu[] = {"FrameRect 22 12 78 28", "EraseRect 23 13 77 27", "RGBForeColor 0 0 0",
                           "DrawText \"7\"", "RGBForeColor 65535 65535 65535", "DrawText \"/12\" at 83 27",
                           "RGBForeColor 53248 53248 53248", "DrawText \"/12\" at 81 25",
                           "RGBForeColor 16384 16384 16384", "DrawText \"/12\" at 82 26"};
  size_t depuis = 0;
  for (const char* ligne : attendu) {
    // Each search starts at the last match, which enforces the order: the total in white one pixel
    // down and right of 82 26, in light grey one up and left, then in dark grey between them.
    depuis = log.find(ligne, depuis);
    ASSERT_NE(depuis, std::string::npos) << ligne << "\n" << log;
  }
  IxelDrawLogClear();
  // Inactive, the number goes from black to dark grey and the last pass of the total to a paler
  // grey.
  DessineCompteurPages(&r, 7, 12, 40, false);
  const std::string inactif = IxelDrawLogText();
  EXPECT_NE(inactif.find("RGBForeColor 16384 16384 16384\nDrawText \"7\""), std::string::npos) << inactif;
  EXPECT_NE(inactif.find("RGBForeColor 40960 40960 40960\nDrawText \"/12\" at 82 26"), std::string::npos) << inactif;
}

}  // namespace
