// The navigation strip's width in narrow windows and the numbers of its popups.
#include "engine/editing/BarreNavigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> PagesPopup(int32_t current, int32_t total) {
  // Twenty entries is the most either popup list fills in these tests.
  int32_t out[20];
  const int16_t n = ListePagesNavigation(current, total, out);
  return std::vector<int32_t>(out, out + n);
}

std::vector<int32_t> NombresDe(int32_t first, int32_t last, int32_t step = 1) {
  std::vector<int32_t> v;
  for (int32_t i = first; i <= last; i += step) v.push_back(i);
  return v;
}

// The list starts 10 pages before the current one: page 40 gives 30 to 49. Near the end it is
// pulled back to stay full, so page 99 of 100 gives 81 to 100 and not 89 to 108.
TEST(BarreNavigation, ThePagePopupListsUpToTwentyPagesAroundTheCurrentOne) {
  EXPECT_EQ(PagesPopup(3, 5), NombresDe(1, 5));
  EXPECT_EQ(PagesPopup(40, 100), NombresDe(30, 49));
  EXPECT_EQ(PagesPopup(99, 100), NombresDe(81, 100));
  EXPECT_EQ(PagesPopup(1, 1), NombresDe(1, 1));
  EXPECT_TRUE(PagesPopup(1, 0).empty());
}

// The step is total / 20, at least 1. The preselected row counts from 1 and is the last entry not
// past the current bar: for bar 50 of 100 row 10 is 1 + 9 * 5 = 46.
TEST(BarreNavigation, TheBarPopupStepsByATwentiethOfTheCount) {
  const struct {
    int32_t current, total;
    int32_t first, last, step;
    int16_t preselected;
  } cas[] = {
      {1, 100, 1, 96, 5, 1},      // 1, 6, ..., 96
      {50, 100, 1, 96, 5, 10},    // 50 - 10 x 5 would be 0
      {80, 100, 1, 96, 5, 16},    // would pass the count: ends at it
      {60, 200, 1, 191, 10, 6},
      {150, 200, 1, 191, 10, 15},
      {25, 30, 11, 30, 1, 15},    // the last 20
      {4, 7, 1, 7, 1, 4},         // fewer than 20 bars
  };
  for (const auto& c : cas) {
    int32_t out[20];
    int16_t pre = 0;
    const int16_t n = ListeMesuresNavigation(c.current, c.total, out, &pre);
    EXPECT_EQ(std::vector<int32_t>(out, out + n), NombresDe(c.first, c.last, c.step)) << c.current << "/" << c.total;
    EXPECT_EQ(pre, c.preselected) << c.current << "/" << c.total;
  }
}

TEST(BarreNavigation, ANarrowWindowKeeps55PixelsForTheScrollBar) {
  static DocumentPartition doc{};
  doc.kind = 0;
  const int16_t pleine = LargeurPleineBarreNavigation();
  ASSERT_GE(pleine, 144);
  const auto largeur = [](int32_t inner) {
    // The function leaves 16 pixels of the window's width out, so they are added here: inner 100
    // is a window 116 wide, and 100 - 55 leaves 45.
    const Rect r{0, 0, 20, static_cast<int16_t>(inner + 16)};
    return LargeurBarreNavigation(&doc, &r);
  };
  EXPECT_EQ(largeur(2000), pleine);
  // Below 360 pixels there is no split box.
  if (pleine + 55 < 360) {
    EXPECT_EQ(largeur(pleine + 55), pleine);
    EXPECT_EQ(largeur(pleine + 54), pleine - 1);
  }
  EXPECT_EQ(largeur(100), 45);
  EXPECT_EQ(largeur(55), 0);
  EXPECT_EQ(largeur(20), 0);
  // A wide window gives 8 pixels to the split box.
  if (pleine + 55 + 8 >= 360) {
    EXPECT_EQ(largeur(pleine + 55 + 8), pleine);
  }
  // A document of kind 1 gets no strip, however wide its window.
  doc.kind = 1;
  EXPECT_EQ(largeur(2000), 0);
}

}  // namespace
