/*
 * Checks which number a cursor request leaves current, which cursor a resize handle's code gives,
 * and when an image is really set again. The current number outlives each call, so order matters:
 * OublieCurseurCourant puts it to -1, after which the next request sets the cursor afresh.
 */
#include <gtest/gtest.h>

#include "engine/paths/Dossiers.h"

#include "engine/drawing/Curseurs.h"
#include "toolkit/cursors/IxelCursors.h"

TEST(Curseurs, NumbersOutsideTheTableGiveTheFirstCursor) {
  // 96 is the highest number kept here; 97 and -1 both end as 0. The last case leaves 0 current,
  // which the background check below relies on.
  struct Cas {
    int16_t demande, courant;
  } cas[] = {{40, 40}, {97, 0}, {-1, 0}, {96, 96}, {32767, 0}};
  for (const Cas& c : cas) {
    EXPECT_EQ(SetCurseurNum(c.demande), 0);
    EXPECT_EQ(GetCurseurNum(), c.courant) << c.demande;
  }
  SetAppActive(false);
  SetCurseurNum(12);
  EXPECT_EQ(GetCurseurNum(), 0);  // ignored in the background
  SetCurseurNumInterne(12);
  EXPECT_EQ(GetCurseurNum(), 12);
  SetAppActive(true);
  OublieCurseurCourant();
  EXPECT_EQ(GetCurseurNum(), -1);
}

TEST(Curseurs, ResizeHandlesIgnoreTheirHighBit) {
  struct Cas {
    int16_t code, curseur;
  } cas[] = {{0x83, 13}, {3, 13}, {13, 12}, {0, 12}, {1, 15}, {0x8C, 46}, {8, 48}, {-1, 12}};
  for (const Cas& c : cas) EXPECT_EQ(CurseurPoignee(c.code), c.curseur) << c.code;
}

TEST(Curseurs, TheInstalledImagesAreSetOncePerChange) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's data
  ChargeCurseurs();
  const EntreeCurseur* attente = GetEntreeCurseur(39);
  ASSERT_NE(attente, nullptr);
  ASSERT_NE(attente->image, nullptr) << "crsr239.png is missing from the Crsr folder";
  for (int16_t n = 0; n < kNombreCurseurs; n++) EXPECT_NE(GetEntreeCurseur(n)->image, nullptr) << n;
  EXPECT_EQ(GetEntreeCurseur(97), nullptr);
  OublieCurseurCourant();
  SetCurseurNum(39);
  EXPECT_EQ(GetCursorDescription()->cursorKind, kCursorImage);
  // Changes the cursor without touching the remembered 39, so the next request for 39 can show
  // that it sets nothing.
  InitCursor();
  SetCurseurNum(39);  // already the current number: nothing is set
  EXPECT_NE(GetCursorDescription()->cursorKind, kCursorImage);
  OublieCurseurCourant();
  SetCurseurNum(39);
  EXPECT_EQ(GetCursorDescription()->cursorKind, kCursorImage);
}
