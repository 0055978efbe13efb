// The player's scroll bars on a zoomed page: their places above the keyboard strip, the thumb's
// length, the page steps up to the maximum, the thumb drag and the handing on to the other bar.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "player/GluePlayer.h"
#include "support/ProgrammeTessaro.h"

namespace {

class DefilementPlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    Ouvre(400, 500);
    const std::string path = dir.File("quatre.vor");
    ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
    ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
    p->zoom = 2.0f;
    PlugInDoDraw();
    PlugInDoDraw();
  }
  static Point Milieu(const Rect& r) {
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  }
};

TEST_F(DefilementPlayer, AZoomedPageHasBothBarsAndTheKeyboardRaisesThem) {
  ASSERT_GT(p->scrollHMax, 0);
  ASSERT_GT(p->scrollVMax, 0);
  const Rect h = RectBarreDefil(p, true), v = RectBarreDefil(p, false);
  EXPECT_EQ(h.bottom - h.top, 14);
  EXPECT_EQ(v.right - v.left, 14);
  EXPECT_EQ(LongueurPisteDefil(p, true), h.right - h.left - 28);
  EXPECT_GE(LongueurCurseurDefil(p, true), 32);
  EXPECT_EQ(p->scrollHMax, LongueurPisteDefil(p, true) - LongueurCurseurDefil(p, true));
  p->keyboardShown = 1;
  EXPECT_EQ(RectBarreDefil(p, true).bottom, h.bottom - 128);
  EXPECT_EQ(RectBarreDefil(p, false).bottom, v.bottom - 128);
  p->keyboardShown = 0;
  // A content no longer than the bar: the thumb would fill the track, it is 32.
  p->contentRect = Rect{0, 0, 10, 10};
  EXPECT_EQ(LongueurCurseurDefil(p, true), 32);
  p->contentRect = Rect{0, 0, 0, 0};
  EXPECT_EQ(LongueurCurseurDefil(p, false), 32);
  // Back at zoom 1 the page is seen whole: no bars.
  p->zoom = 1.0f;
  MajBornesDefilement(p, true);
  EXPECT_EQ(p->scrollHMax, -1);
  EXPECT_EQ(p->scrollVMax, -1);
}

TEST_F(DefilementPlayer, PageStepsRepeatToTheMaximumAndTheThumbFollowsTheMouse) {
  Rect a{}, c{}, m{};
  PartiesBarreDefil(p, true, &a, &c, &m);
  const Point droite{Milieu(c).v, static_cast<int16_t>(c.left - 2)};  // the track right of the thumb
  ASSERT_EQ(CommenceDefilement(p, droite, true), 1);
  std::vector<int32_t> valeurs;
  for (int i = 0; i < 40 && (valeurs.empty() || valeurs.back() < p->scrollHMax); ++i) {
    PasDefilement(p, droite);
    valeurs.push_back(p->scrollH);
  }
  const Rect b = RectBarreDefil(p, true);
  const int32_t page = p->scrollHMax * LongueurPisteDefil(p, true) / (b.right - b.left);
  ASSERT_GT(page, 0);
  ASSERT_GE(valeurs.size(), 2u);
  EXPECT_EQ(valeurs[0], page) << "one page step";
  EXPECT_EQ(valeurs.back(), p->scrollHMax) << "held: on to the maximum, not past it";
  // The left arrow goes back an eighth of a page; the thumb taken and dragged past either end.
  ASSERT_EQ(CommenceDefilement(p, Milieu(a), true), 1);
  PasDefilement(p, Milieu(a));
  EXPECT_EQ(p->scrollH, p->scrollHMax - page / 8);
  PartiesBarreDefil(p, true, &a, &c, &m);
  ASSERT_EQ(CommenceDefilement(p, Milieu(m), true), 1);
  PasDefilement(p, Point{Milieu(m).v, static_cast<int16_t>(c.right + 300)});
  EXPECT_EQ(p->scrollH, p->scrollHMax);
  PasDefilement(p, Point{Milieu(m).v, static_cast<int16_t>(a.left - 300)});
  EXPECT_EQ(p->scrollH, 0);
}

TEST_F(DefilementPlayer, ABarWithoutRangeHandsTheClickToTheOther) {
  p->scrollHMax = 0;
  const Rect h = RectBarreDefil(p, true);
  EXPECT_EQ(ClicBarreDefil(p, Milieu(h), true), 0);
  // The vertical bar is asked and does not hold the point.
  EXPECT_FALSE(ClicDefilement(p, Milieu(h)));
  const Rect v = RectBarreDefil(p, false);
  Rect a{};
  PartiesBarreDefil(p, false, nullptr, &a, nullptr);
  const int32_t avant = p->scrollV;
  EXPECT_TRUE(ClicDefilement(p, Milieu(a)));
  EXPECT_GT(p->scrollV, avant);
  EXPECT_EQ(p->scrollDragBar, -1);
  (void)v;
}

}  // namespace
