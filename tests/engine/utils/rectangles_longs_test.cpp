#include <gtest/gtest.h>

#include "engine/utils/EngineUtils.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

bool Egaux(const LongRect& a, const LongRect& b) { return EqualLongRect(&a, &b); }

TEST(RectanglesLongs, IntersectionUnionAndEdges) {
  struct Cas {
    LongRect a, b;
    bool coupe;
    LongRect sortie;
  };
  const Cas cas[] = {
      {{0, 10, 0, 10}, {10, 20, 0, 10}, false, {0, 0, 0, 0}},  // touching only
      {{0, 10, 0, 10}, {9, 20, 0, 10}, true, {9, 10, 0, 10}},
      {{0, 10, 0, 10}, {5, 5, 0, 10}, false, {0, 0, 0, 0}},    // an empty b
      {{-5, 5, -5, 5}, {-10, 10, 0, 1}, true, {-5, 5, 0, 1}},
  };
  for (const Cas& c : cas) {
    LongRect out{1, 2, 3, 4};
    EXPECT_EQ(SectLongRect(&c.a, &c.b, &out), c.coupe);
    EXPECT_TRUE(Egaux(out, c.sortie));
    EXPECT_EQ(SectLongRect(&c.a, &c.b, nullptr), c.coupe);
  }
  LongRect vide{10, 10, 0, 5}, autre{3, 1, 0, 0}, u{};
  EXPECT_TRUE(EmptyLongRect(&vide));
  const LongRect plein{0, 1, 0, 1};
  EXPECT_FALSE(EmptyLongRect(&plein));
  UnionLongRect(&vide, &autre, &u);
  EXPECT_TRUE(Egaux(u, autre));
  const LongRect a{0, 10, 0, 10}, b{5, 20, -5, 3};
  UnionLongRect(&a, &b, &u);
  EXPECT_TRUE(Egaux(u, LongRect{0, 20, -5, 10}));
  const LongRect bord{0, 10, 0, 5};
  EXPECT_TRUE(PtInLongRect(LongPoint{10, 5}, &bord));
  EXPECT_FALSE(PtInLongRect(LongPoint{11, 5}, &bord));
}

TEST(RectanglesLongs, ClampsScalesAndOffsets) {
  const LongRect large{-40000, 40000, 0, 10};
  Rect r{};
  EXPECT_FALSE(LongRectToRect16(&large, &r));
  EXPECT_EQ(r.left, -32767);
  EXPECT_EQ(r.right, 32767);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 10);
  const LongRect petit{-3, 3, 1, 7};
  EXPECT_TRUE(LongRectToRect16(&petit, &r));
  LongRect s = petit;
  ScaleLongRect(&s, 0.5f);
  EXPECT_TRUE(Egaux(s, LongRect{-1, 1, 0, 3}));
  EXPECT_FALSE(OffsetLongRect(&s, 0, 0));
  EXPECT_TRUE(Egaux(s, LongRect{-1, 1, 0, 3}));
  EXPECT_TRUE(OffsetLongRect(&s, 2, -1));
  EXPECT_TRUE(Egaux(s, LongRect{1, 3, -1, 2}));
  LongRect p{};
  LongPt2LongRect(LongPoint{10, 2}, LongPoint{4, 8}, &p);
  EXPECT_TRUE(Egaux(p, LongRect{4, 10, 2, 8}));
}

TEST(RectanglesLongs, RandomInItsRange) {
  SetRandomSeed(12345);
  for (int i = 0; i < 2000; ++i) {
    const int16_t x = RandomEntre(0, 10);
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 9);
  }
  EXPECT_EQ(RandomEntre(5, 5), 5);
  EXPECT_EQ(RandomEntre(-3, -2), -3);
}

}  // namespace
