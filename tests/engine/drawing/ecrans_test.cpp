/*
 * Checks three kinds of screen geometry: the usable area of the screens, the shift that keeps a
 * window frame on its screen, and the closing of gaps that hidden dialog items leave. Rect values
 * list top, left, bottom, right. The first test installs an engine hook and must put an empty set
 * back, because later tests read the same hooks. The last one works through an open resource file
 * that describes the dialog, so that file has to be open before the dialog is compacted.
 */
#include <gtest/gtest.h>

#include "engine/hooks/EngineHooks.h"
#include "engine/drawing/Ecrans.h"
#include "support/DialogScript.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/resources/IxelResources.h"

namespace {
bool Egaux(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
}  // namespace

TEST(Ecrans, UsableRectanglesOfTheScreens) {
  IxelInitGraphics(nullptr, 0);
  Rect principal, brut, fenetre, trouve;
  RectEcranPrincipalUtile(&principal);
  RectEcranPrincipalBrut(&brut);
  EXPECT_EQ(principal.top, brut.top + GetMBarHeight());
  RectEcranUtileFenetre(nullptr, &fenetre);
  EXPECT_TRUE(Egaux(fenetre, principal));
  Rect dedans{static_cast<int16_t>(brut.top + 5), static_cast<int16_t>(brut.left + 5),
              static_cast<int16_t>(brut.top + 6), static_cast<int16_t>(brut.left + 6)};
  EXPECT_EQ(EcranDuPoint(&dedans, &trouve), 1);
  EXPECT_TRUE(Egaux(trouve, principal));
  Rect dehors{-3000, -3000, -2990, -2990};
  // Junk values show that a miss still writes the result: the return is 0, yet the main screen's
  // usable area is filled in.
  trouve = Rect{1, 2, 3, 4};
  EXPECT_EQ(EcranDuPoint(&dehors, &trouve), 0);
  EXPECT_TRUE(Egaux(trouve, principal));
  EXPECT_FALSE(PointDansEcran(&dehors));
  // A packed point has the horizontal coordinate in its high 16 bits and the vertical one in its
  // low 16.
  EXPECT_TRUE(PointSurEcran((int32_t(principal.left + 10) << 16) | (principal.top + 10)));
  EXPECT_FALSE(PointSurEcran(static_cast<int32_t>(0xFE0CFE0Cu)));  // (-500, -500)

  EngineHooks docks{};
  docks.retireDocks = [](Rect* r) { r->left = static_cast<int16_t>(r->left + 40); };
  InstallEngineHooks(docks);
  EcranDuPoint(&dedans, &trouve);
  // EcranDuPoint lets the hook cut the docks off, here 40 pixels at the left;
  // EcranDuPointAvecDocks leaves them in.
  EXPECT_EQ(trouve.left, principal.left + 40);
  EcranDuPointAvecDocks(&dedans, &trouve);
  EXPECT_EQ(trouve.left, principal.left);
  InstallEngineHooks(EngineHooks{});
}

TEST(Ecrans, WindowsAreKeptOnTheirScreen) {
  const Rect ecran{20, 0, 500, 800};
  // Used as four margins, not as a position. On this screen the content must stay between rows 20
  // + 20 = 40 and 500 - 2 = 498, and between columns 2 and 798.
  const Rect cadre{20, 2, 2, 2};  // title bar 20, borders 2
  const Rect minimum{0, 0, 300, 400};
  struct Cas {
    Rect content;
    const Rect* minimum;
    Rect attendu;
  } cas[] = {
      {{100, 100, 200, 300}, nullptr, {100, 100, 200, 300}},
      {{10, 100, 110, 300}, nullptr, {40, 100, 140, 300}},      // under the menu bar
      {{100, -50, 200, 150}, nullptr, {100, 2, 200, 202}},      // off the left edge
      {{100, 700, 200, 900}, nullptr, {100, 598, 200, 798}},    // off the right edge
      {{100, 10, 200, 1000}, nullptr, {100, 2, 200, 992}},      // wider: left edge only
      {{100, 10, 200, 1000}, &minimum, {100, 10, 200, 798}},    // cut to the screen
      {{100, 600, 200, 1000}, &minimum, {100, 400, 200, 798}},  // cut, then moved for the minimum
      {{400, 100, 700, 300}, nullptr, {198, 100, 498, 300}},    // off the bottom
  };
  for (const Cas& c : cas) {
    Rect k = c.content;
    // Changes k in place. Content at rows 10 to 110 moves down by 30 to 40 to 140 and keeps its
    // height; only a given minimum allows the width to be cut.
    GardeCadreDansEcran(&k, &cadre, &ecran, c.minimum);
    EXPECT_TRUE(Egaux(k, c.attendu)) << c.content.left << "," << c.content.top << " -> " << k.left
                                     << "," << k.top << "," << k.right << "," << k.bottom;
  }
}

TEST(Ecrans, DialogsCloseTheGapsOfTheirHiddenItems) {
  // Item 1 at rows 0-19, item 2 hidden at rows 20-59, item 3 at rows 60-79.
  struct Cas {
    // Largest distance left between the last row of item 1 and the top of item 3. That distance is
    // 60 - 19 = 41, so a threshold of 10 moves item 3 to 19 + 10 = 29 and shortens the window from
    // 80 to 49.
    int16_t seuil;
    bool cache;
    int16_t haut3, hauteur;
  } cas[] = {
      {41, true, 60, 80},   // from row 19 to row 60: end - r equals the threshold
      {40, true, 59, 79},   // one pixel more closes one pixel
      {10, true, 29, 49},
      {10, false, 60, 80},  // only empty rows: never closed
  };
  testsupport::TempFolder dossier;
  ASSERT_EQ(CreateResFile(dossier.Sub("d.rsr").c_str()), noErr);
  ASSERT_GT(OpenResFile(dossier.Sub("d.rsr").c_str()), 0);
  // The list starts with a two-byte count of items less one, high byte first.
  Handle ditl = IxelNewHandleClear(2, FourCC("test"));
  (*ditl)[1] = 2;  // three items
  AddResource(ditl, FourCC("DITL"), 900, "");
  for (const Cas& c : cas) {
    DialogPtr d = testsupport::DialogOfUserItems(4);
    auto item = [d](int16_t n) -> Rect& { return GetDialogItemEntry(d, n)->rect; };
    item(1) = Rect{0, 10, 20, 100};
    // Hidden items sit 16384 pixels to the right: 10 becomes 16394. Without cache, item 2 lies
    // beside row 0, so no hidden item explains the gap.
    item(2) = c.cache ? Rect{20, 16394, 60, 16484} : Rect{0, 16394, 1, 16395};
    item(3) = Rect{60, 10, 80, 100};
    item(4) = Rect{30, 16394, 50, 16484};  // appended after the list: left out
    SizeWindow(&d->window, 100, 80, false);
    int16_t w = 0, h = 0;
    CompacteDialogue(d, 900, false, 0, true, c.seuil, &w, &h);
    EXPECT_EQ(item(3).top, c.haut3) << c.seuil << c.cache;
    EXPECT_EQ(item(3).bottom - item(3).top, 20);
    EXPECT_EQ(item(1).top, 0);
    EXPECT_EQ(h, c.hauteur) << c.seuil << c.cache;
    EXPECT_EQ(w, 100);
    Rect port;
    GetWindowPortBounds(&d->window, &port);
    // The window itself must have shrunk, not just the height handed back.
    EXPECT_EQ(port.bottom - port.top, c.hauteur);
    DisposeDialog(d);
  }
  while (TopResFile() != -1) CloseResFile(TopResFile());
}
